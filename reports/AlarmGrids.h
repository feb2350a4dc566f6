// The overview and alarm tables: the alarm results per dimension and period, the alarm levels,
// and the layout of the three overview grids that show them.
#pragma once
#include "core/FileTable.h"
#include "core/Records.h"
#include "ui/StringGrid.h"

#include <array>

// Period index 0 is the whole span ("Medel"), 1 to 12 the periods counted back from the end.
constexpr int kAlarmPeriods = 13;
constexpr int kAlarmDims = 3; // 0 diameter, 1 length, 2 volume

template <class T> using TAlarmTable = std::array<std::array<T, kAlarmPeriods>, kAlarmDims>;

// Results of the overview and alarm run, [dimension][period] or [period]; all 0 until it runs.
struct TAlarmResults {
  TAlarmTable<Integer> NoObs{}, NoObsSel{}, NoObsRand{};
  TAlarmTable<Single> MeanDev{}, MeanDevSel{}, MeanDevRand{};
  TAlarmTable<Single> StdDev{};
  TAlarmTable<Single> ZeroShare{}, ZeroShareSel{}, ZeroShareRand{};
  TAlarmTable<Single> FitShare{};
  TAlarmTable<Single> OutlierShare{};
  // 99 means no class had enough values of both stem types.
  TAlarmTable<Single> SelRandClassDiff{};
  std::array<Integer, kAlarmPeriods> NoStems{}, RejLogShare{}, MissDiamShare{};
};

// Alarm levels [dimension][level], level 0 green, 1 red.
struct TAlarmLimits {
  using Levels = std::array<std::array<Integer, 2>, kAlarmDims>;
  Levels NoObs{}, Mean{}, Zero{}, BestFit{}, ClbrPot{}, Outlier{};
};

// The module state of the overview: results and levels together.
struct TAlarmState {
  TAlarmResults AlarmResults;
  TAlarmLimits AlarmLimits;
  // Per period column, the month whose name heads it (any moment of it), as the run wrote it;
  // 0 for "Medel", a week and a column no run reached. The names follow the window's language.
  std::array<TDateTimeValue, kAlarmPeriods> HeaderMonths{};
};

// The header of a month period: a blank, the month's first three letters in Swedish or
// English, a blank, the two-digit year and a blank (" mar 24 ").
std::string AlarmMonthHeader(TDateTimeValue month, bool swedish);

// Writes the headers of the month columns of grdAlarm and grdSummary again in one language.
void WriteAlarmMonthHeaders(TStringGrid &grdAlarm, TStringGrid &grdSummary, const TAlarmState &alarm, bool swedish);

// Writes the default alarm levels (the green level of NoObs is left as it is).
void SetDefaultAlarmLimits(TAlarmLimits &limits);

// The number format of the overview grids: at most p significant digits and d decimals, halves
// away from zero, always d decimals. A value with more integer digits than p is written whole
// with d decimals rather than in exponent form.
std::string AlarmFixed(Extended v, int p, int d);

// Lays out grdAlarm, grdSummary and grdAlarmId, writes the default alarm levels and shows the
// alarm results and the selection list in the grids, with their red and green marks.
void FormatAlarmGrids(TStringGrid &grdAlarm, TStringGrid &grdSummary, TStringGrid &grdAlarmId, TAlarmState &alarm,
                      const TSelCrit &selCrit);
