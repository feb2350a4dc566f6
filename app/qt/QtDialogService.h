// The dialog service the window installs: message boxes, input boxes and file dialogs shown
// with Qt widgets. The filter and button conversions are plain functions so they can be
// tested without showing anything.
#pragma once
#include "ui/DialogService.h"

#include <QMessageBox>

#include <string>
#include <vector>

class QFileDialog;
class QFontMetrics;
class QRect;
class QSize;
class QString;
class QWidget;

class TQtDialogService : public IDialogService {
public:
  // Dialogs are modal over `parent` (may be nullptr, or set later with SetParent).
  explicit TQtDialogService(QWidget *parent = nullptr) : parent_(parent) {}
  void SetParent(QWidget *parent) { parent_ = parent; }

  int MessageDlg(const std::string &text, TMsgDlgType type, TMsgButtons buttons) override;
  bool InputQuery(const std::string &caption, const std::string &prompt, std::string &value) override;
  bool OpenDialog(const TOpenDialogRequest &req, std::vector<std::string> &files) override;
  bool SaveDialog(const TOpenDialogRequest &req, std::string &file) override;

private:
  QWidget *parent_;
};
using QtDialogService = TQtDialogService;

// "Desc|*.a;*.b|Other|*.c" as Qt name filters, one per pair: "Desc (*.a *.b)", "Other (*.c)".
// A pattern list in the description's own parentheses is replaced by the real one, "*.*"
// becomes "*" (files without a dot count too), a pair without patterns is dropped.
std::vector<std::string> QtNameFilters(const std::string &filter);
// The same joined with ";;", the form QFileDialog takes.
std::string QtFileFilter(const std::string &filter);
// The name filter that a 1-based filter index selects; the first for an index out of range,
// "" when there are none.
std::string QtSelectedNameFilter(const std::string &filter, int filterIndex);
// The start folder of a file dialog: the given folder when it exists, else the home folder
// (a stored "c:\" from the old program, a removed folder).
std::string StartFolder(const std::string &initialDir);

// The size of a file dialog in the detail view inside `available`: wide enough for a long
// harvester file name and its size, type and date. The name column's width for that name.
QSize FileDialogSize(const QRect &available, const QFontMetrics &fm);
int FileNameColumnWidth(const QFontMetrics &fm);
// The least width of an input box whose title bar shows `title` whole.
int InputBoxWidth(const QFontMetrics &fm, const QString &title);

// Sets a file dialog up for a request (title, start folder, filters and the selected one,
// default extension, proposed name, open or save mode); showing it is the caller's part.
void PrepareFileDialog(QFileDialog &dlg, const TOpenDialogRequest &req, bool save);

// The buttons, escape button and icon of a message box, and the answer a pressed button gives.
struct TQtMessageBoxSetup {
  QMessageBox::StandardButtons Buttons;
  QMessageBox::StandardButton Default;
  QMessageBox::StandardButton Escape;
  QMessageBox::Icon Icon;
};
TQtMessageBoxSetup QtMessageBoxSetup(TMsgDlgType type, TMsgButtons buttons);
int ModalResultOf(QMessageBox::StandardButton pressed, TMsgButtons buttons);
