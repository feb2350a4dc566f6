// The About box shown as a modal dialog over its headless model.
#include "app/qt/AboutDialog.h"

#include "app/qt/Bindings.h"
#include "app/qt/QtConvert.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

// box_ is a reference to the model, so the model must outlive the dialog; the title follows the
// form's caption, set now and again on each change.
TAboutDialog::TAboutDialog(TfrmAboutBox &box, QWidget *parent) : QDialog(parent), box_(box) {
  setObjectName(QStr(box.Form.Name));
  setModal(true);
  FollowControl(this, box.Form, [this] { setWindowTitle(QStr(box_.Form.Caption())); });

  // The sunken panel holds the icon beside the bold name and version, with the date group beneath
  // them.
  auto *panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);
  auto *icon = new QLabel(panel);
  icon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
  // One bold 12-pixel font is shared by the name, version, date label and date.
  QFont bold;
  bold.setBold(true);
  bold.setPixelSize(12);
  QLabel *name = BindLabel(box.ProductName, panel);
  QLabel *version = BindLabel(box.Version, panel);
  name->setFont(bold);
  version->setFont(bold);
  QGroupBox *dateGroup = BindGroupBox(box.GroupBox4, panel);
  QLabel *label1 = BindLabel(box.Label1, dateGroup);
  QLabel *date = BindLabel(box.lblDate, dateGroup);
  label1->setFont(bold);
  date->setFont(bold);
  auto *dateLayout = new QHBoxLayout(dateGroup);
  dateLayout->addWidget(label1);
  dateLayout->addWidget(date, 1);
  auto *nameLayout = new QVBoxLayout;
  nameLayout->addWidget(name);
  nameLayout->addWidget(version);
  auto *top = new QHBoxLayout;
  top->addWidget(icon, 0, Qt::AlignTop);
  top->addLayout(nameLayout, 1);
  auto *panelLayout = new QVBoxLayout(panel);
  panelLayout->addLayout(top);
  panelLayout->addWidget(dateGroup);

  QPlainTextEdit *text = BindMemo(box.RichEdit1, this);
  // The text is bound read-only; the vertical scroll bar always shows and long lines scroll
  // sideways instead of wrapping.
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);

  QPushButton *ok = BindButton(box.Button1, this);
  // As the default button, OK takes Enter, and its click runs the model's button.
  ok->setDefault(true);
  ok->setAutoDefault(true);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(panel);
  // Only the text area stretches; the panel and the centred OK button keep their height.
  layout->addWidget(text, 1);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
  resize(396, 428);
}
