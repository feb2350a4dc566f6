// Tabs in as many rows as they need.
#include "app/qt/WrapTabs.h"

#include "app/qt/Bindings.h"

#include <QButtonGroup>
#include <QEvent>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

// No margins; the spacing lies between items in a row and between rows.
TFlowLayout::TFlowLayout(QWidget *parent, int spacing) : QLayout(parent) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(spacing);
}

// The layout owns its items: takeAt(0) removes the first one each time until the list is empty,
// and each item is deleted.
TFlowLayout::~TFlowLayout() {
  while (QLayoutItem *item = takeAt(0)) delete item;
}

void TFlowLayout::addItem(QLayoutItem *item) { items_.push_back(item); }
int TFlowLayout::count() const { return static_cast<int>(items_.size()); }
QLayoutItem *TFlowLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? items_[static_cast<size_t>(index)] : nullptr;
}
QLayoutItem *TFlowLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem *item = items_[static_cast<size_t>(index)];
  items_.erase(items_.begin() + index);
  return item;
}

// Runs the placement without moving anything and returns the height the rows need at this width.
int TFlowLayout::heightForWidth(int width) const { return doLayout(QRect(0, 0, width, 0), true); }

QSize TFlowLayout::minimumSize() const {
  // As narrow as the widest single item: the rest wraps.
  QSize size;
  for (QLayoutItem *item : items_)
    if (!item->isEmpty()) size = size.expandedTo(item->minimumSize());
  return size;
}

// Puts all visible items in one row: each width plus one spacing, and the tallest height. Items 60
// and 80 wide with spacing 1 give 142.
QSize TFlowLayout::sizeHint() const {
  int width = 0, height = 0;
  for (QLayoutItem *item : items_) {
    if (item->isEmpty()) continue;
    width += item->sizeHint().width() + spacing();
    height = std::max(height, item->sizeHint().height());
  }
  return {width, height};
}

void TFlowLayout::setGeometry(const QRect &rect) {
  QLayout::setGeometry(rect);
  doLayout(rect, false);
}

// Places visible items left to right and returns the height from the rect's top to the bottom of
// the last row; with no visible items it returns 0.
int TFlowLayout::doLayout(const QRect &rect, bool testOnly) const {
  int x = rect.x(), y = rect.y(), lineHeight = 0;
  for (QLayoutItem *item : items_) {
    if (item->isEmpty()) continue;
    const QSize hint = item->sizeHint();
    // Wraps only when the row already holds an item, so an item wider than the rect takes a row of
    // its own. At width 100 with spacing 1, items 60 and 50 wide and 20 high go on two rows and
    // give a height of 41.
    if (x + hint.width() > rect.right() + 1 && lineHeight > 0) {
      x = rect.x();
      y += lineHeight + spacing();
      lineHeight = 0;
    }
    if (!testOnly) item->setGeometry(QRect(QPoint(x, y), hint));
    x += hint.width() + spacing();
    lineHeight = std::max(lineHeight, hint.height());
  }
  return y + lineHeight - rect.y();
}

// Buttons are made only for the tabs the widget has now, each with its tab's index as its id in
// the group.
TWrapTabBar::TWrapTabBar(QTabWidget *tabs, QWidget *parent) : QWidget(parent), tabs_(tabs), group_(new QButtonGroup(this)) {
  setObjectName(tabs->objectName() + "Tabs");
  auto *flow = new TFlowLayout(this, 1);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  // Height-for-width lets the parent layout give the bar more rows' height when it narrows.
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  for (int i = 0; i < tabs_->count(); ++i) {
    auto *b = new QToolButton(this);
    b->setCheckable(true);
    b->setAutoRaise(false);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    group_->addButton(b, i);
    flow->addWidget(b);
    buttons_.push_back(b);
  }
  // Tab-like: the current page's button stands out as the current tab does.
  setStyleSheet("QToolButton { padding: 3px 8px; border: 1px solid palette(mid); border-bottom: none;"
                " background: palette(button); }"
                "QToolButton:checked { background: palette(base); border-color: palette(dark); }");
  // A click makes that page current; currentChanged then runs Sync, which checks the button.
  connect(group_, &QButtonGroup::idClicked, tabs_, [this](int id) { tabs_->setCurrentIndex(id); });
  connect(tabs_, &QTabWidget::currentChanged, this, [this] { Sync(); });
  tabs_->tabBar()->hide();
  Sync();
}

QAbstractButton *TWrapTabBar::Button(int index) const {
  return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[static_cast<size_t>(index)] : nullptr;
}

// Copies each tab's text, visibility and current state to its button. updateGeometry follows
// because these change how many rows the bar needs.
void TWrapTabBar::Sync() {
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    QAbstractButton *b = buttons_[static_cast<size_t>(i)];
    b->setText(tabs_->tabText(i));
    b->setVisible(tabs_->isTabVisible(i));
    b->setChecked(i == tabs_->currentIndex());
  }
  updateGeometry();
}

// Puts the bar above the tab widget, which takes the stretch, and re-syncs the bar whenever the
// page control or any of its sheets notifies.
QWidget *WithWrappingTabs(QTabWidget *tabs, TPageControl &pages) {
  auto *box = new QWidget;
  auto *v = new QVBoxLayout(box);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  auto *bar = new TWrapTabBar(tabs, box);
  // The sheets' texts, tab visibility and the active page reach the tab widget first (it
  // subscribed first).
  FollowControl(bar, pages, [bar] { bar->Sync(); });
  for (TTabSheet *sheet : pages.Pages) FollowControl(bar, *sheet, [bar] { bar->Sync(); });
  v->addWidget(bar);
  v->addWidget(tabs, 1);
  return box;
}
