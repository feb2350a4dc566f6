// Progress of a long command, told from the command's own loop. A view shows it and lets the
// window repaint meanwhile; headless nothing listens and a step costs next to nothing.
#pragma once
#include <string>

class TProgressView {
public:
  virtual ~TProgressView() = default;
  // A command starts: `steps` steps, 0 when the number is not known.
  virtual void Begin(const std::string &caption, int steps) = 0;
  // `done` steps are done; the next works on `item` (a file name, or what the step does).
  virtual void Step(int done, const std::string &item) = 0;
  virtual void End() = 0;
  // The command asks the user something: nothing of its progress stands beside the question.
  virtual void Pause() {}
};
// The view that shows progress, or none.
void SetProgressView(TProgressView *view);

// One command's progress while it runs; it ends however the command leaves. Only the outermost
// is shown: a command that runs others (a batch opens files) keeps its caption, and their steps
// go to it.
class TProgress {
public:
  TProgress(const std::string &caption, int steps);
  ~TProgress();
  TProgress(const TProgress &) = delete;
  TProgress &operator=(const TProgress &) = delete;
};

// The running command starts its next step, on `item`; nothing when no command runs.
void ProgressStep(const std::string &item);

// The running command asks the user something (a message, a file name): its progress is not
// shown meanwhile, and shows again with a later step. Nothing when no command runs.
class TProgressPause {
public:
  TProgressPause();
  TProgressPause(const TProgressPause &) = delete;
  TProgressPause &operator=(const TProgressPause &) = delete;
};
