// The three overview grids at the sizes the window gives them, with the state and selection
// their formatting reads, for the tests of the grids and of the marks on them.
#pragma once
#include "reports/AlarmGrids.h"

struct Grids {
  TStringGrid alarm{"grdAlarm", 16, 19};
  TStringGrid summary{"grdSummary", 16, 19};
  TStringGrid id{"grdAlarmId", 7, 2};
  TAlarmState state;
  TSelCrit sel;
  void Format() { FormatAlarmGrids(alarm, summary, id, state, sel); }
};
