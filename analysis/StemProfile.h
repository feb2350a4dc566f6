// The stem profile ("Stamprofil"): one stem of the period at a time, its diameters along the
// stem for the three measurers, its logs and its mean differences; stepping through the stems,
// making the hand-measured diameters non-increasing, and excluding a stem from the analysis.
#pragma once
#include "core/Dates.h"
#include "core/FileTable.h"
#include "ui/Chart.h"
#include "ui/Controls.h"
#include "ui/StringGrid.h"

// What the stem profile reads and writes of the main window.
struct TStemProfileContext {
  TMainKtrFun &M;
  Integer &CurStemNo;          // the shown stem, counted from 1 among the stems of the period
  Single OutlierTot = 0;
  TDateTime PeriodBegin = 0;   // DatePBegin
  TDateTime PeriodEnd = 0;     // DatePEnd
  TChart &Chart5;              // M1, M2, M3, Kap, Topplängd, Kiljunen
  TStringGrid &sgLogPerStem;
  TLabel &stmNrLabel, &TradnrLabel, &lblRandomBool, &lblBarkCode, &lblSppId;
  TLabel &lblStmDiagr1_2, &lblStmDiagr2_3, &lblStmDiagr1_3;    // mean differences
  TLabel &lblStmDiagr1_2b, &lblStmDiagr2_3b, &lblStmDiagr1_3b; // standard deviations
  TEdit &stamnrEdit;
  TCheckBox &chbExclStm;
  TLabel &lblStmOf; // "av" between the stem's number and the count, shown only with a count after it
};

// Number of stems of the period (files in table order, their stems in order) that the
// navigation's date test takes. Throws EConvertError for a stem date that does not convert.
int CountPeriodStems(const TMainKtrFun &m);
// The n-th stem of the period (from 1); false when there is none.
bool FindPeriodStem(const TMainKtrFun &m, int n, int &file, int &stem);

// The four navigation buttons: first, previous, next and last stem of the period. Each draws
// the stem it lands on.
void StemProfileFirst(TStemProfileContext &ctx);
void StemProfilePrevious(TStemProfileContext &ctx);
void StemProfileNext(TStemProfileContext &ctx);
void StemProfileLast(TStemProfileContext &ctx);

// Draws stem CurStemNo; with no such stem the chart, the log grid, the stem's labels and its
// number are empty and the box unticked. Showing a stem ticks the exclusion box to match it
// without changing the stem.
void ShowStemProfile(TStemProfileContext &ctx);

// No stem shown: the chart, the log grid, the labels, the counter and the stem's number empty.
// Opening and clearing files start here, so the profile never shows a stem of files read
// before; the next report then moves on to stem 1.
void StemProfileClear(TStemProfileContext &ctx);

// Lowers every operator and auditor diameter that is larger than one below it on the stem, so
// both profiles never grow towards the top. stemNo 0 treats every stem of the period, n > 0 the
// n-th. Zero diameters stay zero; the machine's are not touched.
void FilterStemLogs(TMainKtrFun &m, Integer stemNo);
// "Filtrera aktuell stam": the shown stem, then redraws it.
void FilterShownStem(TStemProfileContext &ctx);

// The exclusion box was clicked: a ticked box moves the shown stem's date 100 days ahead so
// that no period up to today takes it; unticked, the stem gets its original date back.
void ExcludeShownStem(TStemProfileContext &ctx);
