#include "app/qt/QtDialogService.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QStringList>

namespace {

// A question is answered with the normal pointer, though the command that asks runs busy; the
// busy pointer comes back with the answer.
class TNormalCursorWhileAsking {
public:
  TNormalCursorWhileAsking() {
    for (; QApplication::overrideCursor(); ++taken_) QApplication::restoreOverrideCursor();
  }
  ~TNormalCursorWhileAsking() {
    for (int i = 0; i < taken_; ++i) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  TNormalCursorWhileAsking(const TNormalCursorWhileAsking &) = delete;
  TNormalCursorWhileAsking &operator=(const TNormalCursorWhileAsking &) = delete;
private:
  int taken_ = 0;
};

std::string trim(const std::string &s) {
  const size_t b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const size_t e = s.find_last_not_of(" \t");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> split(const std::string &s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t p = s.find(sep, start);
    out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  return out;
}

// Drops a trailing "(*.ktr;*.hqc;)" from a description: Qt shows the real patterns there.
std::string withoutPatternList(std::string desc) {
  desc = trim(desc);
  if (desc.empty() || desc.back() != ')') return desc;
  const size_t open = desc.rfind('(');
  if (open == std::string::npos) return desc;
  const std::string inside = desc.substr(open + 1, desc.size() - open - 2);
  if (inside.find_first_of("*?") == std::string::npos) return desc; // "(Sverige)" is text
  return trim(desc.substr(0, open));
}

QString qs(const std::string &s) { return QString::fromStdString(s); }

const char *dialogTitle() { return "Ardolin"; }

} // namespace

std::vector<std::string> QtNameFilters(const std::string &filter) {
  std::vector<std::string> out;
  if (trim(filter).empty()) return out;
  const std::vector<std::string> parts = split(filter, '|');
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns;
    for (const std::string &raw : split(parts[i + 1], ';')) {
      std::string p = trim(raw);
      if (p.empty()) continue;
      if (p == "*.*") p = "*";
      if (!patterns.empty()) patterns += ' ';
      patterns += p;
    }
    if (patterns.empty()) continue;
    std::string desc = withoutPatternList(parts[i]);
    out.push_back(desc.empty() ? patterns + " (" + patterns + ")" : desc + " (" + patterns + ")");
  }
  return out;
}

std::string QtFileFilter(const std::string &filter) {
  std::string out;
  for (const std::string &f : QtNameFilters(filter)) {
    if (!out.empty()) out += ";;";
    out += f;
  }
  return out;
}

std::string QtSelectedNameFilter(const std::string &filter, int filterIndex) {
  const std::vector<std::string> filters = QtNameFilters(filter);
  if (filters.empty()) return {};
  if (filterIndex < 1 || static_cast<size_t>(filterIndex) > filters.size()) return filters.front();
  return filters[static_cast<size_t>(filterIndex) - 1];
}

std::string StartFolder(const std::string &initialDir) {
  if (!initialDir.empty()) {
    const QFileInfo info(qs(initialDir));
    if (info.isDir()) return info.absoluteFilePath().toStdString();
  }
  return QDir::homePath().toStdString();
}

TQtMessageBoxSetup QtMessageBoxSetup(TMsgDlgType type, TMsgButtons buttons) {
  TQtMessageBoxSetup s{QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::NoIcon};
  switch (buttons) {
  case TMsgButtons::OK: break;
  case TMsgButtons::YesNo:
    s = {QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes, QMessageBox::No, s.Icon};
    break;
  case TMsgButtons::YesNoCancel:
    s = {QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Cancel, s.Icon};
    break;
  case TMsgButtons::OKCancel:
    s = {QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, QMessageBox::Cancel, s.Icon};
    break;
  }
  switch (type) {
  case TMsgDlgType::mtWarning: s.Icon = QMessageBox::Warning; break;
  case TMsgDlgType::mtError: s.Icon = QMessageBox::Critical; break;
  case TMsgDlgType::mtInformation: s.Icon = QMessageBox::Information; break;
  case TMsgDlgType::mtConfirmation: s.Icon = QMessageBox::Question; break;
  case TMsgDlgType::mtCustom: s.Icon = QMessageBox::NoIcon; break;
  }
  return s;
}

int ModalResultOf(QMessageBox::StandardButton pressed, TMsgButtons buttons) {
  switch (pressed) {
  case QMessageBox::Ok: return mrOk;
  case QMessageBox::Yes: return mrYes;
  case QMessageBox::No: return mrNo;
  case QMessageBox::Cancel: return mrCancel;
  default: break;
  }
  // Closed some other way: the answer of the escape button.
  const QMessageBox::StandardButton esc = QtMessageBoxSetup(TMsgDlgType::mtCustom, buttons).Escape;
  return esc == QMessageBox::NoButton ? mrCancel : ModalResultOf(esc, buttons);
}

int TQtDialogService::MessageDlg(const std::string &text, TMsgDlgType type, TMsgButtons buttons) {
  TNormalCursorWhileAsking normal;
  const TQtMessageBoxSetup s = QtMessageBoxSetup(type, buttons);
  QMessageBox box(s.Icon, QString::fromLatin1(dialogTitle()), qs(text), s.Buttons, parent_);
  box.setDefaultButton(s.Default);
  box.setEscapeButton(s.Escape);
  box.exec();
  return ModalResultOf(box.standardButton(box.clickedButton()), buttons);
}

bool TQtDialogService::InputQuery(const std::string &caption, const std::string &prompt, std::string &value) {
  TNormalCursorWhileAsking normal;
  bool ok = false;
  const QString answer = QInputDialog::getText(parent_, qs(caption), qs(prompt), QLineEdit::Normal, qs(value), &ok);
  if (ok) value = answer.toStdString();
  return ok;
}

// Qt's own dialog is used so that the patterns match without regard to case everywhere
// ("*.ktr" also shows "A.KTR" written on Windows).
void PrepareFileDialog(QFileDialog &dlg, const TOpenDialogRequest &req, bool save) {
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setWindowTitle(qs(req.Title));
  dlg.setDirectory(qs(StartFolder(req.InitialDir)));
  const std::string filter = QtFileFilter(req.Filter);
  if (!filter.empty()) {
    dlg.setNameFilter(qs(filter));
    dlg.selectNameFilter(qs(QtSelectedNameFilter(req.Filter, req.FilterIndex)));
  }
  dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
  if (!req.DefaultExt.empty()) dlg.setDefaultSuffix(qs(req.DefaultExt));
  if (!req.FileName.empty()) dlg.selectFile(qs(req.FileName));
  if (save) {
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The save commands append to an existing database file as often as they create one.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, true);
  } else {
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    dlg.setFileMode(req.MultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  }
}

bool TQtDialogService::OpenDialog(const TOpenDialogRequest &req, std::vector<std::string> &files) {
  TNormalCursorWhileAsking normal;
  QFileDialog dlg(parent_);
  PrepareFileDialog(dlg, req, false);
  if (dlg.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dlg.selectedFiles();
  if (chosen.isEmpty()) return false;
  files.clear();
  for (const QString &f : chosen) files.push_back(QDir::toNativeSeparators(f).toStdString());
  return true;
}

bool TQtDialogService::SaveDialog(const TOpenDialogRequest &req, std::string &file) {
  TNormalCursorWhileAsking normal;
  QFileDialog dlg(parent_);
  PrepareFileDialog(dlg, req, true);
  if (dlg.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dlg.selectedFiles();
  if (chosen.isEmpty()) return false;
  file = QDir::toNativeSeparators(chosen.front()).toStdString();
  return true;
}
