// A command's progress: the outermost running command is shown with every step told from any
// loop inside it, and it ends however the command leaves.
#include "ui/Controls.h"
#include "support/RecordedProgress.h"
#include "ui/Progress.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using testsupport::TRecordedProgress;

class ProgressTest : public ::testing::Test {
protected:
  ProgressTest() { SetProgressView(&view); }
  ~ProgressTest() override { SetProgressView(nullptr); }
  TRecordedProgress view;
};

TEST_F(ProgressTest, AnInnerCommandsStepsGoToTheOuterOne) {
  {
    TProgress batch("Batch", 0);
    ProgressStep("a.ktr");
    {
      TProgress open("Open", 2); // run by the batch: not shown on its own
      ProgressStep("b.ktr");
    }
    ProgressStep("c.ktr");
  }
  ProgressStep("after the command"); // no command runs: told to nobody
  EXPECT_EQ(view.Told, (std::vector<std::string>{"begin Batch 0", "0 a.ktr", "1 b.ktr", "2 c.ktr", "end"}));
}

TEST_F(ProgressTest, EndsWhenTheCommandFailsAndTheNextStartsAtZero) {
  try {
    TProgress open("Open", 3);
    ProgressStep("a.ktr");
    throw std::runtime_error("fails inside");
  } catch (const std::runtime_error &) {
  }
  {
    TProgress open("Open", 1);
    ProgressStep("b.ktr");
  }
  EXPECT_EQ(view.Told, (std::vector<std::string>{"begin Open 3", "0 a.ktr", "end", "begin Open 1", "0 b.ktr", "end"}));
}

// A question asked while a command runs puts its progress aside; one asked outside any command
// tells nobody.
TEST_F(ProgressTest, AQuestionDuringACommandPausesItsProgress) {
  { TProgressPause question; }
  {
    TProgress open("Open", 2);
    ProgressStep("a.ktr");
    { TProgressPause question; }
    ProgressStep("b.ktr");
  }
  EXPECT_EQ(view.Told, (std::vector<std::string>{"begin Open 2", "0 a.ktr", "pause", "1 b.ktr", "end"}));
}

TEST(BusyCursorTest, AnInnerCommandLeavesTheOuterOneBusy) {
  std::vector<TCursor> shown;
  Screen().OnCursorChange = [&](TCursor c) { shown.push_back(c); };
  {
    TBusyCursor batch;
    {
      TBusyCursor open;
    }
    EXPECT_EQ(Screen().Cursor(), TCursor::crHourGlass);
  }
  EXPECT_EQ(Screen().Cursor(), TCursor::crDefault);
  Screen().OnCursorChange = nullptr;
  EXPECT_EQ(shown, (std::vector<TCursor>{TCursor::crHourGlass, TCursor::crDefault}));
}

} // namespace
