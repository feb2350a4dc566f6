// The main window: menus, tool bar, selection panel, the five main pages with their nested
// pages and the status bar, all bound to the headless form model. The window holds no data.
#pragma once
#include "app/FormMain.h"

#include <QMainWindow>
#include <QMargins>
#include <QRect>

#include <memory>

class QAction;
class QPlainTextEdit;
class QTabWidget;
class TGridView;
class TQtLanguage;

// The window's place on a screen: the wished frame rectangle made no larger than the available
// area and moved wholly inside it (a size or position from another screen is clamped the same way).
QRect FitWindowRect(const QRect &wished, const QRect &available);

// Sets the font and tab stops under which the overview's fixed settings (tab-separated columns
// of values under their headers) line up.
void SetAlarmSettingTabs(QPlainTextEdit *edit);

class TMainWindow : public QMainWindow {
  Q_OBJECT
public:
  // The form model must outlive the window.
  explicit TMainWindow(TFormMain &form, QWidget *parent = nullptr);
  ~TMainWindow() override;

  TFormMain &Form() const { return form_; }
  // The main page control (for tests and screenshots).
  QTabWidget *MainPages() const { return mainPages_; }

  // The design's size (its client area under the menu bar) as a wish, centred in `available`
  // and clamped to it with the window frame; the window can shrink to 1024 x 700, or, where
  // the available area has no room for that, to the area, and is then maximized. `frame` is
  // the frame around the window's contents.
  void FitInto(const QRect &available, const QMargins &frame);
  // The same on the window's current screen, with the window manager's frame once the window
  // is shown and framed. Where the screen has no room for the least size the window is
  // maximized.
  void FitToScreen();
  // The frame around the window's contents: assumed before the window is shown, the window
  // manager's once shown (none without a window manager).
  QMargins FrameMargins() const;
  // The smallest size the window may be given inside `available`.
  static QSize MinimumWindowSize(const QRect &available, const QMargins &frame);
  // Whether the fit after showing is over: the window manager's frame has come and the window
  // was fitted to it, or none came in time. Until then the window may still change its size.
  bool FittedAfterShow() const { return frameWaitOver_; }
  // A short message in the status bar for a while (the model's status text returns after it).
  void ShowFeedback(const QString &text);

protected:
  void closeEvent(QCloseEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void buildMenus();
  void buildToolBar();
  QWidget *buildSelectionPanel();
  QWidget *buildOverviewPage();
  QWidget *buildAlarmPage();
  QWidget *buildResultTotalPage();
  QWidget *buildPerStemPage();
  QWidget *buildOtherPage();
  QWidget *buildSettingsPage();
  void addCopyPopup(TGridView *grid);
  void addFeedback();
  // A command's action: the status text of an earlier command is cleared as it starts.
  QAction *commandAction(TMenuItem &item, QObject *parent);

  TFormMain &form_;
  QTabWidget *mainPages_ = nullptr;
  std::unique_ptr<TQtLanguage> language_;
  bool fittedAfterShow_ = false;
  bool frameWaitOver_ = false;
  QAction *copyAction_ = nullptr;
};
