// The grids' "Copy" popup in the window copies the grid it was opened on, even when a cell of
// another grid was selected last.
#include "WindowTestSupport.h"
#include "app/OutputService.h"
#include "app/qt/GridView.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace {

class CopyPopupWindowTest : public WindowTest {
protected:
  CopyPopupWindowTest() : scope_(out) {}
  // Opens the popup of a grid's view and chooses its "Copy".
  void CopyFromPopup(TGridView *view) {
    QTimer::singleShot(0, [] {
      if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
        menu->actions().front()->trigger();
        menu->close();
      }
    });
    emit view->customContextMenuRequested(QPoint(5, 5));
  }
  TRecordedOutput out;

private:
  TOutputServiceScope scope_;
};

TEST_F(CopyPopupWindowTest, CopiesTheGridWhosePopupWasUsed) {
  form.grdResult2b.SetCell(1, 0, "Använda");
  form.grdResult.UserClick(1, 1); // the totals were selected last
  CopyFromPopup(Widget<TGridView>("grdResult2b"));
  ASSERT_TRUE(out.ClipboardWritten);
  EXPECT_EQ(out.ClipboardText.substr(0, 10), "\t\tAnvända") << "the counts grid, not the totals";
  EXPECT_EQ(form.PopMenuCopyComponent, nullptr) << "only while the popup is open";
  // Its "Copy" is the form model's popup item, in the window's language (Swedish here).
  EXPECT_EQ(form.MenuItem1.Caption(), "Kopiera");
}

} // namespace
