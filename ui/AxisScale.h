// Round numbers on a chart axis: ticks at 1, 2, 2.5 or 5 times a power of ten, counted from 0,
// so that a reader sees 5, 10, 15 rather than a range cut into equal but odd steps (8.4, 16.8).
#pragma once

// The tick step for an axis over [mn, mx]: the smallest of 1, 2, 2.5 or 5 times a power of ten
// that splits the range into at most maxSteps steps. For whole numbers (a running number) the
// step is a whole number too. An empty or reversed range gets 1.
double RoundTickStep(double mn, double mx, int maxSteps, bool wholeNumbers = false);

// The first tick at or above mn: the smallest multiple of step that is not below mn.
double FirstTick(double mn, double step);

// How many steps an axis of the given length can take when each label needs labelExtent along
// it (in the same unit, pixels on the screen): as many as fit, at least 1 and at most maxSteps.
// An axis not laid out yet (length 0) gets maxSteps.
int StepsThatFit(double length, double labelExtent, int maxSteps);

struct TAxisScale {
  double Minimum = 0, Maximum = 1, Step = 1;
};

// The range an automatic axis gets for data in [dataMin, dataMax]: a little room around the data,
// widened outward to whole steps. Data that are all at or above 0 never get an axis below 0, and
// a quantity that starts at zero (a diameter, a volume, a count) starts the axis at 0. No data
// (dataMin > dataMax) gives 0 to 1.
TAxisScale AutomaticAxisScale(double dataMin, double dataMax, int maxSteps, bool startsAtZero,
                              bool wholeNumbers = false);
