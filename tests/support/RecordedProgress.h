// A progress view that records what a command tells it, for tests of commands' progress steps.
#pragma once
#include "ui/Progress.h"

#include <string>
#include <vector>

namespace testsupport {

class TRecordedProgress : public TProgressView {
public:
  void Begin(const std::string &caption, int steps) override { Told.push_back("begin " + caption + " " + std::to_string(steps)); }
  void Step(int done, const std::string &item) override { Told.push_back(std::to_string(done) + " " + item); }
  void End() override { Told.push_back("end"); }
  void Pause() override { Told.push_back("pause"); }
  std::vector<std::string> Told;
};

} // namespace testsupport
