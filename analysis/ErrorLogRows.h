// What the report run and the duplicate check write about a stem: rows of the error-log grid
// (problems that can cause rejection in the SDC system) and the stem's date as it was read.
#pragma once
#include "core/Dates.h"
#include "core/Records.h"
#include "ui/StringGrid.h"

#include <string>

// One row of the error-log grid, written into its last row, which then grows by one, so the grid
// always ends with an empty row. Columns: "Orsak", "Fil", "Objekt", "Datum", "Stam", "Förare".
void AddErrorLogRow(TStringGrid &grid, const std::string &reason, const std::string &file, const std::string &site,
                    const std::string &date, const std::string &stem, const std::string &driver = "Ej i ktr!");

// Tells the stems whose date the user moved ahead to keep them out of the analysis: a date (its
// "yyyy-mm-dd" part) more than 99 days after the moment the test was made. Made once per run.
class TStemExclusionTest {
public:
  TStemExclusionTest() : limit_(Now() + 99) {}
  bool Excluded(const TXXStm &s) const;
  // The date the stem was read with: the original date of an excluded stem, otherwise its date.
  const std::string &RealDate(const TXXStm &s) const { return Excluded(s) ? s.DateOriginal.str() : s.Date.str(); }

private:
  TDateTime limit_;
};
