// The About box shown as a modal dialog over its headless model.
#pragma once
#include "app/About.h"

#include <QDialog>

class TAboutDialog : public QDialog {
  Q_OBJECT
public:
  explicit TAboutDialog(TfrmAboutBox &box, QWidget *parent = nullptr);

private:
  TfrmAboutBox &box_;
};
