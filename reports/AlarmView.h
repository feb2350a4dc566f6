// How the overview shows its alarms: the red and green marks of the value cells of grdAlarm and
// grdSummary, judged from the alarm results (never from the cell texts), and the bar chart of
// one alarm measure over the periods.
#pragma once
#include "reports/AlarmGrids.h"
#include "ui/Chart.h"
#include "ui/StringGrid.h"

#include <string>

enum class TAlarmMark { None, Red, Green };

// The mark of one cell of grdAlarm / grdSummary as the grid stands (an empty cell, or in
// grdAlarm a row without a red level, is not judged).
TAlarmMark AlarmCellMark(const TStringGrid &grdAlarm, int col, int row, const TAlarmState &alarm);
TAlarmMark SummaryCellMark(const TStringGrid &grdSummary, int col, int row, const TAlarmState &alarm);

// Writes the marks into the cell styles of the value cells (columns 3 to 15, rows 1 to 18): red
// or green font, underlined; other cells get the grid's normal style.
void MarkAlarmGrids(TStringGrid &grdAlarm, TStringGrid &grdSummary, const TAlarmState &alarm);

// The chart of the measure of grdAlarm's selected row: its diameter, length and volume rows as
// bars over the periods 1 to 12, titled with the measure's label, with the foot `foot` (the date
// in the window's language). With no measure row selected (row 0 counts as none), or no value in
// the list, the chart is empty with the foot `emptyFoot`, so that it never shows values the list
// no longer holds.
void ShowAlarmChart(const TStringGrid &grdAlarm, TChart &chart, const std::string &foot,
                    const std::string &emptyFoot);
