// The main window: menus, tool bar, selection panel, pages and status bar over the form model.
#include "app/qt/MainWindow.h"

#include "app/qt/AboutDialog.h"
#include "app/qt/Bindings.h"
#include "app/qt/ChartWidget.h"
#include "app/qt/GridView.h"
#include "app/qt/QtConvert.h"
#include "app/qt/QtLanguage.h"
#include "app/qt/WrapTabs.h"
#include "app/LanguageTexts.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QScrollBar>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QChart>
#include <QLegend>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QScreen>
#include <QTimer>
#include <QElapsedTimer>
#include <QWindow>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace {

// The least height of a chart that shares its page with a grid: title, axis labels and titles
// and a plot a forester can read.
constexpr int kMinChartHeight = 260;

// A row of controls that scrolls sideways in a narrow window instead of widening it.
QWidget *SideScrolling(QWidget *row) {
  auto *scroll = new QScrollArea;
  scroll->setObjectName(row->objectName() + "Scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(row);
  scroll->setWidgetResizable(true);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  const int rowHeight = std::max(row->minimumHeight(), row->minimumSizeHint().height());
  scroll->setFixedHeight(rowHeight + scroll->horizontalScrollBar()->sizeHint().height());
  return scroll;
}

QWidget *Page(QLayout *layout) {
  auto *w = new QWidget;
  w->setLayout(layout);
  return w;
}

// The selection panel's scroll area: as wide as the panel's controls want (up to a limit past
// which it scrolls sideways), so that no combo arrow, group border or check box is cut; it
// widens again when a language switch makes the texts longer.
class TPanelScrollArea : public QScrollArea {
public:
  static constexpr int kMaxWidth = 320;
  QSize sizeHint() const override { return {contentWidth(), QScrollArea::sizeHint().height()}; }
  QSize minimumSizeHint() const override { return {contentWidth(), 80}; }

protected:
  bool eventFilter(QObject *o, QEvent *e) override {
    if (o == widget() && e->type() == QEvent::LayoutRequest) updateGeometry();
    return QScrollArea::eventFilter(o, e);
  }

private:
  int contentWidth() const {
    const int content = widget() ? widget()->sizeHint().width() : 0;
    return std::min(kMaxWidth, content + verticalScrollBar()->sizeHint().width() + 2 * frameWidth());
  }
};

// The file list shows at least this many files without scrolling the panel.
constexpr int kMinListedFiles = 8;

// The height of a row of a check list: the check box or a line of text, whichever is higher.
int ListRowPixels(const QListWidget &list) {
  const int box = list.style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, &list);
  return std::max(box, list.fontMetrics().height()) + 2;
}

// The least size the design allows the window's contents.
constexpr QSize kLeastSize(1024, 700);

// Used before the window is shown, when the window system has not told the frame yet.
const QMargins kAssumedFrame(8, 32, 8, 8);
// How long a shown window waits for the window manager's frame.
constexpr qint64 kFrameWaitMs = 3000;

} // namespace

void SetAlarmSettingTabs(QPlainTextEdit *edit) {
  // The fixed settings are columns made with tabs, their headers set a tab further on than the
  // rows' values where a row name stands first. In a fixed-pitch font with tab stops eleven
  // characters apart every row name of the alarm levels ("Vol    (red)", twelve characters)
  // reaches past the first stop, every settings row name ("Length") and every header word but
  // "Outlier best fit" (which reaches past one stop, as its row's empty column expects) ends
  // before its next one, so each value stands under its header.
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  if (edit->font().pointSizeF() > 0) fixed.setPointSizeF(edit->font().pointSizeF());
  edit->setFont(fixed);
  edit->setTabStopDistance(11 * QFontMetricsF(fixed).horizontalAdvance(QLatin1Char(' ')));
}

QRect FitWindowRect(const QRect &wished, const QRect &available) {
  const QSize size = wished.size().boundedTo(available.size());
  const int x = std::clamp(wished.x(), available.left(), available.left() + available.width() - size.width());
  const int y = std::clamp(wished.y(), available.top(), available.top() + available.height() - size.height());
  return {QPoint(x, y), size};
}

QSize TMainWindow::MinimumWindowSize(const QRect &available, const QMargins &frame) {
  const QSize room(available.width() - frame.left() - frame.right(), available.height() - frame.top() - frame.bottom());
  return kLeastSize.boundedTo(room);
}

void TMainWindow::FitInto(const QRect &available, const QMargins &frame) {
  const QSize least = MinimumWindowSize(available, frame);
  setMinimumSize(least);
  // The design's client area lies under the menu bar.
  const QSize wishedInside(1192, 875 + menuBar()->sizeHint().height());
  QRect wished(QPoint(0, 0), wishedInside.grownBy(frame));
  wished.moveCenter(available.center());
  const QRect fitted = FitWindowRect(wished, available).marginsRemoved(frame);
  setGeometry(fitted);
  // A screen too small for the design's least size gets the whole of it (the fitted rectangle
  // is where the window goes when the user restores it).
  const bool tooSmall = least != kLeastSize;
  setWindowState(tooSmall ? windowState() | Qt::WindowMaximized : windowState() & ~Qt::WindowMaximized);
}

QMargins TMainWindow::FrameMargins() const {
  if (!isVisible() || !windowHandle()) return kAssumedFrame;
  return windowHandle()->frameMargins();
}

void TMainWindow::FitToScreen() {
  const QScreen *s = screen();
  if (!s) return;
  FitInto(s->availableGeometry(), FrameMargins());
}

void TMainWindow::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  if (fittedAfterShow_) return;
  fittedAfterShow_ = true;
  // The window manager puts its frame around the window a little after it is shown; only
  // then is the title bar's height known. Fit again once it is there (without a window
  // manager it never comes, and the window keeps the fit of the assumed frame). A window
  // the window manager maximized fills the screen already.
  auto *wait = new QTimer(this);
  wait->setInterval(20);
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  connect(wait, &QTimer::timeout, this, [this, wait, started] {
    const bool framed = !FrameMargins().isNull();
    if (!framed && started->elapsed() < kFrameWaitMs) return;
    wait->deleteLater();
    if (framed && !isMaximized()) FitToScreen();
    frameWaitOver_ = true;
  });
  wait->start();
}

void TMainWindow::ShowFeedback(const QString &text) { statusBar()->showMessage(text, 10000); }

void TMainWindow::addFeedback() {
  // A command with nothing to work on says so in the status bar.
  form_.OnFeedback = [this](TFeedback f) { ShowFeedback(QString::fromUtf8(FeedbackText(f, form_.SwedishLanguage))); };
}

TMainWindow::TMainWindow(TFormMain &form, QWidget *parent) : QMainWindow(parent), form_(form) {
  setObjectName("FormMain");
  FollowControl(this, form_.Form, [this] { setWindowTitle(QStr(form_.Form.Caption())); });

  buildMenus();
  buildToolBar();

  // The main pages, in tab order.
  auto *other = buildOtherPage();
  mainPages_ = BindPageControl(form_.PageControl2, {{&form_.TabSheet7, buildOverviewPage()},
                                                    {&form_.TabSheet8, buildAlarmPage()},
                                                    {&form_.TabSheet5, buildResultTotalPage()},
                                                    {&form_.TabSheet6, buildPerStemPage()},
                                                    {&form_.TabSheet4, other}});
  // The selection panel beside the pages; the user can widen it to read long file names.
  auto *split = new QSplitter(Qt::Horizontal);
  split->setObjectName("PanelSplitter");
  split->setChildrenCollapsible(false);
  split->addWidget(buildSelectionPanel());
  split->addWidget(mainPages_);
  split->setStretchFactor(0, 0);
  split->setStretchFactor(1, 1);
  auto *central = new QWidget;
  auto *layout = new QHBoxLayout(central);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(split);
  setCentralWidget(central);

  auto *status = new QLabel;
  status->setObjectName("StatusBar1");
  FollowControl(status, form_.StatusBar1, [status, this] { status->setText(QStr(form_.StatusBar1.SimpleText())); });
  statusBar()->addWidget(status, 1);

  // The About box shows over this window.
  form_.frmAboutBox.ShowModalHook = [this] {
    TAboutDialog dialog(form_.frmAboutBox, this);
    form_.frmAboutBox.CloseHook = [&dialog] { dialog.accept(); };
    dialog.exec();
    form_.frmAboutBox.CloseHook = nullptr;
  };

  // Qt's own dialog texts follow the language, which every language routine run shows in
  // the captions it writes.
  language_ = std::make_unique<TQtLanguage>();
  for (TControl *c : std::initializer_list<TControl *>{&form_.Language1, &form_.TabSheet4})
    FollowControl(this, *c, [this] {
      language_->SetSwedish(form_.SwedishLanguage);
      // The calendars of the date pickers name months and days in the language too.
      for (QDateEdit *d : findChildren<QDateEdit *>())
        if (QCalendarWidget *calendar = d->calendarWidget()) calendar->setLocale(QLocale());
    });
  addFeedback();

  FitToScreen();
}

TMainWindow::~TMainWindow() {
  form_.OnFeedback = nullptr;
  form_.frmAboutBox.ShowModalHook = nullptr;
  form_.frmAboutBox.CloseHook = nullptr;
}

void TMainWindow::closeEvent(QCloseEvent *event) {
  form_.FormClose();
  event->accept();
}

void TMainWindow::buildMenus() {
  for (const TMenuBarEntry &entry : form_.MenuBar()) {
    if (entry.Items.empty()) {
      menuBar()->addAction(commandAction(*entry.Item, this));
      continue;
    }
    auto *menu = new QMenu(this);
    menu->setObjectName(QStr(entry.Item->Name));
    TMenuItem *item = entry.Item;
    FollowControl(menu, *item, [menu, item] {
      menu->setTitle(QStr(item->Caption()));
      menu->setEnabled(item->Enabled());
      menu->menuAction()->setVisible(item->Visible());
    });
    for (TMenuItem *m : entry.Items) menu->addAction(commandAction(*m, menu));
    menuBar()->addMenu(menu);
  }
}

QAction *TMainWindow::commandAction(TMenuItem &item, QObject *parent) {
  // A passing message ("Printing was cancelled.") belongs to its command: a later one starts
  // without it. The form takes away its own passing text; the folder or database stays.
  return BindAction(item, parent, [this] { statusBar()->clearMessage(); });
}

void TMainWindow::buildToolBar() {
  auto *bar = addToolBar("ToolBar1");
  bar->setObjectName("ToolBar1");
  bar->setMovable(false);
  bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  bar->setFixedHeight(33);
  const std::pair<const TToolButton *, QStyle::StandardPixmap> icons[] = {
      {&form_.btnOpenFile, QStyle::SP_DialogOpenButton},
      {&form_.btnClearFiles, QStyle::SP_DialogDiscardButton},
      {&form_.btnGenerateReport, QStyle::SP_MediaPlay},
      {&form_.bttnMergeFiles, QStyle::SP_FileDialogNewFolder},
  };
  for (TToolButton *b : form_.ToolBar()) {
    if (!b) {
      bar->addSeparator();
      continue;
    }
    QAction *a = commandAction(*b, bar);
    for (const auto &[button, pixmap] : icons)
      if (button == b) a->setIcon(style()->standardIcon(pixmap));
    bar->addAction(a);
  }
}

QWidget *TMainWindow::buildSelectionPanel() {
  TFormMain &f = form_;
  auto *panel = new QWidget;
  panel->setObjectName("Panel1");
  auto *v = new QVBoxLayout(panel);
  v->setContentsMargins(2, 2, 2, 2);
  v->setSpacing(3);

  QGroupBox *selection = BindGroupBox(f.GroupBox2);
  auto *s = new QVBoxLayout(selection);
  s->setSpacing(2);
  s->setContentsMargins(4, 4, 4, 4);
  auto *dates = new QFormLayout;
  dates->setContentsMargins(0, 0, 0, 0);
  dates->addRow(BindLabel(f.lblBeginDate), BindDatePicker(f.DatePBegin));
  dates->addRow(BindLabel(f.lblEndDate), BindDatePicker(f.DatePEnd));
  // Captions beside their fields: the height saved goes to the file list below.
  // The fields take the panel's width beside their captions rather than their longest item's,
  // so that the panel keeps its width; an open list shows its items whole.
  const std::pair<TLabel *, TComboBox *> fields[] = {{&f.lblPeriod, &f.cmbPeriod}, {&f.Label6, &f.cmbDim},
                                                     {&f.Label7, &f.cmbSpcs},      {&f.Label8, &f.cmbStmType},
                                                     {&f.Label11, &f.CmbCtrlType}, {&f.lblOperator, &f.CmbOperator}};
  for (const auto &[label, combo] : fields) {
    QComboBox *box = BindComboBox(*combo);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    box->setMinimumContentsLength(12);
    dates->addRow(BindLabel(*label), box);
  }
  dates->setVerticalSpacing(2);
  s->addLayout(dates);
  for (TCheckBox *c : {&f.chbHarvVol, &f.chbTopButt, &f.chbOnlyM3Stems, &f.chbCalcMissingTopDiam})
    s->addWidget(BindCheckBox(*c));

  QGroupBox *bestFit = BindGroupBox(f.GroupBox1);
  auto *b = new QGridLayout(bestFit);
  b->setSpacing(1);
  b->setContentsMargins(4, 2, 4, 2);
  // Two by two: the two regressions beside the mean and the median.
  int at = 0;
  for (TRadioButton *r : {&f.rbtLinearLen, &f.rbtLinearOrigo, &f.rbtStepLen, &f.rbtSteplenMedian}) {
    b->addWidget(BindRadioButton(*r), at % 2, at / 2);
    ++at;
  }
  s->addWidget(bestFit);

  QGroupBox *logs = BindGroupBox(f.grpLogSelection);
  auto *g = new QGridLayout(logs);
  g->setContentsMargins(4, 2, 4, 2);
  g->setSpacing(2);
  // Each limit's caption beside its two edits.
  g->addWidget(BindLabel(f.lblLogD), 0, 0);
  g->addWidget(BindEdit(f.edtMinLogD), 0, 1);
  g->addWidget(new QLabel("-"), 0, 2);
  g->addWidget(BindEdit(f.edtMaxLogD), 0, 3);
  g->addWidget(BindLabel(f.lblLogNo), 1, 0);
  g->addWidget(BindEdit(f.edtMinLogNo), 1, 1);
  g->addWidget(new QLabel("-"), 1, 2);
  g->addWidget(BindEdit(f.edtMaxLogNo), 1, 3);
  s->addWidget(logs);
  s->addWidget(BindCheckBox(f.chbScale));
  v->addWidget(selection);

  v->addWidget(BindLabel(f.LblChkBxL));
  QListWidget *list = BindCheckList(f.chkBxLMachine);
  // Room for eight files at least; a longer list scrolls inside itself.
  list->setMinimumHeight(kMinListedFiles * ListRowPixels(*list) + 2 * list->frameWidth());
  // Long file names scroll sideways (and show whole as tool tips) instead of widening the panel.
  list->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
  list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list->setContextMenuPolicy(Qt::ActionsContextMenu);
  list->addAction(BindAction(f.Markera1, list));
  list->addAction(BindAction(f.Avmarkera1, list));
  v->addWidget(list, 1);
  QLabel *dev = BindLabel(f.Label4);
  QFont big = dev->font();
  big.setPixelSize(19);
  dev->setFont(big);
  v->addWidget(dev);

  auto *scroll = new TPanelScrollArea;
  scroll->setObjectName("Panel1Scroll");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(panel);
  scroll->setWidgetResizable(true);
  return scroll;
}

void TMainWindow::addCopyPopup(TGridView *grid) {
  // One "Copy" action serves every grid's popup; the popup copies the grid it was opened on.
  if (!copyAction_) copyAction_ = BindAction(form_.MenuItem1, this);
  grid->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(grid, &QWidget::customContextMenuRequested, grid, [this, grid](const QPoint &pos) {
    form_.PopMenuCopyComponent = &grid->GridModel()->Grid();
    QMenu menu(grid);
    menu.addAction(copyAction_);
    menu.exec(grid->viewport()->mapToGlobal(pos));
    form_.PopMenuCopyComponent = nullptr;
  });
}

QWidget *TMainWindow::buildOverviewPage() {
  TFormMain &f = form_;
  auto *split = new QSplitter(Qt::Vertical);
  for (TStringGrid *g : {&f.grdSummary, &f.grdAlarmId}) {
    auto *view = new TGridView(*g);
    addCopyPopup(view);
    split->addWidget(view);
  }
  split->addWidget(BindMemo(f.RichEdit1));
  split->setStretchFactor(0, 4);
  split->setStretchFactor(1, 2);
  split->setStretchFactor(2, 1);
  auto *l = new QVBoxLayout;
  l->addWidget(split);
  return Page(l);
}

QWidget *TMainWindow::buildAlarmPage() {
  TFormMain &f = form_;
  auto *grid = new TGridView(f.grdAlarm);
  addCopyPopup(grid);
  auto *bottom = new QSplitter(Qt::Horizontal);
  bottom->addWidget(new TChartWidget(f.Chart4));
  bottom->addWidget(BindMemo(f.RichEdit2));
  bottom->setStretchFactor(0, 3);
  bottom->setStretchFactor(1, 1);
  // The chart's twelve period labels need most of the width.
  bottom->setSizes({3000, 1000});
  auto *split = new QSplitter(Qt::Vertical);
  split->addWidget(grid);
  split->addWidget(bottom);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  auto *l = new QVBoxLayout;
  l->addWidget(split);
  return Page(l);
}

QWidget *TMainWindow::buildResultTotalPage() {
  TFormMain &f = form_;
  // Panel4: the totals and the regression line.
  auto *panel4 = new QWidget;
  panel4->setObjectName("Panel4");
  auto *p = new QHBoxLayout(panel4);
  p->setContentsMargins(0, 0, 0, 0);
  auto *result = new TGridView(f.grdResult);
  auto *result2b = new TGridView(f.grdResult2b);
  // Both grids show whole, "Totalt" included, their columns as wide as their texts; only a
  // window narrower than a laptop's scrolls the row of them sideways.
  for (TGridView *g : {result, result2b}) {
    g->SetFitToText(true);
    g->SetColumnGrips(false);
    g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto fitWidth = [g] { g->setMinimumWidth(g->horizontalHeader()->length() + 2 * g->frameWidth()); };
    fitWidth();
    connect(g->GridModel(), &TGridTableModel::LayoutMayHaveChanged, g, fitWidth);
  }
  addCopyPopup(result);
  addCopyPopup(result2b);
  // The regression line under the counts: beside them its text would run out of a laptop's window.
  auto *regr = new QVBoxLayout;
  regr->addWidget(result2b, 0, Qt::AlignTop);
  regr->addWidget(BindLabel(f.Label5));
  regr->addWidget(BindLabel(f.lblRegrLine));
  regr->addStretch(1);
  p->addWidget(result, 0);
  p->addLayout(regr, 0);
  p->addStretch(1);
  // Tall enough for the seven result rows, whatever the font.
  panel4->setMinimumHeight(result->verticalHeader()->length() + 2 * result->frameWidth() + 2);
  result2b->setFixedHeight(result2b->verticalHeader()->length() + 2 * result2b->frameWidth());

  // Deviation: Chart1 with the frequency bars on the right.
  auto *deviation = new QHBoxLayout;
  for (auto [chart, stretch] : {std::pair{&f.Chart1, 5}, std::pair{&f.Chart6, 2}}) {
    auto *w = new TChartWidget(*chart);
    deviation->addWidget(w, stretch);
    // A chart without alignment keeps the size it has when the window changes.
    TChart *c = chart;
    FollowControl(w, *c, [w, c] {
      if (c->Align() == TAlign::alNone) {
        if (w->minimumSize() != w->maximumSize() && w->isVisible()) w->setFixedSize(w->size());
      } else if (w->minimumSize() == w->maximumSize()) {
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
      }
    });
  }

  auto *frequency = new QVBoxLayout;
  frequency->addWidget(new TChartWidget(f.Chart2));

  // Stem profile.
  auto *panel5 = new QWidget;
  panel5->setObjectName("Panel5");
  auto *nav = new QGridLayout(panel5);
  nav->setContentsMargins(0, 0, 0, 0);
  nav->setHorizontalSpacing(6);
  int col = 0;
  for (TButton *bt : {&f.bttnBottom, &f.bttnDown, &f.bttnUp, &f.bttnTop}) {
    QPushButton *w = BindButton(*bt);
    w->setFixedWidth(32);
    nav->addWidget(w, 0, col++);
  }
  // "[3] av 11": the shown stem's number, then the count of the period.
  auto *counter = new QHBoxLayout;
  QLineEdit *stemNo = BindEdit(f.stamnrEdit);
  stemNo->setFixedWidth(70);
  counter->addWidget(stemNo);
  counter->addWidget(BindLabel(f.lblStmOf));
  counter->addWidget(BindLabel(f.stmNrLabel));
  counter->addStretch(1);
  nav->addLayout(counter, 0, col, 1, 2);
  col += 2;
  nav->addWidget(BindLabel(f.TradnrLabel), 0, col++);
  nav->addWidget(BindLabel(f.lblSampl), 1, 0, 1, 2);
  nav->addWidget(BindLabel(f.lblRandomBool), 1, 2);
  nav->addWidget(BindLabel(f.lblBark), 1, 3);
  nav->addWidget(BindLabel(f.lblBarkCode), 1, 4);
  nav->addWidget(BindLabel(f.lblSpp), 1, 5);
  nav->addWidget(BindLabel(f.lblSppId), 1, 6);
  nav->addWidget(BindLabel(f.lblStmDiagr1), 0, 8);
  nav->addWidget(BindLabel(f.lblStmDiagr1_2), 0, 9);
  nav->addWidget(BindLabel(f.lblStmDiagr2_3), 0, 10);
  nav->addWidget(BindLabel(f.lblStmDiagr1_3), 0, 11);
  nav->addWidget(BindLabel(f.lblStmDiagr1b), 1, 8);
  nav->addWidget(BindLabel(f.lblStmDiagr1_2b), 1, 9);
  nav->addWidget(BindLabel(f.lblStmDiagr2_3b), 1, 10);
  nav->addWidget(BindLabel(f.lblStmDiagr1_3b), 1, 11);
  // The exclusion box and the filter buttons on a row of their own, under the labels: at the
  // end of the rows above a narrow window would cut them off.
  nav->addWidget(BindCheckBox(f.chbExclStm), 2, 0, 1, 7);
  auto *filters = new QHBoxLayout;
  filters->addWidget(BindButton(f.bttnFilterStm));
  filters->addWidget(BindButton(f.bttnFilterAllStm));
  filters->addStretch(1);
  nav->addLayout(filters, 2, 8, 1, 4);
  nav->setColumnStretch(7, 1);
  auto *profile = new QVBoxLayout;
  profile->addWidget(SideScrolling(panel5));
  // Six series: their legend goes beside the plot, which keeps the page's height for the stem.
  auto *profileChart = new TChartWidget(f.Chart5);
  profileChart->Chart()->legend()->setAlignment(Qt::AlignRight);
  profile->addWidget(profileChart, 1);
  auto *logGrid = new TGridView(f.sgLogPerStem);
  logGrid->setFixedHeight(4 * 24 + 6 + TGridView::kGripHeight);
  profile->addWidget(logGrid);

  auto *ovality = new QVBoxLayout;
  ovality->addWidget(new TChartWidget(f.Chart7));

  // The chart keeps room for its axes however many stems the table lists.
  auto *topButt = new QSplitter(Qt::Vertical);
  auto *topButtChart = new TChartWidget(f.Chart1VolUb);
  topButtChart->setMinimumHeight(kMinChartHeight);
  topButt->addWidget(topButtChart);
  auto *topButtGrid = new TGridView(f.grdTopButtVol);
  addCopyPopup(topButtGrid);
  topButt->addWidget(topButtGrid);
  topButt->setChildrenCollapsible(false);
  topButt->setStretchFactor(0, 1);
  topButt->setStretchFactor(1, 1);
  auto *topButtLayout = new QVBoxLayout;
  topButtLayout->addWidget(topButt);

  QTabWidget *charts = BindPageControl(f.PageControl3, {{&f.TabSheet9, Page(deviation)},
                                                        {&f.TabSheet10, Page(frequency)},
                                                        {&f.TabSheet11, Page(profile)},
                                                        {&f.TabSheet14, Page(ovality)},
                                                        {&f.TabSheetTopButt, Page(topButtLayout)}});
  auto *l = new QVBoxLayout;
  l->addWidget(SideScrolling(panel4));
  l->addWidget(charts, 1);
  return Page(l);
}

QWidget *TMainWindow::buildPerStemPage() {
  TFormMain &f = form_;
  auto *boxes = new QHBoxLayout;
  boxes->addWidget(BindCheckBox(f.chbPerStam));
  boxes->addWidget(BindCheckBox(f.chbSaveDate));
  boxes->addStretch(1);
  auto *split = new QSplitter(Qt::Vertical);
  auto *grid = new TGridView(f.grdFileRes);
  // Names, dates and versions show whole, so that files and stems can be told apart; the grid
  // scrolls sideways to the figures after them.
  grid->SetFitToText(true);
  addCopyPopup(grid);
  split->addWidget(grid);
  // The chart keeps room for its axes however many rows the table has.
  auto *chart = new TChartWidget(f.Chart3);
  chart->setMinimumHeight(kMinChartHeight);
  split->addWidget(chart);
  split->setChildrenCollapsible(false);
  split->setStretchFactor(0, 1);
  split->setStretchFactor(1, 1);
  auto *l = new QVBoxLayout;
  l->addLayout(boxes);
  l->addWidget(split, 1);
  return Page(l);
}

QWidget *TMainWindow::buildSettingsPage() {
  TFormMain &f = form_;
  auto *page = new QWidget;
  auto *v = new QVBoxLayout(page);

  auto *dev = new QHBoxLayout;
  dev->addWidget(BindLabel(f.Label9));
  QSpinBox *devSpin = BindUpDown(f.UpDown2, f.edtDev);
  devSpin->setFixedWidth(70);
  dev->addWidget(devSpin);
  dev->addWidget(BindLabel(f.Label10));
  dev->addStretch(1);
  v->addLayout(dev);

  auto spinRow = [](QGridLayout *g, int row, QLabel *caption, QSpinBox *spin, QLabel *unit) {
    spin->setFixedWidth(70);
    g->addWidget(caption, row, 0);
    g->addWidget(spin, row, 1);
    g->addWidget(unit, row, 2);
  };
  auto *groups = new QHBoxLayout;
  QGroupBox *general = BindGroupBox(f.GroupBox5);
  auto *gg = new QGridLayout(general);
  spinRow(gg, 0, BindLabel(f.Label15), BindUpDown(f.UpDown5, f.edtOutlierTot), BindLabel(f.Label16));
  QPlainTextEdit *re3 = BindMemo(f.RichEdit3);
  re3->setMaximumHeight(60);
  gg->addWidget(re3, 1, 0, 1, 3);
  gg->setColumnStretch(3, 1);
  groups->addWidget(general, 1);

  QGroupBox *fit = BindGroupBox(f.GroupBox4);
  auto *fg = new QGridLayout(fit);
  spinRow(fg, 0, BindLabel(f.Label13), BindUpDown(f.UpDown4, f.edtOutlierInt), BindLabel(f.Label14));
  spinRow(fg, 1, BindLabel(f.Label1), BindUpDown(f.UpDown1, f.edtInterval), BindLabel(f.Label3));
  spinRow(fg, 2, BindLabel(f.Label12), BindUpDown(f.UpDown6, f.edtIntervalStart), BindLabel(f.Label17));
  QPlainTextEdit *re4 = BindMemo(f.RichEdit4);
  re4->setMaximumHeight(60);
  fg->addWidget(re4, 3, 0, 1, 3);
  fg->setColumnStretch(3, 1);
  groups->addWidget(fit, 1);
  v->addLayout(groups);

  auto *buttonRow = new QHBoxLayout;
  buttonRow->addWidget(BindButton(f.bttnDefaultSetting));
  buttonRow->addStretch(1);
  v->addLayout(buttonRow);
  for (TCheckBox *c : {&f.chbIgnoreZeroDiam, &f.chbIgnoreZeroCtrPos, &f.chbDiagrResize}) v->addWidget(BindCheckBox(*c));
  v->addWidget(BindLabel(f.lblAlarmSetting));
  QPlainTextEdit *alarmSettings = BindMemo(f.RichEditAlarmSetting);
  SetAlarmSettingTabs(alarmSettings);
  v->addWidget(alarmSettings, 1);
  // A small window scrolls the settings rather than cutting them.
  auto *scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(page);
  scroll->setWidgetResizable(true);
  return scroll;
}

QWidget *TMainWindow::buildOtherPage() {
  TFormMain &f = form_;
  auto grid = [this](TStringGrid &g) {
    auto *view = new TGridView(g);
    addCopyPopup(view);
    return view;
  };

  auto *files = new QVBoxLayout;
  files->addWidget(grid(f.grdKtrFile));

  auto *data = new QVBoxLayout;
  data->addWidget(BindLabel(f.lblDescr));
  TGridView *dataGrid = grid(f.grdData);
  dataGrid->SetPixelFont(12);
  data->addWidget(dataGrid, 1);
  data->addWidget(BindMemo(f.RichEditPrint));

  auto *log = new QVBoxLayout;
  log->addWidget(BindCaptionLabel(f.Panel6));
  // The log's tables are lines of tab-separated columns: wrapped, their columns would scramble.
  QPlainTextEdit *logMemo = BindMemo(f.MemoLog);
  logMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
  log->addWidget(logMemo, 1);

  auto *errors = new QVBoxLayout;
  errors->addWidget(BindLabel(f.Label2));
  errors->addWidget(BindMemo(f.MemoErrorLog), 1);
  errors->addWidget(BindLabel(f.Label22));
  errors->addWidget(grid(f.sgSDCErrorLog), 1);

  auto *bark = new QVBoxLayout;
  bark->addWidget(grid(f.grdBarkData));
  auto *classes = new QVBoxLayout;
  classes->addWidget(grid(f.grdDiameterClass));

  auto *revision = new QVBoxLayout;
  auto *updateRow = new QHBoxLayout;
  updateRow->addWidget(BindButton(f.Button1));
  updateRow->addStretch(1);
  revision->addLayout(updateRow);
  auto *revSplit = new QSplitter(Qt::Vertical);
  for (TStringGrid *g : {&f.sgRevStm, &f.sgRevLog, &f.sgRevDia}) {
    auto *view = new TGridView(*g);
    addCopyPopup(view);
    revSplit->addWidget(view);
  }
  revision->addWidget(revSplit, 1);

  auto *controls = new QVBoxLayout;
  controls->addWidget(BindLabel(f.lblCOntrolsCaliperTape));
  controls->addWidget(new TGridView(f.sgControlsCaliperTape), 1);
  auto *pair = new QHBoxLayout;
  auto *caliper = new QVBoxLayout;
  caliper->addWidget(BindLabel(f.lblCaliperControl));
  caliper->addWidget(new TGridView(f.sgCaliperControl));
  auto *tape = new QVBoxLayout;
  tape->addWidget(BindLabel(f.lblTapeControl));
  tape->addWidget(new TGridView(f.sgTapeControl));
  pair->addLayout(caliper);
  pair->addLayout(tape);
  controls->addLayout(pair, 1);

  auto *calibration = new QVBoxLayout;
  auto *calSplit = new QSplitter(Qt::Vertical);
  calSplit->addWidget(grid(f.sgDiamCalibration));
  calSplit->addWidget(grid(f.sgLengthCalibration));
  calibration->addWidget(calSplit);

  QTabWidget *pages = BindPageControl(f.PageControl1, {{&f.TabSheet1, Page(files)},
                                                       {&f.TabSheet2, Page(data)},
                                                       {&f.TabSheet13, Page(log)},
                                                       {&f.TabSheet3, buildSettingsPage()},
                                                       {&f.TabSheet12, Page(errors)},
                                                       {&f.TabSheetBark, Page(bark)},
                                                       {&f.TabSheet15, Page(classes)},
                                                       {&f.TabSheet16, Page(revision)},
                                                       {&f.TabSheet18, Page(controls)},
                                                       {&f.TabSheet17, Page(calibration)}});
  // Multi-line tabs, as designed: the tabs wrap to further rows in a narrow window.
  auto *l = new QVBoxLayout;
  l->addWidget(WithWrappingTabs(pages, f.PageControl1));
  return Page(l);
}
