#include "app/qt/QtProgressView.h"

#include "app/qt/QtConvert.h"

#include <QApplication>
#include <QProgressDialog>

namespace {
// A command done sooner shows no dialog; the window repaints a few times a second, often
// enough to look alive and seldom enough to cost nothing beside the work.
constexpr qint64 kShowAfterMs = 300;
constexpr qint64 kRepaintEveryMs = 100;
} // namespace

TQtProgressView::TQtProgressView(QWidget *window) : window_(window) {}
TQtProgressView::~TQtProgressView() = default;

void TQtProgressView::Begin(const std::string &caption, int steps) {
  caption_ = QStr(caption);
  steps_ = steps;
  dialog_.reset();
  began_.start();
  painted_.start();
  // Work that tells no count tells few steps or none: it is shown at once.
  if (steps_ == 0) {
    ShowDialog();
    dialog_->setLabelText(caption_);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

void TQtProgressView::ShowDialog() {
  dialog_ = std::make_unique<QProgressDialog>(window_);
  dialog_->setWindowTitle(caption_);
  dialog_->setCancelButton(nullptr); // a command stopped half-way would leave half a result
  dialog_->setWindowModality(Qt::WindowModal);
  dialog_->setMinimumDuration(0);
  dialog_->setAutoClose(false);
  dialog_->setAutoReset(false);
  dialog_->setMinimumWidth(420);
  dialog_->setRange(0, steps_); // 0 .. 0: a busy bar while the number is not known
  dialog_->show();
}

void TQtProgressView::Step(int done, const std::string &item) {
  if (painted_.isValid() && painted_.elapsed() < kRepaintEveryMs) return;
  if (!dialog_ && began_.elapsed() >= kShowAfterMs) ShowDialog();
  if (dialog_) {
    if (steps_ > 0) dialog_->setValue(std::min(done, steps_));
    const QString counted = steps_ > 0 ? QString(" (%1/%2)").arg(done + 1).arg(steps_) : QString();
    dialog_->setLabelText(caption_ + counted + "\n" + QStr(item));
  }
  // Queued refreshes of the grids and memos run and the window paints; input waits.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  painted_.start();
}

void TQtProgressView::End() {
  dialog_.reset();
  painted_.invalidate();
}

void TQtProgressView::Pause() {
  // Shown again only when the work after the question takes long in its turn.
  dialog_.reset();
  began_.start();
  painted_.invalidate();
}
