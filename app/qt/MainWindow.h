// The main window: menus, tool bar, selection panel, the five main pages with their nested
// pages and the status bar, all bound to the headless form model. The window holds no data.
#pragma once
#include "app/MainKtrFrm.h"

#include <QMainWindow>

class QTabWidget;

class TMainWindow : public QMainWindow {
  Q_OBJECT
public:
  // The form model must outlive the window.
  explicit TMainWindow(TFormMain &form, QWidget *parent = nullptr);
  ~TMainWindow() override;

  TFormMain &Form() const { return form_; }
  // The main page control (for tests and screenshots).
  QTabWidget *MainPages() const { return mainPages_; }

protected:
  void closeEvent(QCloseEvent *event) override;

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
  void addCopyPopup(QWidget *grid);

  TFormMain &form_;
  QTabWidget *mainPages_ = nullptr;
};
