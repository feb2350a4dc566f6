#include "ui/Progress.h"

namespace {
TProgressView *view = nullptr;
int depth = 0; // the commands running, outermost first
int done = 0;  // steps of the outermost started so far
} // namespace

void SetProgressView(TProgressView *v) { view = v; }

TProgress::TProgress(const std::string &caption, int steps) {
  if (depth++ > 0) return;
  done = 0;
  if (view) view->Begin(caption, steps);
}

TProgress::~TProgress() {
  if (--depth > 0) return;
  if (view) view->End();
}

void ProgressStep(const std::string &item) {
  if (depth == 0) return;
  if (view) view->Step(done, item);
  ++done;
}

TProgressPause::TProgressPause() {
  if (depth > 0 && view) view->Pause();
}
