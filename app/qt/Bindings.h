// Widgets bound two-way to the form model's controls: each shows its control's state,
// follows its change notifications, and hands the user's actions to the control's User*
// methods (which run the form model's handlers). The widgets keep no state of their own.
// The form model must outlive the widgets.
#pragma once
#include "ui/Controls.h"

#include <QComboBox>
#include <QSpinBox>

class QAction;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

// Runs `refresh` now and after every change of `control` until `owner` goes.
void FollowControl(QObject *owner, TControl &control, std::function<void()> refresh);
// Runs a user's event on the form model; an error it raises is shown in a message box.
void RunUserEvent(const std::function<void()> &event);
// Visibility, enabled state and hint of a control on its widget.
void ApplyCommonState(QWidget *w, const TControl &c);

QLabel *BindLabel(TLabel &c, QWidget *parent = nullptr);
// A caption-only control (panel caption, group caption shown as a label).
QLabel *BindCaptionLabel(TControl &c, QWidget *parent = nullptr);
QGroupBox *BindGroupBox(TControl &c, QWidget *parent = nullptr);
QCheckBox *BindCheckBox(TCheckBox &c, QWidget *parent = nullptr);
QRadioButton *BindRadioButton(TRadioButton &c, QWidget *parent = nullptr);
QComboBox *BindComboBox(TComboBox &c, QWidget *parent = nullptr);
QLineEdit *BindEdit(TEdit &c, QWidget *parent = nullptr);
QSpinBox *BindUpDown(TUpDown &upDown, TEdit &edit, QWidget *parent = nullptr);
QDateEdit *BindDatePicker(TDateTimePicker &c, QWidget *parent = nullptr);
// Shows the memo's lines; changes arrive queued, after the command that made them (or while
// it lets the window repaint).
QPlainTextEdit *BindMemo(TMemo &c, QWidget *parent = nullptr);
QPushButton *BindButton(TButton &c, QWidget *parent = nullptr);
QListWidget *BindCheckList(TCheckListBox &c, QWidget *parent = nullptr);
// The pages are given as (sheet, page widget) in the page control's order.
QTabWidget *BindPageControl(TPageControl &c, const std::vector<std::pair<TTabSheet *, QWidget *>> &pages,
                            QWidget *parent = nullptr);
// A menu item or tool button as an action; its short cut goes on the action. `onStart`, when
// given, runs before each of the command's runs.
QAction *BindAction(TMenuItem &c, QObject *parent, std::function<void()> onStart = {});

// A combo box that tells the model when its list opens.
class TDropDownComboBox : public QComboBox {
  Q_OBJECT
public:
  explicit TDropDownComboBox(TComboBox &c, QWidget *parent = nullptr) : QComboBox(parent), c_(c) {}
  void showPopup() override;
private:
  TComboBox &c_;
};

// An edit with up-down buttons: each step is the user's click on the up-down.
class TUpDownSpinBox : public QSpinBox {
  Q_OBJECT
public:
  TUpDownSpinBox(TUpDown &u, TEdit &e, QWidget *parent = nullptr) : QSpinBox(parent), u_(u), e_(e) {}
  void stepBy(int steps) override;
private:
  TUpDown &u_;
  TEdit &e_;
};
