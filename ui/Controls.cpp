// The data-holding controls the form model is built from.
#include "ui/Controls.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace {
// Out-of-range lookups return a reference to this, so they never hand back a reference to a
// temporary.
const std::string kEmpty;

// The negative check runs first, so the cast cannot turn -1 into a huge index.
bool validIndex(int i, size_t n) { return i >= 0 && static_cast<size_t>(i) < n; }
} // namespace

// ---- TMemo ----

const std::string &TMemo::Line(int i) const {
  return validIndex(i, lines_.size()) ? lines_[static_cast<size_t>(i)] : kEmpty;
}

void TMemo::SetLine(int i, const std::string &line) {
  if (!validIndex(i, lines_.size())) return;
  auto &l = lines_[static_cast<size_t>(i)];
  // Writing the same text returns here, so neither the rewrite count nor the observers fire.
  if (l == line) return;
  l = line;
  // An edit in place counts as a rewrite, because a view that only appends lines would miss it.
  ++rewrites_;
  Changed();
}

std::string TMemo::Text() const {
  std::string out;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (i > 0) out += '\n';
    out += lines_[i];
  }
  return out;
}

void TMemo::SetText(const std::string &text) {
  // Splits on "\n" (a "\r" before it is dropped, so pasted Windows text reads the same).
  // A final line break does not start another line, as in the original memo.
  std::vector<std::string> lines;
  size_t start = 0;
  // "a\r\nb\n" gives {"a", "b"}; "\n" gives one empty line; "" gives no lines.
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t end = nl == std::string::npos ? text.size() : nl;
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  // SetLines always counts a rewrite and notifies, even when the lines are unchanged.
  SetLines(std::move(lines));
}

// ---- TCheckBox / TRadioButton ----

void TCheckBox::SetChecked(bool v) {
  if (checked_ == v) return;
  checked_ = v;
  Changed();
  if (OnClick) OnClick(this);
}

void TRadioButton::SetChecked(bool v) {
  if (checked_ == v) return;
  checked_ = v;
  // The other buttons are cleared on the field directly rather than through SetChecked, so no
  // OnClick runs for them and nothing recurses back here.
  if (v && group_) {
    // The others are turned off quietly: only the button that becomes checked clicks.
    for (TRadioButton *b : *group_)
      if (b && b != this && b->checked_) {
        b->checked_ = false;
        b->Changed();
      }
  }
  Changed();
  // Unchecking tells observers but never runs OnClick.
  if (v && OnClick) OnClick(this);
}

// ---- TComboBox ----

void TComboBox::SetItems(std::vector<std::string> items) {
  items_ = std::move(items);
  // The old index may point past the new items; the text stays as typed.
  if (!validIndex(index_, items_.size())) index_ = -1;
  else text_ = items_[static_cast<size_t>(index_)];
  Changed();
}

const std::string &TComboBox::Item(int i) const {
  return validIndex(i, items_.size()) ? items_[static_cast<size_t>(i)] : kEmpty;
}

void TComboBox::SetItem(int i, const std::string &s) {
  if (!validIndex(i, items_.size())) return;
  items_[static_cast<size_t>(i)] = s;
  if (i == index_) text_ = s;
  Changed();
}

void TComboBox::SetItemIndex(int i) {
  if (validIndex(i, items_.size())) {
    index_ = i;
    text_ = items_[static_cast<size_t>(i)];
  } else {
    index_ = -1;
    text_.clear();
  }
  Changed();
}

void TComboBox::SetText(const std::string &t) {
  text_ = t;
  // Matching is exact and takes the first equal item.
  index_ = IndexOf(t);
  Changed();
}

int TComboBox::IndexOf(const std::string &s) const {
  auto it = std::find(items_.begin(), items_.end(), s);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

// ---- TCheckListBox ----

const std::string &TCheckListBox::ItemText(int i) const {
  return valid(i) ? items_[static_cast<size_t>(i)].Text : kEmpty;
}

const std::string &TCheckListBox::ItemHint(int i) const {
  if (!valid(i)) return kEmpty;
  const Item &item = items_[static_cast<size_t>(i)];
  return item.Hint.empty() ? item.Text : item.Hint;
}

void TCheckListBox::UserToggle(int i) {
  // Nothing happens when the list or the item is disabled; the toggled item also becomes the
  // selected one.
  if (!Enabled() || !valid(i)) return;
  auto &item = items_[static_cast<size_t>(i)];
  if (!item.Enabled) return;
  item.Checked = !item.Checked;
  itemIndex_ = i;
  Changed();
  if (OnClick) OnClick(this);
}

// ---- TUpDown ----

int TUpDown::Position() const {
  if (!edit_) return pos_;
  const std::string &t = edit_->Text();
  int v = 0;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must parse as an int: "12 ", "+5", "" and out-of-range numbers fall back to the
  // stored position.
  if (ec != std::errc() || ptr != t.data() + t.size() || t.empty()) return pos_;
  // The bounds are ordered with min and max, so a reversed range like SetRange(10, 0) acts as
  // 0..10.
  return v >= std::min(min_, max_) && v <= std::max(min_, max_) ? v : pos_;
}

void TUpDown::SetPosition(int p) {
  const int lo = std::min(min_, max_), hi = std::max(min_, max_);
  // std::clamp needs lo <= hi, which is why the bounds are ordered first.
  pos_ = std::clamp(p, lo, hi);
  // TEdit::SetText runs the edit's own OnChange whenever the text actually changes.
  if (edit_) edit_->SetText(std::to_string(pos_));
  Changed();
}

void TUpDown::UserClick(TUDBtnType b) {
  if (!Enabled()) return;
  // Widened so that a step past INT_MAX/INT_MIN cannot overflow before clamping.
  const long long step = b == TUDBtnType::btNext ? inc_ : -static_cast<long long>(inc_);
  const long long lo = std::min(min_, max_), hi = std::max(min_, max_);
  // The step starts from Position(), so a valid typed number is the base: in a range of 0..100
  // with an increment of 5, "98" plus btNext gives 103, which is clamped to 100.
  SetPosition(static_cast<int>(std::clamp(static_cast<long long>(Position()) + step, lo, hi)));
  // The handler runs even when the position stayed at a limit.
  if (OnClick) OnClick(this, b);
}

// ---- TPageControl ----

int TPageControl::ActivePageIndex() const {
  if (!active_) return -1;
  auto it = std::find(Pages.begin(), Pages.end(), active_);
  // A page that is set active but not listed in Pages gives -1.
  return it == Pages.end() ? -1 : static_cast<int>(it - Pages.begin());
}

// ---- Screen ----

TScreen &Screen() {
  // A single instance, built on first use and shared by every caller.
  static TScreen screen;
  return screen;
}
