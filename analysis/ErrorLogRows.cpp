// Rows of the error-log grid written by the report run and the duplicate check.
#include "analysis/ErrorLogRows.h"

#include "core/ShortText.h"

void AddErrorLogRow(TStringGrid &grid, const std::string &reason, const std::string &file, const std::string &site,
                    const std::string &date, const std::string &stem, const std::string &driver) {
  // Row 0 holds the headers; a grid smaller than its six columns is grown first, so nothing is
  // ever written outside it.
  if (grid.RowCount() < 2)
    grid.SetRowCount(2);
  if (grid.ColCount() < 6)
    grid.SetColCount(6);
  const int row = grid.RowCount() - 1;
  const std::string cells[6] = {reason, file, site, date, stem, driver};
  for (int c = 0; c < 6; ++c)
    grid.SetCell(c, row, cells[c]);
  grid.SetRowCount(row + 2);
}

bool TStemExclusionTest::Excluded(const TXXStm &s) const {
  TDateTime date = 0;
  if (!TryStrToDate(CutToCharacters(s.Date.str(), 10), date))
    return false;
  return date > limit_;
}
