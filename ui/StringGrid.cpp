// A grid of text cells with its counts, fixed rows and cell attributes.
#include "ui/StringGrid.h"

#include <algorithm>
#include <cstring>

namespace {
// Has static storage because CellStyle returns it by reference for every cell that has no style of
// its own.
const TCellStyle kNoStyle;
// One cell head is 8 bytes: the 32-bit column followed by the 32-bit text length.
constexpr std::size_t kHeadSize = sizeof(std::uint32_t) * 2;
} // namespace

// memcpy is used because heads sit at arbitrary, unaligned offsets in the buffer. The caller must
// make sure a whole head lies at `at`.
TStringGrid::TCellHead TStringGrid::HeadAt(const std::string &row, std::size_t at) {
  TCellHead h{};
  std::memcpy(&h.Col, row.data() + at, sizeof h.Col);
  std::memcpy(&h.Size, row.data() + at + sizeof h.Col, sizeof h.Size);
  return h;
}

// Walks head to head and stops at the first column >= col. Example: a row with column 1 holding
// "ab" and column 4 holding "x" has heads at offsets 0 and 10. Column 3 gives At 10 and not
// present, column 4 gives At 10 and present, and column 5 gives At 19, the end of the row.
TStringGrid::TFound TStringGrid::Find(const std::string &row, int col, std::size_t from) {
  const auto c = static_cast<std::uint32_t>(col);
  std::size_t at = from;
  while (at < row.size()) {
    const TCellHead h = HeadAt(row, at);
    if (h.Col >= c)
      return {at, h.Col == c, h};
    at += kHeadSize + h.Size;
  }
  // When every cell lies before col, At is the row size, which is where SetCell appends.
  return {at, false, {}};
}

TStringGrid::TStringGrid(std::string name, int cols, int rows)
    : TControl(std::move(name)), cols_(std::max(cols, 0)), rows_(std::max(rows, 0)) {
  texts_.resize(static_cast<size_t>(rows_));
}

void TStringGrid::SetColCount(int n) {
  n = std::max(n, 0);
  if (n == cols_) return;
  cols_ = n;
  // Removing cells moves offsets, so the write hint no longer points at a head.
  forgetWrite();
  // Cells beyond the last column go.
  for (auto &r : texts_) r.resize(Find(r, cols_).At);
  // Styles and widths only shrink here; a longer count leaves them short, and the readers give
  // defaults for the missing part.
  for (auto &r : styles_) if (r.size() > static_cast<size_t>(cols_)) r.resize(static_cast<size_t>(cols_));
  if (colWidths_.size() > static_cast<size_t>(cols_)) colWidths_.resize(static_cast<size_t>(cols_));
  notify();
}

void TStringGrid::SetRowCount(int n) {
  n = std::max(n, 0);
  if (n == rows_) return;
  rows_ = n;
  forgetWrite();
  // New rows start as empty buffers; dropped rows lose their texts.
  texts_.resize(static_cast<size_t>(rows_));
  if (styles_.size() > static_cast<size_t>(rows_)) styles_.resize(static_cast<size_t>(rows_));
  if (rowHeights_.size() > static_cast<size_t>(rows_)) rowHeights_.resize(static_cast<size_t>(rows_));
  notify();
}

std::string TStringGrid::Cell(int col, int row) const {
  if (!inRange(col, row)) return {};
  const std::string &r = texts_[static_cast<size_t>(row)];
  const TFound f = Find(r, col);
  return f.Present ? r.substr(f.At + kHeadSize, f.Head.Size) : std::string();
}

void TStringGrid::SetCell(int col, int row, const std::string &text) {
  if (!inRange(col, row)) return;
  std::string &r = texts_[static_cast<size_t>(row)];
  // The hint applies only to a column right of the last write in the same row. writeEnd_ is then
  // the offset just past that cell, or the next cell's head if that cell was erased. A row filled
  // column by column is therefore scanned once instead of from 0 for every cell.
  const TFound f = Find(r, col, row == writeRow_ && col > writeCol_ ? writeEnd_ : 0);
  const std::size_t oldSize = f.Present ? kHeadSize + f.Head.Size : 0;
  // Writing the same text, or an empty text to an absent cell, leaves the hint and the buffer
  // alone and sends no notification.
  if (f.Present ? r.compare(f.At + kHeadSize, f.Head.Size, text) == 0 : text.empty()) return;
  writeRow_ = row;
  writeCol_ = col;
  writeEnd_ = f.At + (text.empty() ? 0 : kHeadSize + text.size());
  if (text.empty()) {
    // Empty text removes head and text altogether, so empty cells take no bytes.
    r.erase(f.At, oldSize);
  } else {
    const TCellHead h{static_cast<std::uint32_t>(col), static_cast<std::uint32_t>(text.size())};
    char head[kHeadSize];
    std::memcpy(head, &h.Col, sizeof h.Col);
    std::memcpy(head + sizeof h.Col, &h.Size, sizeof h.Size);
    if (f.At == r.size()) {
      // Rows are mostly written left to right: the new cell goes at the end. A row being filled
      // is mostly as long as the row above it: room for that much at once saves growing it
      // step by step through its cells.
      if (r.empty() && row > 0) r.reserve(texts_[static_cast<size_t>(row) - 1].size());
      r.append(head, kHeadSize);
      r.append(text);
    } else {
      // The old head and text are replaced by the new head; oldSize is 0 when the cell was absent,
      // which makes this a plain insert. The text then goes in after the head, and later cells
      // shift right.
      r.replace(f.At, oldSize, head, kHeadSize);
      r.insert(f.At + kHeadSize, text);
    }
  }
  notify();
}

std::vector<std::string> TStringGrid::RowTexts(int row) const {
  // Every stored column is below cols_ because SetColCount cuts the rows, so out[h.Col] stays
  // inside the vector.
  std::vector<std::string> out(static_cast<size_t>(cols_));
  if (row < 0 || row >= rows_) return out;
  const std::string &r = texts_[static_cast<size_t>(row)];
  for (std::size_t at = 0; at < r.size();) {
    const TCellHead h = HeadAt(r, at);
    out[h.Col] = r.substr(at + kHeadSize, h.Size);
    at += kHeadSize + h.Size;
  }
  return out;
}

std::vector<std::string> TStringGrid::ColTexts(int col) const {
  std::vector<std::string> out;
  out.reserve(static_cast<size_t>(rows_));
  // Cell checks the bounds, so a column outside the grid gives rows_ empty texts.
  for (int r = 0; r < rows_; ++r) out.push_back(Cell(col, r));
  return out;
}

void TStringGrid::ClearRow(int row) {
  if (row < 0 || row >= rows_) return;
  // Only the texts go; styles, widths and heights stay.
  texts_[static_cast<size_t>(row)].clear();
  forgetWrite();
  notify();
}

void TStringGrid::Clear() {
  for (auto &r : texts_) r.clear();
  forgetWrite();
  notify();
}

// As on the original grid, a new default resets every width (or height) set before.
void TStringGrid::SetDefaultColWidth(int w) { defaultColWidth_ = w; colWidths_.clear(); notify(); }
void TStringGrid::SetDefaultRowHeight(int h) { defaultRowHeight_ = h; rowHeights_.clear(); notify(); }

int TStringGrid::ColWidth(int col) const {
  // Entries of -1 are padding from SetColWidth and fall back to the default, as does any other
  // negative width.
  if (col >= 0 && static_cast<size_t>(col) < colWidths_.size() && colWidths_[static_cast<size_t>(col)] >= 0)
    return colWidths_[static_cast<size_t>(col)];
  return defaultColWidth_;
}

int TStringGrid::RowHeight(int row) const {
  if (row >= 0 && static_cast<size_t>(row) < rowHeights_.size() && rowHeights_[static_cast<size_t>(row)] >= 0)
    return rowHeights_[static_cast<size_t>(row)];
  return defaultRowHeight_;
}

void TStringGrid::SetColWidth(int col, int w) {
  if (col < 0 || col >= cols_) return;
  // Columns skipped by the growth are filled with -1, meaning unset.
  if (colWidths_.size() <= static_cast<size_t>(col)) colWidths_.resize(static_cast<size_t>(col) + 1, -1);
  colWidths_[static_cast<size_t>(col)] = w;
  notify();
}

void TStringGrid::SetRowHeight(int row, int h) {
  if (row < 0 || row >= rows_) return;
  if (rowHeights_.size() <= static_cast<size_t>(row)) rowHeights_.resize(static_cast<size_t>(row) + 1, -1);
  rowHeights_[static_cast<size_t>(row)] = h;
  notify();
}

const TCellStyle &TStringGrid::CellStyle(int col, int row) const {
  // Rows past the end of styles_ have no style yet.
  if (!inRange(col, row) || static_cast<size_t>(row) >= styles_.size()) return kNoStyle;
  const auto &r = styles_[static_cast<size_t>(row)];
  return static_cast<size_t>(col) < r.size() ? r[static_cast<size_t>(col)] : kNoStyle;
}

void TStringGrid::SetCellStyle(int col, int row, const TCellStyle &s) {
  if (!inRange(col, row)) return;
  // New rows and columns get the default-constructed TCellStyle.
  if (styles_.size() <= static_cast<size_t>(row)) styles_.resize(static_cast<size_t>(row) + 1);
  auto &r = styles_[static_cast<size_t>(row)];
  if (r.size() <= static_cast<size_t>(col)) r.resize(static_cast<size_t>(col) + 1);
  r[static_cast<size_t>(col)] = s;
  notify();
}

void TStringGrid::ClearStyles() { styles_.clear(); notify(); }

// OnSelectCell can veto by clearing `can`; the current cell, the selection and OnClick then stay
// untouched. Changed() runs directly, so it fires even inside BeginUpdate.
void TStringGrid::UserClick(int col, int row) {
  bool can = true;
  if (OnSelectCell) OnSelectCell(this, col, row, can);
  if (!can) return;
  col_ = col;
  row_ = row;
  sel_ = {col, row, col, row};
  Changed();
  if (OnClick) OnClick(this);
}

bool CellShowsNumber(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text == "-") return true;
  // One trailing '%' is dropped before the number is checked: "12.5%" passes, while "%" alone
  // leaves nothing and fails.
  if (!text.empty() && text.back() == '%') text.remove_suffix(1);
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  bool digits = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') digits = true;
    else if (c == '.' && !point) point = true;
    else break;
  }
  // A sign or '.' alone fails; "5." and ".5" pass.
  if (!digits) return false;
  // An exponent, as the number formatting writes values too large for their precision.
  if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
    ++i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    // The exponent needs at least one digit: "1E" fails and "1E+05" passes.
    if (i == start) return false;
  }
  // Anything left over fails, e.g. "12a", or "1.2.3", where the second '.' stops the scan.
  return i == text.size();
}
