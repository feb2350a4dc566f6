// The table of variable rows and its look-up index.
#include "ktr/KtrVarGrid.h"

#include "core/Numbers.h"

#include <algorithm>

namespace {
const std::string kEmptyText;


// "Fel" is the text the reader leaves in a row where reading stopped, so it gets its own message.
// Any other text is reported as a bad integer. Being noreturn lets FindRow throw from inside a
// branch without a return value.
[[noreturn]] void ThrowBadRow(int row, const std::string &text) {
  if (text == "Fel")
    throw EConvertError("row " + std::to_string(row) + ": reading of the file was stopped here ('Fel')");
  throw EConvertError("row " + std::to_string(row) + ": '" + text + "' is not a valid integer value");
}
} // namespace

// First row of the list at or after `start`, or -1.
int TKtrVarGrid::RowList::FirstAtOrAfter(int start) {
  const std::size_t n = rows.size();
  std::size_t lo = 0, hi = n;
  // There are three cases. If the hint is already the answer (the entry before it lies below
  // start), the search range is empty and lower_bound returns h. If the hint lies below start, it
  // gallops forward. Otherwise (hint at the end, or too far on) the answer lies before h, so [0,
  // h) is searched.
  const std::size_t h = std::min(hint, n);
  if (h < n && rows[h] >= start && (h == 0 || rows[h - 1] < start)) {
    lo = hi = h;
  } else if (h < n && rows[h] < start) {
    // Gallop forward from the last place.
    std::size_t step = 1;
    // Steps double until an entry reaches start, which bounds the search. Example: rows
    // {2,5,9,14,20,31}, hint 1, start 15. Row 9 at index 2 is below 15, so lo becomes 3 and step
    // 2. Row 20 at index 4 ends the loop, leaving hi 5. lower_bound over [3,5) returns index 4,
    // row 20.
    lo = h + 1;
    while (lo + step <= n && rows[lo + step - 1] < start) {
      lo += step;
      step *= 2;
    }
    hi = std::min(n, lo + step);
  } else {
    hi = h;
  }
  const auto it = std::lower_bound(rows.begin() + static_cast<std::ptrdiff_t>(lo),
                                   rows.begin() + static_cast<std::ptrdiff_t>(hi), start);
  // The hint is saved even when nothing is found (it is then n). The next search then falls into
  // the full search below h.
  hint = static_cast<std::size_t>(it - rows.begin());
  return it == rows.end() ? -1 : *it;
}

// A non-number text is stored under the key row * 4 + col, which is unique because col is 0, 1 or
// 3. An empty kind gives the empty text.
std::string TKtrVarGrid::numberCell(int row, int col, Kind kind, std::int32_t value) const {
  switch (kind) {
  case kNumber: return std::to_string(value);
  case kText: {
    const auto it = texts_.find(static_cast<std::int64_t>(row) * 4 + col);
    return it == texts_.end() ? std::string() : it->second;
  }
  default: return std::string();
  }
}

// Value columns read the row's own block in values_. Cells past nValues, and column 2 always, give
// the empty text.
std::string TKtrVarGrid::Cell(int col, int row) const {
  if (row < 0 || row >= RowCount() || col < 0 || col >= ColCount)
    return std::string();
  const Row &r = rows_[static_cast<std::size_t>(row)];
  switch (col) {
  case 0: return numberCell(row, 0, r.numberKind, r.number);
  case 1: return numberCell(row, 1, r.typeKind, r.type);
  case 2: return std::string();
  case 3: return numberCell(row, 3, r.countKind, r.countValue);
  default: {
    const auto i = static_cast<std::size_t>(col - FirstValueCol);
    return i < static_cast<std::size_t>(r.nValues) ? std::string(values_[r.firstValue + i]) : std::string();
  }
  }
}

// The count comes from the variable's first row, and value k lies (k - 1) / 297 rows below it. For
// example, k = 300 is cell 2 of the next row. The search stops at a row that starts another
// variable.
std::string_view TKtrVarGrid::Value(int row, int k) const {
  if (row < 1 || row >= RowCount() || k < 1 || k > rows_[static_cast<std::size_t>(row)].countValue)
    return {};
  const int r = row + (k - 1) / ValuesPerRow;
  // The reader writes a variable's continuation rows right after its first row.
  if (r >= RowCount() || (r != row && rows_[static_cast<std::size_t>(r)].first))
    return {};
  const Row &target = rows_[static_cast<std::size_t>(r)];
  const auto i = static_cast<std::size_t>((k - 1) % ValuesPerRow);
  return i < static_cast<std::size_t>(target.nValues) ? values_[target.firstValue + i] : std::string_view();
}

int TKtrVarGrid::ValueCount(int row) const {
  if (row < 1 || row >= RowCount())
    return 0;
  return rows_[static_cast<std::size_t>(row)].countValue;
}

// kept_ and values_ are cleared together, so no view outlives its text. The index is rebuilt on
// the next search.
void TKtrVarGrid::Clear() {
  rows_.clear();
  values_.clear();
  kept_.clear();
  texts_.clear();
  totalValues_ = 0;
  indexed_ = false;
}

// Row 0 is never dropped. totalValues_ loses only the first rows' counts, because SetValues adds
// each variable's values there. The cells of dropped rows stay unused in values_ and kept_. The
// texts_ keys from row * 4 on belong exactly to the dropped rows.
void TKtrVarGrid::DropRowsFrom(int row) {
  row = std::max(row, 1);
  if (row >= RowCount())
    return;
  for (int i = row; i < RowCount(); ++i) {
    const Row &r = rows_[static_cast<std::size_t>(i)];
    if (r.first)
      totalValues_ -= r.countValue;
  }
  rows_.resize(static_cast<std::size_t>(row));
  std::erase_if(texts_, [row](const auto &entry) { return entry.first >= static_cast<std::int64_t>(row) * 4; });
  indexed_ = false;
}

// Every write goes through here, so the index is marked stale even when no row is added.
void TKtrVarGrid::ensureRow(int row) {
  if (row >= RowCount())
    rows_.resize(static_cast<std::size_t>(row) + 1);
  indexed_ = false;
}

// A text counts as a number only if it converts back to itself exactly. Any other text is kept
// verbatim as kText. In column 3, such a text still yields a count of at least 0, so "Fel" gives 0
// values.
void TKtrVarGrid::setNumberCell(int row, int col, const std::string &text) {
  Row &r = rows_[static_cast<std::size_t>(row)];
  Kind &kind = col == 0 ? r.numberKind : col == 1 ? r.typeKind : r.countKind;
  std::int32_t &value = col == 0 ? r.number : col == 1 ? r.type : r.countValue;
  const auto key = static_cast<std::int64_t>(row) * 4 + col;
  if (kind == kText)
    texts_.erase(key);
  std::int32_t v = 0;
  if (text.empty()) {
    kind = kEmpty;
    value = 0;
  } else if (TryStrToInt(text, v) && std::to_string(v) == text) {
    kind = kNumber;
    value = v;
  } else {
    kind = kText;
    value = col == 3 ? std::max(0, StrToIntDef(text, 0)) : 0;
    texts_[key] = text;
  }
  indexed_ = false;
}

// The first variable lands in row 1, because row 0 is never written. Each later variable comes
// after the last row, including continuation rows. A variable with no values reads its count as
// "0".
int TKtrVarGrid::StartVariable(const std::string &number, const std::string &type) {
  const int row = std::max(1, RowCount());
  ensureRow(row);
  Row &r = rows_[static_cast<std::size_t>(row)];
  r.first = true;
  r.countKind = kNumber;
  r.countValue = 0;
  setNumberCell(row, 0, number);
  setNumberCell(row, 1, type);
  return row;
}

void TKtrVarGrid::SetNumber(int row, const std::string &number) {
  ensureRow(row);
  setNumberCell(row, 0, number);
}

void TKtrVarGrid::SetType(int row, const std::string &type) {
  ensureRow(row);
  setNumberCell(row, 1, type);
}

// A deque never relocates its strings on push_back, so the views it returns stay valid even for
// short strings stored inside the string object.
std::string_view TKtrVarGrid::Keep(std::string text) {
  kept_.push_back(std::move(text));
  return kept_.back();
}

std::string_view &TKtrVarGrid::slot(Row &r, std::size_t i) {
  const auto n = static_cast<std::size_t>(r.nValues);
  if (i < n)
    return values_[r.firstValue + i];
  if (n == 0) {
    r.firstValue = values_.size();
  } else if (r.firstValue + n != values_.size()) {
    // Not the last block: move the row's cells to the end so they stay together.
    const std::size_t from = r.firstValue;
    r.firstValue = values_.size();
    for (std::size_t k = 0; k < n; ++k) {
      const std::string_view moved = values_[from + k];
      values_.push_back(moved);
    }
  }
  values_.resize(r.firstValue + i + 1);
  r.nValues = static_cast<std::int32_t>(i + 1);
  return values_[r.firstValue + i];
}

// An empty value is stored as an empty view without keeping any text.
void TKtrVarGrid::AddValue(int row, std::string value) {
  std::vector<std::string_view> one{value.empty() ? std::string_view() : Keep(std::move(value))};
  SetValues(row, one);
}

void TKtrVarGrid::SetValues(int row, std::vector<std::string_view> &values) {
  if (values.empty() || row < 1 || row >= RowCount())
    return values.clear();
  const int n = static_cast<int>(values.size());
  // All rows are created before any Row reference is taken, since growing rows_ would invalidate
  // those references. Continuation rows are the rows right after `row`, so values go to the last
  // variable started. Example: with 295 values and 5 new ones, 2 fill this row and 3 start the
  // next, giving a count of 300.
  ensureRow(row + (rows_[static_cast<std::size_t>(row)].countValue + n - 1) / ValuesPerRow);
  std::size_t next = 0;
  while (next < values.size()) {
    const int k = rows_[static_cast<std::size_t>(row)].countValue;
    Row &target = rows_[static_cast<std::size_t>(row + k / ValuesPerRow)];
    const auto col = static_cast<std::size_t>(k % ValuesPerRow);
    const std::size_t take = std::min(values.size() - next, static_cast<std::size_t>(ValuesPerRow) - col);
    for (std::size_t i = 0; i < take; ++i)
      slot(target, col + i) = values[next + i];
    next += take;
    rows_[static_cast<std::size_t>(row)].countValue = k + static_cast<int>(take);
  }
  Row &first = rows_[static_cast<std::size_t>(row)];
  first.countKind = kNumber;
  totalValues_ += n;
  values.clear();
}

void TKtrVarGrid::SetCell(int col, int row, const std::string &text) {
  if (row < 0 || col < 0 || col >= ColCount)
    return;
  ensureRow(row);
  Row &r = rows_[static_cast<std::size_t>(row)];
  switch (col) {
  case 0:
    // Writing a number marks the row as a variable's first row; an empty text makes it a
    // continuation row.
    r.first = !text.empty();
    setNumberCell(row, 0, text);
    break;
  case 1: setNumberCell(row, 1, text); break;
  case 2: break;
  case 3: setNumberCell(row, 3, text); break;
  default:
    slot(r, static_cast<std::size_t>(col - FirstValueCol)) = text.empty() ? std::string_view() : Keep(text);
    ++totalValues_;
  }
}

// Only first rows are indexed. A row whose number is not a number goes to badRows_ alone. A row
// with a numeric number but a non-numeric type is listed in byVar_ and badTypeRows_, but not in
// byVarType_. Each list is rebuilt with its hint at 0.
void TKtrVarGrid::buildIndex() const {
  byVarType_.clear();
  byVar_.clear();
  badTypeRows_.clear();
  badRows_ = RowList{};
  for (int i = 1; i < RowCount(); ++i) {
    const Row &r = rows_[static_cast<std::size_t>(i)];
    if (!r.first)
      continue;
    if (r.numberKind != kNumber) {
      badRows_.rows.push_back(i);
      continue;
    }
    byVar_[r.number].rows.push_back(i);
    if (r.typeKind == kNumber)
      byVarType_[Key(r.number, r.type)].rows.push_back(i);
    else
      badTypeRows_[r.number].rows.push_back(i);
  }
  indexed_ = true;
}

// Searches starting outside the table return -1 without building the index. A bad row before the
// match, or any bad row after startRow when there is no match, throws. Example: bad row 50, var
// 120_2 at row 60, start 1 throws at row 50; a match at row 40 is returned.
int TKtrVarGrid::FindRow(int var, int type, int startRow) const {
  if (startRow < 1 || startRow >= RowCount())
    return -1;
  if (!indexed_)
    buildIndex();
  const int bad = badRows_.rows.empty() ? -1 : badRows_.FirstAtOrAfter(startRow);
  int found = -1;
  int badType = -1;
  if (!badTypeRows_.empty())
    if (auto it = badTypeRows_.find(var); it != badTypeRows_.end())
      badType = it->second.FirstAtOrAfter(startRow);
  if (type == 0) {
    if (auto it = byVar_.find(var); it != byVar_.end())
      found = it->second.FirstAtOrAfter(startRow);
    // Type 0 still reads the type of the row it stops at.
    if (found != -1 && found == badType)
      ThrowBadRow(found, Cell(1, found));
  } else {
    if (auto it = byVarType_.find(Key(var, type)); it != byVarType_.end())
      found = it->second.FirstAtOrAfter(startRow);
    if (badType != -1 && (found == -1 || badType < found))
      ThrowBadRow(badType, Cell(1, badType));
  }
  if (bad != -1 && (found == -1 || bad < found))
    ThrowBadRow(bad, Cell(0, bad));
  return found;
}

// Reads only byVarType_, so it never throws and never returns a row whose type is not a number.
int TKtrVarGrid::FirstRow(int var, int type) const {
  if (!indexed_)
    buildIndex();
  const auto it = byVarType_.find(Key(var, type));
  return it == byVarType_.end() || it->second.rows.empty() ? -1 : it->second.rows.front();
}

// The count includes rows whose type is not a number, but not rows whose number is not a number.
int TKtrVarGrid::VariableCount(int var) const {
  if (!indexed_)
    buildIndex();
  const auto it = byVar_.find(var);
  return it == byVar_.end() ? 0 : static_cast<int>(it->second.rows.size());
}

// Reads the row directly, so it builds no index and never throws; continuation rows always give
// false.
bool TKtrVarGrid::RowIs(int row, int var, int type) const {
  if (row < 1 || row >= RowCount())
    return false;
  const Row &r = rows_[static_cast<std::size_t>(row)];
  return r.first && r.numberKind == kNumber && r.number == var && r.typeKind == kNumber && r.type == type;
}
