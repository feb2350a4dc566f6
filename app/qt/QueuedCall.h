// A call that runs once, queued on the event loop, however often it is asked for before it runs:
// a control changed many times in one command (a cell per value, a line per file read) is shown
// once, after the burst, or while the command lets the window repaint.
#pragma once
#include <QObject>

#include <functional>
#include <utility>

class TQueuedCall {
public:
  // `context` runs the call and must not outlive this object: the object is a member or a child
  // of it.
  TQueuedCall(QObject *context, std::function<void()> call) : context_(context), call_(std::move(call)) {}
  TQueuedCall(const TQueuedCall &) = delete;
  TQueuedCall &operator=(const TQueuedCall &) = delete;
  void Ask() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(context_, [this] { pending_ = false; call_(); }, Qt::QueuedConnection);
  }

private:
  QObject *context_;
  std::function<void()> call_;
  bool pending_ = false;
};
