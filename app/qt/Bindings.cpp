// Widgets bound two-way to the form model's controls.
#include "app/qt/Bindings.h"

#include "app/qt/QtConvert.h"
#include "app/qt/QueuedCall.h"
#include "core/Dates.h"
#include "core/Numbers.h"
#include "ui/DialogService.h"

#include <QAction>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Unsubscribes when its owner goes.
class TSubscription : public QObject {
public:
  TSubscription(QObject *owner, TControl &c, std::function<void()> f) : QObject(owner), c_(c) {
    id_ = c_.Subscribe(std::move(f));
  }
  ~TSubscription() override { c_.Unsubscribe(id_); }
private:
  TControl &c_;
  int id_ = 0;
};

// Runs `refresh` once after a burst of changes of its control, queued: a command that changes
// a control many times (a check list item per file read) pays for one refresh.
class TQueuedSubscription : public QObject {
public:
  TQueuedSubscription(QObject *owner, TControl &c, std::function<void()> refresh)
      : QObject(owner), c_(c), refresh_(this, std::move(refresh)) {
    id_ = c_.Subscribe([this] { refresh_.Ask(); });
  }
  ~TQueuedSubscription() override { c_.Unsubscribe(id_); }
  TQueuedSubscription(const TQueuedSubscription &) = delete;
  TQueuedSubscription &operator=(const TQueuedSubscription &) = delete;
private:
  TControl &c_;
  TQueuedCall refresh_;
  int id_ = 0;
};

// Follows a memo at the cost of what changed: the lines added since the last refresh are
// appended, and only a rewrite (emptied, a line changed, new text) sets the whole text again.
// A burst of changes (reading a file adds some 80 lines) is shown in one refresh, queued as the
// grids do, so a long command pays nothing per line. A memo on a page the user does not see
// in the shown window catches up when its page is shown: reading 2,000 files writes 170,000
// log lines, which nobody reads while they come.
class TMemoFollower : public QObject {
public:
  TMemoFollower(QPlainTextEdit *w, TMemo &c) : QObject(w), w_(w), c_(c) {
    Refresh();
    new TQueuedSubscription(this, c_, [this] { Refresh(); });
    w_->installEventFilter(this);
  }
  TMemoFollower(const TMemoFollower &) = delete;
  TMemoFollower &operator=(const TMemoFollower &) = delete;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override {
    if (watched == w_ && event->type() == QEvent::Show && stale_) Refresh();
    return QObject::eventFilter(watched, event);
  }

private:
  void Refresh() {
    ApplyCommonState(w_, c_);
    if (synced_ && !w_->isVisible() && w_->window()->isVisible()) {
      stale_ = true;
      return;
    }
    stale_ = false;
    const int count = c_.Count();
    if (!synced_ || c_.Rewrites() != rewrites_ || count < shown_) {
      w_->setPlainText(QStr(c_.Text()));
    } else if (count > shown_) {
      QString added;
      for (int i = shown_; i < count; ++i) {
        if (i > 0) added += QLatin1Char('\n');
        added += QStr(c_.Line(i));
      }
      QTextCursor end(w_->document());
      end.movePosition(QTextCursor::End);
      end.insertText(added);
    }
    synced_ = true;
    rewrites_ = c_.Rewrites();
    shown_ = count;
  }

  QPlainTextEdit *w_;
  TMemo &c_;
  bool synced_ = false, stale_ = false;
  unsigned rewrites_ = 0;
  int shown_ = 0;
};

QDate QDateOf(double d) {
  int y = 0, m = 0, day = 0;
  DecodeDate(d, y, m, day);
  return QDate(y, m, day);
}

} // namespace

void RunUserEvent(const std::function<void()> &event) {
  // A handler's failure is shown and the window goes on, as the original platform did with
  // an error that reached its message loop; Qt would end the program instead.
  try {
    event();
  } catch (const std::exception &e) {
    MessageDlg(e.what(), TMsgDlgType::mtError, TMsgButtons::OK);
  }
}

void FollowControl(QObject *owner, TControl &control, std::function<void()> refresh) {
  refresh();
  new TSubscription(owner, control, std::move(refresh));
}

void ApplyCommonState(QWidget *w, const TControl &c) {
  // A widget not yet placed in its parent is shown with it; showing it now would make it a
  // window of its own.
  if (!c.Visible()) w->hide();
  else if (w->isHidden() && w->parentWidget()) w->show();
  w->setEnabled(c.Enabled());
  w->setToolTip(QStr(c.Hint()));
}

QLabel *BindLabel(TLabel &c, QWidget *parent) {
  auto *w = new QLabel(parent);
  w->setObjectName(QStr(c.Name));
  FollowControl(w, c, [w, &c] {
    w->setText(QStr(c.Caption()));
    w->setStyleSheet(c.FontColor == clDefault ? QString() : QString("color: %1;").arg(QColorOf(c.FontColor).name()));
    ApplyCommonState(w, c);
  });
  return w;
}

QLabel *BindCaptionLabel(TControl &c, QWidget *parent) {
  auto *w = new QLabel(parent);
  w->setObjectName(QStr(c.Name));
  w->setWordWrap(true);
  FollowControl(w, c, [w, &c] {
    w->setText(QStr(c.Caption()));
    ApplyCommonState(w, c);
  });
  return w;
}

QGroupBox *BindGroupBox(TControl &c, QWidget *parent) {
  auto *w = new QGroupBox(parent);
  w->setObjectName(QStr(c.Name));
  FollowControl(w, c, [w, &c] {
    w->setTitle(QStr(c.Caption()));
    ApplyCommonState(w, c);
  });
  return w;
}

QCheckBox *BindCheckBox(TCheckBox &c, QWidget *parent) {
  auto *w = new QCheckBox(parent);
  w->setObjectName(QStr(c.Name));
  FollowControl(w, c, [w, &c] {
    QSignalBlocker block(w);
    w->setText(QStr(c.Caption()));
    w->setChecked(c.Checked());
    ApplyCommonState(w, c);
  });
  // The model flips its own state and runs the handler; the refresh then shows the result.
  QObject::connect(w, &QCheckBox::clicked, w, [&c] { RunUserEvent([&c] { c.UserClick(); }); });
  return w;
}

QRadioButton *BindRadioButton(TRadioButton &c, QWidget *parent) {
  auto *w = new QRadioButton(parent);
  w->setObjectName(QStr(c.Name));
  // The model keeps the group exclusive, and it may uncheck every button of it.
  w->setAutoExclusive(false);
  FollowControl(w, c, [w, &c] {
    QSignalBlocker block(w);
    w->setText(QStr(c.Caption()));
    w->setChecked(c.Checked());
    ApplyCommonState(w, c);
  });
  QObject::connect(w, &QRadioButton::clicked, w, [w, &c] {
    RunUserEvent([&c] { c.UserClick(); });
    QSignalBlocker block(w);
    w->setChecked(c.Checked());
  });
  return w;
}

void TDropDownComboBox::showPopup() {
  RunUserEvent([this] { c_.UserDropDown(); });
  QComboBox::showPopup();
}

QComboBox *BindComboBox(TComboBox &c, QWidget *parent) {
  auto *w = new TDropDownComboBox(c, parent);
  w->setObjectName(QStr(c.Name));
  FollowControl(w, c, [w, &c] {
    QSignalBlocker block(w);
    QStringList items;
    for (const std::string &s : c.Items()) items << QStr(s);
    bool same = w->count() == items.size();
    for (int i = 0; same && i < items.size(); ++i) same = w->itemText(i) == items[i];
    if (!same) {
      w->clear();
      w->addItems(items);
    }
    w->setCurrentIndex(c.ItemIndex());
    ApplyCommonState(w, c);
  });
  QObject::connect(w, &QComboBox::activated, w, [&c](int i) { RunUserEvent([&c, i] { c.UserSelect(i); }); });
  return w;
}

QLineEdit *BindEdit(TEdit &c, QWidget *parent) {
  auto *w = new QLineEdit(parent);
  w->setObjectName(QStr(c.Name));
  FollowControl(w, c, [w, &c] {
    QSignalBlocker block(w);
    if (w->text() != QStr(c.Text())) w->setText(QStr(c.Text()));
    ApplyCommonState(w, c);
  });
  QObject::connect(w, &QLineEdit::textEdited, w, [&c](const QString &t) { RunUserEvent([&c, &t] { c.UserSetText(StdStr(t)); }); });
  return w;
}

void TUpDownSpinBox::stepBy(int steps) {
  // The up-down decides range and step; the edit then shows its position.
  for (int i = 0; i < std::abs(steps); ++i) RunUserEvent([this, steps] { u_.UserClick(steps > 0 ? TUDBtnType::btNext : TUDBtnType::btPrev); });
}

QSpinBox *BindUpDown(TUpDown &u, TEdit &e, QWidget *parent) {
  auto *w = new TUpDownSpinBox(u, e, parent);
  w->setObjectName(QStr(u.Name));
  auto refresh = [w, &u, &e] {
    QSignalBlocker block(w);
    w->setRange(u.Min(), u.Max());
    w->setSingleStep(u.Increment());
    std::int32_t v = 0;
    if (TryStrToInt(e.Text(), v)) w->setValue(v);
    if (!(u.Visible() && e.Visible())) w->hide();
    else if (w->isHidden() && w->parentWidget()) w->show();
    w->setEnabled(u.Enabled() && e.Enabled());
  };
  FollowControl(w, u, refresh);
  FollowControl(w, e, refresh);
  // Typed numbers go into the edit, as typing into the edit of an up-down does.
  QObject::connect(w, &QSpinBox::valueChanged, w, [&e](int v) { RunUserEvent([&e, v] { e.UserSetText(IntToStr(v)); }); });
  return w;
}

QDateEdit *BindDatePicker(TDateTimePicker &c, QWidget *parent) {
  auto *w = new QDateEdit(parent);
  w->setObjectName(QStr(c.Name));
  w->setDisplayFormat("yyyy-MM-dd");
  w->setCalendarPopup(true);
  FollowControl(w, c, [w, &c] {
    QSignalBlocker block(w);
    w->setDate(QDateOf(c.Date()));
    ApplyCommonState(w, c);
  });
  QObject::connect(w, &QDateEdit::dateChanged, w, [&c](const QDate &d) {
    TDateTime t = 0;
    if (d.isValid() && TryEncodeDate(d.year(), d.month(), d.day(), t)) RunUserEvent([&c, t] { c.UserSetDate(t); });
  });
  return w;
}

QPlainTextEdit *BindMemo(TMemo &c, QWidget *parent) {
  auto *w = new QPlainTextEdit(parent);
  w->setObjectName(QStr(c.Name));
  w->setReadOnly(true);
  w->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  w->setUndoRedoEnabled(false); // read only: an undo history would only grow
  new TMemoFollower(w, c);
  return w;
}

QPushButton *BindButton(TButton &c, QWidget *parent) {
  auto *w = new QPushButton(parent);
  w->setObjectName(QStr(c.Name));
  FollowControl(w, c, [w, &c] {
    w->setText(QStr(c.Caption()));
    ApplyCommonState(w, c);
  });
  QObject::connect(w, &QPushButton::clicked, w, [&c] { RunUserEvent([&c] { c.Click(); }); });
  return w;
}

QListWidget *BindCheckList(TCheckListBox &c, QWidget *parent) {
  auto *w = new QListWidget(parent);
  w->setObjectName(QStr(c.Name));
  // Queued: opening files adds and ticks an item per file.
  auto refresh = [w, &c] {
    QSignalBlocker block(w);
    if (w->count() != c.Count()) {
      w->clear();
      for (int i = 0; i < c.Count(); ++i) w->addItem(QString());
    }
    for (int i = 0; i < c.Count(); ++i) {
      QListWidgetItem *item = w->item(i);
      item->setText(QStr(c.ItemText(i)));
      item->setToolTip(QStr(c.ItemHint(i))); // the narrow list cuts long file names; the hint names the whole path
      Qt::ItemFlags f = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
      if (c.ItemEnabled(i)) f |= Qt::ItemIsEnabled;
      item->setFlags(f);
      item->setCheckState(c.Checked(i) ? Qt::Checked : Qt::Unchecked);
    }
    w->setCurrentRow(c.ItemIndex());
    ApplyCommonState(w, c);
  };
  refresh();
  new TQueuedSubscription(w, c, refresh);
  QObject::connect(w, &QListWidget::itemChanged, w, [w, &c](QListWidgetItem *item) {
    const int i = w->row(item);
    if (i < 0) return;
    // The list flipped its box already; the model flips its own and runs the handler.
    if ((item->checkState() == Qt::Checked) != c.Checked(i)) RunUserEvent([&c, i] { c.UserToggle(i); });
  });
  return w;
}

QTabWidget *BindPageControl(TPageControl &c, const std::vector<std::pair<TTabSheet *, QWidget *>> &pages,
                            QWidget *parent) {
  auto *w = new QTabWidget(parent);
  w->setObjectName(QStr(c.Name));
  for (const auto &[sheet, page] : pages) {
    page->setObjectName(QStr(sheet->Name));
    const int index = w->addTab(page, QString());
    TTabSheet *s = sheet;
    FollowControl(page, *s, [w, index, s] {
      w->setTabText(index, QStr(s->Caption()));
      // Only a change: setting a hidden bar's tab to the visibility it has makes the bar forget
      // that the new text needs measuring, and the tab keeps the old text's width.
      if (w->isTabVisible(index) != s->TabVisible()) w->setTabVisible(index, s->TabVisible());
    });
  }
  FollowControl(w, c, [w, &c, pages] {
    QSignalBlocker block(w);
    for (std::size_t i = 0; i < pages.size(); ++i)
      if (pages[i].first == c.ActivePage()) w->setCurrentIndex(static_cast<int>(i));
    ApplyCommonState(w, c);
  });
  QObject::connect(w, &QTabWidget::currentChanged, w, [&c, pages](int i) {
    if (i >= 0 && static_cast<std::size_t>(i) < pages.size() && c.ActivePage() != pages[static_cast<std::size_t>(i)].first)
      c.SetActivePage(pages[static_cast<std::size_t>(i)].first);
  });
  return w;
}

QAction *BindAction(TMenuItem &c, QObject *parent, std::function<void()> onStart) {
  auto *a = new QAction(parent);
  a->setObjectName(QStr(c.Name));
  if (!c.ShortCut.empty()) a->setShortcut(QKeySequence(QStr(c.ShortCut)));
  FollowControl(a, c, [a, &c] {
    a->setText(QStr(c.Caption()));
    a->setEnabled(c.Enabled());
    a->setVisible(c.Visible());
    const QString hint = QStr(c.Hint());
    a->setToolTip(hint.isEmpty() ? QStr(c.Caption()) : hint);
  });
  QObject::connect(a, &QAction::triggered, a, [&c, onStart = std::move(onStart)] {
    if (onStart && c.Enabled()) onStart();
    RunUserEvent([&c] { c.Click(); });
  });
  return a;
}
