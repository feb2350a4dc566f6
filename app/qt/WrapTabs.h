// Tabs in as many rows as they need, for a page control whose tabs the design puts on several
// lines: the tab widget's own bar (one scrolling row) is hidden and this bar of buttons above
// the pages wraps instead.
#pragma once
#include "ui/Controls.h"

#include <QLayout>
#include <QWidget>

#include <vector>

class QAbstractButton;
class QButtonGroup;
class QTabWidget;
class QWidgetItem;

// Lays its items out left to right and starts a new row where the width ends.
class TFlowLayout : public QLayout {
public:
  explicit TFlowLayout(QWidget *parent = nullptr, int spacing = 0);
  ~TFlowLayout() override;
  void addItem(QLayoutItem *item) override;
  int count() const override;
  QLayoutItem *itemAt(int index) const override;
  QLayoutItem *takeAt(int index) override;
  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect &rect) override;

private:
  int doLayout(const QRect &rect, bool testOnly) const;
  std::vector<QLayoutItem *> items_;
};

// The wrapping tab bar of one tab widget: a button per page with the page's tab text, hidden
// with its tab, checked while its page is current.
class TWrapTabBar : public QWidget {
  Q_OBJECT
public:
  explicit TWrapTabBar(QTabWidget *tabs, QWidget *parent = nullptr);
  // Takes the tab texts and visibility from the tab widget again.
  void Sync();
  QAbstractButton *Button(int index) const;

private:
  QTabWidget *tabs_;
  QButtonGroup *group_;
  std::vector<QAbstractButton *> buttons_;
};

// The tab widget under a wrapping tab bar, in one widget to place on a page; the bar follows
// page control and its sheets.
QWidget *WithWrappingTabs(QTabWidget *tabs, TPageControl &pages);
