// Marks the logs whose measurements cannot be compared (missing top diameter or length, a
// diameter growing towards the top, no diameters at all) before any statistic is taken.
#pragma once
#include "core/FileTable.h"

// Rewrites LogError and LogErrorTxt of every log of every file for the dimension (0 diameter,
// 1 length, 2 volume). With dimension 2 and calcMissingTop, a missing operator top diameter is
// first extrapolated from the points (and the butt log's extrapolation sets the stem's CtrDBH).
// These made-up values serve volume checks only: a call with another dimension or without the
// option first gives back the fields an earlier call filled, while they still hold what it wrote.
// The logs must be ordered butt to top.
void CheckLogErrors(TMainKtrFun &m, Integer dimension, bool calcMissingTop);

// Writes `v` into a field an earlier volume check may have filled. While the field still holds the
// value that check wrote, the value stays made up: the record follows `v`, so a later check other
// than volume gives the field back its own value all the same.
void SetKeepingExtrapolation(Integer &field, TExtrapolated &x, Integer v);
