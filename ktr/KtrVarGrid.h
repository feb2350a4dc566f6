// The variable rows of one StanForD classic file between its reader and its interpretation:
// a table of text cells, one row per variable plus continuation rows for long value lists,
// with an index built once per file so that every look-up is a binary search.
#pragma once
#include <cstdint>
#include <deque>
#include <string_view>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

// Columns of a variable's first row: 0 the variable number, 1 the type, 2 always empty, 3 the
// number of values, 4 .. 300 values 1 .. 297. Continuation rows leave 0, 1 and 3 empty and hold
// the next 297 values each. Row 0 is never written; rows grow as the file needs them.
class TKtrVarGrid {
public:
  static constexpr int ColCount = 301;
  static constexpr int FirstValueCol = 4;
  static constexpr int ValuesPerRow = ColCount - FirstValueCol; // 297

  // Rows 0 .. RowCount() - 1; the last written row is RowCount() - 1.
  int RowCount() const { return static_cast<int>(rows_.size()); }
  // Number of value cells stored over all rows (empty values included).
  std::int64_t TotalValues() const { return totalValues_; }

  // A cell's text; outside the table the empty text.
  std::string Cell(int col, int row) const;
  // Value number k (1-based) of the variable whose first row is `row`, read across its
  // continuation rows; the empty text when the variable has no such value.
  std::string_view Value(int row, int k) const;
  // The number of values of the variable whose first row is `row` (column 3), 0 when none.
  int ValueCount(int row) const;

  // Empties the table.
  void Clear();
  // Removes the rows from `row` on (a variable cut off by the end of its file, with its stem).
  void DropRowsFrom(int row);
  // Room for `rows` rows and `values` value cells, so a large file fills the table without
  // moving it.
  void Reserve(int rows, std::size_t values = 0) {
    rows_.reserve(static_cast<std::size_t>(rows > 0 ? rows : 0));
    values_.reserve(values);
  }

  // Writing, as the reader fills the table. A new variable starts a row; its values follow.
  int StartVariable(const std::string &number, const std::string &type);
  void SetNumber(int row, const std::string &number);
  void SetType(int row, const std::string &type);
  void AddValue(int row, std::string value);
  // All values of the variable at once (continuation rows as needed); `values` is emptied.
  // The values must lie in text the table keeps (Keep, KeepText).
  void SetValues(int row, std::vector<std::string_view> &values);
  // Keeps a text for the table's lifetime and returns it; values refer to kept texts.
  std::string_view Keep(std::string text);
  // Keeps a whole file's text, which the reader's values then refer to.
  std::string_view KeepText(std::string text) { return Keep(std::move(text)); }
  // Writes one cell, for tests that build a table by hand.
  void SetCell(int col, int row, const std::string &text);

  // The first row at or after `startRow` that holds variable `var` with type `type` (type 0
  // matches every type), or -1. Continuation rows are passed over. Throws EConvertError when
  // the search reaches a row whose number (or, for the asked variable, type) is not a number,
  // as a row marked "Fel" where reading was stopped.
  int FindRow(int var, int type, int startRow) const;
  // The first row of var_type anywhere, or -1; no row is converted.
  int FirstRow(int var, int type) const;
  // How many variables numbered `var` the table holds (any type).
  int VariableCount(int var) const;
  // Whether row `row` is the first row of variable `var` of type `type`.
  bool RowIs(int row, int var, int type) const;

private:
  // A number cell (columns 0, 1, 3) is empty, a number, or other text kept aside.
  enum Kind : std::uint8_t { kEmpty, kNumber, kText };
  struct Row {
    std::size_t firstValue = 0; // columns 4 .. 300 are values_[firstValue ...]
    std::int32_t nValues = 0;
    std::int32_t number = 0, type = 0, countValue = 0;
    Kind numberKind = kEmpty, typeKind = kEmpty, countKind = kEmpty;
    bool first = false; // the first row of a variable
  };
  void ensureRow(int row);
  void setNumberCell(int row, int col, const std::string &text);
  std::string numberCell(int row, int col, Kind kind, std::int32_t value) const;
  // Value cell i (0-based) of a row, made to exist; a row's cells stay one block in values_.
  std::string_view &slot(Row &r, std::size_t i);
  void buildIndex() const;
  static std::int64_t Key(int var, int type) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(static_cast<std::uint32_t>(var)) << 32 |
                                     static_cast<std::uint32_t>(type));
  }

  std::vector<Row> rows_;
  // All value cells, row by row: one allocation for the file instead of one per row. They
  // refer to texts_kept_ (the file's text, and values that differ from it).
  std::vector<std::string_view> values_;
  std::deque<std::string> kept_;
  // Texts of number cells that are not numbers ("Fel"), by row * 4 + column.
  std::unordered_map<std::int64_t, std::string> texts_;
  std::int64_t totalValues_ = 0;

  // The look-up index, built on the first search after a change.
  mutable bool indexed_ = false;
  // Rows in order, with the place of the last search: the interpretation walks the stems
  // forward, so the next search starts right there.
  struct RowList {
    std::vector<int> rows;
    std::size_t hint = 0;
    int FirstAtOrAfter(int start);
  };
  mutable std::unordered_map<std::int64_t, RowList> byVarType_;
  mutable std::unordered_map<int, RowList> byVar_;
  // Rows of a variable whose type is not a number (a search for that variable stops there).
  mutable std::unordered_map<int, RowList> badTypeRows_;
  // Rows whose number is not a number (every search that reaches them stops there).
  mutable RowList badRows_;
};
