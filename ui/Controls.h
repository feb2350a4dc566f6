// The data-holding controls the form model is built from. Events follow one rule: setting a
// check box's (or radio button's) state from code runs its click handler exactly as a user's
// click would when the state changes; combo indexes, date pickers, up-downs and check-list
// states set from code run no handler. The User* methods are what a view calls.
#pragma once
#include "ui/Control.h"

#include <string>
#include <vector>

// Lines of text (memos and rich edits).
class TMemo : public TControl {
public:
  using TControl::TControl;
  const std::vector<std::string> &Lines() const { return lines_; }
  int Count() const { return static_cast<int>(lines_.size()); }
  // Line i, or the empty text when there is none.
  const std::string &Line(int i) const;
  void Add(const std::string &line) { lines_.push_back(line); Changed(); }
  void SetLine(int i, const std::string &line);
  void Clear() { if (!lines_.empty()) { lines_.clear(); ++rewrites_; Changed(); } }
  void SetLines(std::vector<std::string> lines) { lines_ = std::move(lines); ++rewrites_; Changed(); }
  // All lines joined by "\n".
  std::string Text() const;
  void SetText(const std::string &text);
  // Counts the changes other than adding a line at the end: a view that shows the first k lines
  // and saw the same count is brought up to date by adding lines k .. Count() - 1.
  unsigned Rewrites() const { return rewrites_; }
private:
  std::vector<std::string> lines_;
  unsigned rewrites_ = 0;
};
using TRichEdit = TMemo;

class TLabel : public TControl {
public:
  using TControl::TControl;
  TColor FontColor = clDefault;
};

// One simple text: what a command named (a folder, a database) stays until a command names
// another; a command's passing message (a file written) shows over it until the next command.
class TStatusBar : public TControl {
public:
  using TControl::TControl;
  // The text shown.
  const std::string &SimpleText() const { return Caption(); }
  void SetSimpleText(std::string t) { kept_ = t; passing_ = false; SetCaption(std::move(t)); }
  void ShowPassingText(std::string t) { passing_ = true; SetCaption(std::move(t)); }
  // A command starts: its predecessor's passing message goes and the kept text shows again.
  void EndPassingText() { if (passing_) { passing_ = false; SetCaption(kept_); } }
private:
  std::string kept_;
  bool passing_ = false;
};

// Buttons, group boxes, panels: a caption and a click.
class TButton : public TControl {
public:
  using TControl::TControl;
  TNotifyEvent OnClick;
  // Runs the handler when the control is enabled.
  void Click() { if (Enabled() && OnClick) OnClick(this); }
};
using TGroupBox = TControl;
using TPanel = TControl;

class TCheckBox : public TControl {
public:
  using TControl::TControl;
  bool Checked() const { return checked_; }
  // Runs OnClick when the state changes, as a user's click would.
  void SetChecked(bool v);
  void UserClick() { if (Enabled()) SetChecked(!checked_); }
  TNotifyEvent OnClick;
private:
  bool checked_ = false;
};

// Radio buttons of one group turn each other off; becoming checked runs OnClick.
class TRadioButton : public TControl {
public:
  using TControl::TControl;
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  void UserClick() { if (Enabled()) SetChecked(true); }
  void SetGroup(std::vector<TRadioButton *> *group) { group_ = group; }
  TNotifyEvent OnClick;
private:
  bool checked_ = false;
  std::vector<TRadioButton *> *group_ = nullptr;
};

class TComboBox : public TControl {
public:
  using TControl::TControl;
  const std::vector<std::string> &Items() const { return items_; }
  void SetItems(std::vector<std::string> items);
  void AddItem(const std::string &s) { items_.push_back(s); Changed(); }
  void ClearItems() { items_.clear(); index_ = -1; text_.clear(); Changed(); }
  // The item at i, or the empty text.
  const std::string &Item(int i) const;
  void SetItem(int i, const std::string &s);
  int Count() const { return static_cast<int>(items_.size()); }
  int ItemIndex() const { return index_; }
  // From code: no handler runs. An index outside the items gives -1 and an empty text.
  void SetItemIndex(int i);
  const std::string &Text() const { return text_; }
  // Typing a text: the item with exactly that text becomes selected, else the index is -1.
  void SetText(const std::string &t);
  int IndexOf(const std::string &s) const;
  void UserSelect(int i) { SetItemIndex(i); if (OnChange) OnChange(this); }
  void UserDropDown() { if (OnDropDown) OnDropDown(this); }
  TNotifyEvent OnChange;
  TNotifyEvent OnDropDown;
private:
  std::vector<std::string> items_;
  int index_ = -1;
  std::string text_;
};

// The check list: item i-1 belongs to file i; never sorted.
class TCheckListBox : public TControl {
public:
  using TControl::TControl;
  // Hint: what the item stands for in full (a file's whole path), shown on hover; none shows the text.
  struct Item { std::string Text; bool Checked = false; bool Enabled = true; std::string Hint; };
  const std::vector<Item> &Items() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  int Add(const std::string &text) { items_.push_back({text, false, true, {}}); Changed(); return Count() - 1; }
  void Clear() { items_.clear(); itemIndex_ = -1; Changed(); }
  const std::string &ItemText(int i) const;
  bool Checked(int i) const { return valid(i) && items_[static_cast<size_t>(i)].Checked; }
  bool ItemEnabled(int i) const { return valid(i) && items_[static_cast<size_t>(i)].Enabled; }
  // From code: no handler runs.
  void SetChecked(int i, bool v) { if (valid(i)) { items_[static_cast<size_t>(i)].Checked = v; Changed(); } }
  void SetItemEnabled(int i, bool v) { if (valid(i)) { items_[static_cast<size_t>(i)].Enabled = v; Changed(); } }
  void SetItemHint(int i, const std::string &v) { if (valid(i)) { items_[static_cast<size_t>(i)].Hint = v; Changed(); } }
  // The hint, or the text when the item has none.
  const std::string &ItemHint(int i) const;
  int ItemIndex() const { return itemIndex_; }
  void SetItemIndex(int i) { itemIndex_ = valid(i) ? i : -1; Changed(); }
  // A user's click on item i: toggles it when enabled and runs OnClick.
  void UserToggle(int i);
  TNotifyEvent OnClick;
private:
  bool valid(int i) const { return i >= 0 && i < Count(); }
  std::vector<Item> items_;
  int itemIndex_ = -1;
};

class TEdit : public TControl {
public:
  using TControl::TControl;
  const std::string &Text() const { return text_; }
  void SetText(const std::string &t) { if (t != text_) { text_ = t; Changed(); if (OnChange) OnChange(this); } }
  void UserSetText(const std::string &t) { SetText(t); }
  TNotifyEvent OnChange;
private:
  std::string text_;
};

enum class TUDBtnType { btNext, btPrev };

// Up-down buttons tied to an edit: the position is written into the edit as a whole number.
class TUpDown : public TControl {
public:
  using TControl::TControl;
  int Min() const { return min_; }
  int Max() const { return max_; }
  // As the platform's up-down does, the position follows a whole number typed into the
  // associated edit when it lies in the range; otherwise it is the last position set.
  int Position() const;
  int Increment() const { return inc_; }
  void SetRange(int mn, int mx) { min_ = mn; max_ = mx; Changed(); }
  void SetIncrement(int i) { inc_ = i; Changed(); }
  // From code: clamps to the range, writes the edit, runs no handler.
  void SetPosition(int p);
  void SetAssociate(TEdit *e) { edit_ = e; }
  TEdit *Associate() const { return edit_; }
  // A user's click on the up (btNext) or down (btPrev) button.
  void UserClick(TUDBtnType b);
  std::function<void(TControl *, TUDBtnType)> OnClick;
private:
  int min_ = 0, max_ = 100, pos_ = 0, inc_ = 1;
  TEdit *edit_ = nullptr;
};

class TDateTimePicker : public TControl {
public:
  using TControl::TControl;
  double Date() const { return date_; }
  // From code: no handler runs.
  void SetDate(double d) { date_ = d; Changed(); }
  void UserSetDate(double d) { SetDate(d); if (OnChange) OnChange(this); }
  TNotifyEvent OnChange;
private:
  double date_ = 0;
};

// A page of a page control; its tab can be hidden.
class TTabSheet : public TControl {
public:
  using TControl::TControl;
  bool TabVisible() const { return tabVisible_; }
  void SetTabVisible(bool v) { if (v != tabVisible_) { tabVisible_ = v; Changed(); } }
private:
  bool tabVisible_ = true;
};

class TPageControl : public TControl {
public:
  using TControl::TControl;
  std::vector<TTabSheet *> Pages;
  TTabSheet *ActivePage() const { return active_; }
  int ActivePageIndex() const;
  void SetActivePage(TTabSheet *p) { active_ = p; Changed(); if (OnChange) OnChange(this); }
  TNotifyEvent OnChange;
private:
  TTabSheet *active_ = nullptr;
};

// Menu items and tool buttons: caption, short cut ("F4"), hint, enabled and visible states.
class TMenuItem : public TControl {
public:
  using TControl::TControl;
  std::string ShortCut;
  TNotifyEvent OnClick;
  // Runs the handler when enabled; the short cut path goes through here too.
  bool Click() { if (!Enabled() || !OnClick) return false; OnClick(this); return true; }
};
using TToolButton = TMenuItem;

enum class TCursor { crDefault, crHourGlass };

// The screen cursor (busy while long work runs).
class TScreen {
public:
  TCursor Cursor() const { return cursor_; }
  void SetCursor(TCursor c) {
    if (c == cursor_) return;
    cursor_ = c;
    if (OnCursorChange) OnCursorChange(c);
  }
  // The view shows the cursor; long work runs synchronously, so it must be told at once.
  std::function<void(TCursor)> OnCursorChange;
private:
  TCursor cursor_ = TCursor::crDefault;
};
TScreen &Screen();

// Puts back the cursor of before when a command leaves, whatever the way out: a command run
// by another (a batch opens files) leaves the outer one busy.
class TBusyCursor {
public:
  TBusyCursor() : before_(Screen().Cursor()) { Screen().SetCursor(TCursor::crHourGlass); }
  ~TBusyCursor() { Screen().SetCursor(before_); }
  TBusyCursor(const TBusyCursor &) = delete;
  TBusyCursor &operator=(const TBusyCursor &) = delete;
private:
  TCursor before_;
};
