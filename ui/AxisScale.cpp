#include "ui/AxisScale.h"

#include <algorithm>
#include <cmath>

namespace {

// Steps a hair above the raw step still count as reaching it: 0.1 * 3 is not quite 0.3.
constexpr double kSlack = 1e-9;

} // namespace

double RoundTickStep(double mn, double mx, int maxSteps, bool wholeNumbers) {
  const double span = mx - mn;
  if (!(span > 0) || !std::isfinite(span)) return 1;
  const double raw = span / std::max(1, maxSteps);
  double base = std::pow(10.0, std::floor(std::log10(raw)));
  for (;;) {
    for (const double m : {1.0, 2.0, 2.5, 5.0}) {
      const double step = m * base;
      if (wholeNumbers && (step < 1 || step != std::floor(step))) continue;
      if (step >= raw * (1 - kSlack)) return step;
    }
    base *= 10;
  }
}

int StepsThatFit(double length, double labelExtent, int maxSteps) {
  maxSteps = std::max(1, maxSteps);
  if (!(length > 0) || !(labelExtent > 0) || !std::isfinite(length)) return maxSteps;
  const double fit = std::floor(length / labelExtent + kSlack);
  return static_cast<int>(std::clamp(fit, 1.0, static_cast<double>(maxSteps)));
}

double FirstTick(double mn, double step) {
  if (!(step > 0)) return mn;
  return std::ceil(mn / step - kSlack) * step;
}

TAxisScale AutomaticAxisScale(double dataMin, double dataMax, int maxSteps, bool startsAtZero, bool wholeNumbers) {
  double mn = dataMin, mx = dataMax;
  if (!std::isfinite(mn) || !std::isfinite(mx) || mn > mx) {
    mn = 0;
    mx = 1;
  } else if (mn == mx) {
    mn -= 1;
    mx += 1;
  } else {
    // Room so that a point on the edge is not cut in half.
    const double pad = (mx - mn) * 0.02;
    mn -= pad;
    mx += pad;
  }
  if (startsAtZero || (dataMin >= 0 && mn < 0)) mn = 0;
  if (mx <= mn) mx = mn + 1;
  maxSteps = std::max(1, maxSteps);
  TAxisScale s;
  // Widening to whole steps can add a step at either end; then the next round step is taken.
  double step = RoundTickStep(mn, mx, maxSteps, wholeNumbers);
  for (int tries = 0; tries < 4; ++tries) {
    s.Step = step;
    s.Minimum = std::floor(mn / step + kSlack) * step;
    s.Maximum = std::ceil(mx / step - kSlack) * step;
    if ((s.Maximum - s.Minimum) / step <= maxSteps + kSlack) break;
    step = RoundTickStep(0, step * 1.0001, 1, wholeNumbers);
  }
  return s;
}
