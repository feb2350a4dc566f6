// Shows a long command's progress in a dialog over the window, with the file being worked on,
// and lets the window repaint while the command runs. The user's input waits until the command
// ends, as it always did: nothing can start a second command in the middle of one.
#pragma once
#include "ui/Progress.h"

#include <QElapsedTimer>
#include <QPointer>

#include <memory>

class QProgressDialog;
class QWidget;

class TQtProgressView : public TProgressView {
public:
  explicit TQtProgressView(QWidget *window);
  ~TQtProgressView() override;
  void Begin(const std::string &caption, int steps) override;
  void Step(int done, const std::string &item) override;
  void End() override;
  void Pause() override;

private:
  void ShowDialog();

  QPointer<QWidget> window_;
  std::unique_ptr<QProgressDialog> dialog_;
  QElapsedTimer began_, painted_;
  QString caption_;
  int steps_ = 0;
};
