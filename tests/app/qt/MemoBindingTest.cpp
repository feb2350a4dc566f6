// The memo binding: the widget shows the memo's lines once the queued refresh has run, lines
// added at the end are appended to what it shows, any other change shows the text anew, and a
// memo on a page not shown catches up when the page is shown.
#include "app/qt/Bindings.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTextDocument>

#include <gtest/gtest.h>

#include "support/QtTestApp.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class MemoBindingTest : public ::testing::Test {
protected:
  MemoBindingTest() {
    testsupport::EnsureQtApplication();
    memo.Add("first");
    widget.reset(BindMemo(memo));
    // The connection is made only after BindMemo has shown "first", so that initial fill is never
    // recorded; changes holds only later refreshes, each as start position and characters removed.
    QObject::connect(widget->document(), &QTextDocument::contentsChange, widget.get(),
                     [this](int from, int removed, int) { changes.push_back({from, removed}); });
  }
  std::string Shown() const { return widget->toPlainText().toStdString(); }
  // One pass of the event loop is where the binding's queued refresh runs; nothing the memo does
  // shows in the widget until then.
  static void Settle() { QApplication::processEvents(); }

  struct Change { int from, removed; };
  // Declared before widget, so the memo is built before BindMemo runs and, members being destroyed
  // in reverse order, the widget is destroyed before the memo.
  TMemo memo{"MemoLog"};
  std::unique_ptr<QPlainTextEdit> widget;
  std::vector<Change> changes;
};

TEST_F(MemoBindingTest, AddedLinesAreAppendedInOneQueuedChange) {
  EXPECT_EQ(Shown(), "first") << "bound: shown at once";
  for (const char *line : {"second", "", "fourth åäö"}) memo.Add(line);
  EXPECT_EQ(Shown(), "first") << "the burst waits for the event loop";
  Settle();
  EXPECT_EQ(Shown(), "first\nsecond\n\nfourth åäö");
  ASSERT_EQ(changes.size(), 1u) << "one change for the whole burst";
  // 5 is the length of "first": the burst's text, beginning with the newline before "second", is
  // inserted at the end of what was shown, and none of "first" is removed.
  EXPECT_EQ(changes[0].from, 5) << "after what was shown: nothing before it is set again";
  EXPECT_EQ(changes[0].removed, 0);
}

// After Clear and Add(""), the widget shows the same empty text as an empty memo; the next Add
// must still put a newline before its line, giving "\nafter the empty line" rather than "after the
// empty line".
TEST_F(MemoBindingTest, AnEmptyFirstLineStillCountsAsALine) {
  memo.Clear();
  memo.Add("");
  Settle();
  memo.Add("after the empty line");
  Settle();
  EXPECT_EQ(Shown(), "\nafter the empty line");
}

TEST_F(MemoBindingTest, AnyOtherChangeShowsTheTextAnew) {
  struct Case {
    const char *name;
    std::function<void(TMemo &)> change;
    std::string shown;
  };
  const Case cases[] = {
      {"emptied and refilled to more lines", [](TMemo &m) { m.Clear(); m.Add("a"); m.Add("b"); }, "a\nb"},
      {"a line changed, then one added", [](TMemo &m) { m.SetLine(0, "changed"); m.Add("b"); }, "changed\nb"},
      {"new text", [](TMemo &m) { m.SetText("x\r\ny"); }, "x\ny"},
      {"emptied", [](TMemo &m) { m.Clear(); }, ""},
  };
  for (const Case &c : cases) {
    // Each case starts from a settled one-line memo, so the change is judged against text the
    // widget has already shown.
    memo.SetLines({"first"});
    Settle();
    c.change(memo);
    Settle();
    EXPECT_EQ(Shown(), c.shown) << c.name;
  }
}

// Built without the fixture because the widget needs the page as its parent; the tab widget owns
// both pages, and logPage owns log.
TEST(MemoBindingOnAPage, AMemoOnAPageNotShownCatchesUpWhenItsPageIs) {
  testsupport::EnsureQtApplication();
  TMemo memo("MemoLog");
  QTabWidget pages;
  pages.addTab(new QWidget, "Files");
  auto *logPage = new QWidget;
  QPlainTextEdit *log = BindMemo(memo, logPage);
  pages.addTab(logPage, "Log");
  pages.show();
  QApplication::processEvents();
  for (int i = 0; i < 3; ++i) memo.Add("line " + std::to_string(i));
  QApplication::processEvents();
  EXPECT_EQ(log->toPlainText().toStdString(), "") << "nobody sees the page: nothing is laid out yet";
  memo.SetText("new\ntext");
  memo.Add("added");
  QApplication::processEvents();
  pages.setCurrentIndex(1);
  QApplication::processEvents();
  EXPECT_EQ(log->toPlainText().toStdString(), "new\ntext\nadded");
  // Once the page is shown, an added line is appended again.
  memo.Add("seen");
  QApplication::processEvents();
  EXPECT_EQ(log->toPlainText().toStdString(), "new\ntext\nadded\nseen");
}

TEST_F(MemoBindingTest, VisibilityFollowsTheMemo) {
  // The disabled state reaches the widget only after the queued refresh has run.
  memo.SetEnabled(false);
  Settle();
  EXPECT_FALSE(widget->isEnabled());
}

} // namespace
