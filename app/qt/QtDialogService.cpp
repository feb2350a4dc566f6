// The dialog service of the window: message boxes, input boxes and file dialogs shown by Qt.
#include "app/qt/QtDialogService.h"

#include "app/qt/QtConvert.h"

#include "ui/Progress.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QScreen>
#include <QSplitter>
#include <QStringList>
#include <QTreeView>

#include <algorithm>

namespace {

// A question is answered with the normal pointer, though the command that asks runs busy; the
// busy pointer comes back with the answer. No progress dialog of the command stands beside it.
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
  TProgressPause pause_;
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
    const QFileInfo info(QtPath(initialDir));
    if (info.isDir()) return SystemPath(info.absoluteFilePath());
  }
  return SystemPath(QDir::homePath());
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
  QInputDialog dlg(parent_);
  dlg.setWindowTitle(qs(caption));
  dlg.setLabelText(qs(prompt));
  dlg.setTextValue(qs(value));
  // The window manager cuts a title longer than the box: make the box as wide as its title
  // (title bars are often bold). The box is as wide as its edit field.
  QFont title = dlg.font();
  title.setBold(true);
  if (auto *field = dlg.findChild<QLineEdit *>())
    field->setMinimumWidth(InputBoxWidth(QFontMetrics(title), qs(caption)) - 24);
  if (dlg.exec() != QDialog::Accepted) return false;
  value = dlg.textValue().toStdString();
  return true;
}

namespace {

// The file list with its dates as the program writes dates, the same in both languages.
class TFileDates : public QIdentityProxyModel {
public:
  using QIdentityProxyModel::QIdentityProxyModel;
  QVariant data(const QModelIndex &index, int role) const override {
    if (index.column() == 3 && role == Qt::DisplayRole)
      if (auto *files = qobject_cast<QFileSystemModel *>(sourceModel()))
        return files->lastModified(mapToSource(index)).toString("yyyy-MM-dd HH:mm");
    return QIdentityProxyModel::data(index, role);
  }
};

constexpr int kSideBarWidth = 170;

// A harvester file's name as long as most are.
const char *const kLongFileName = "ktr_Komatsu931_MaxiXplorer_3_10_2_201705_Gallring.ktr";

int SizeColumnWidth(const QFontMetrics &fm) { return fm.horizontalAdvance("000.0 KiB") + 20; }
int TypeColumnWidth(const QFontMetrics &fm) { return fm.horizontalAdvance("vanligt textdokument") + 24; }
int DateColumnWidth(const QFontMetrics &fm) { return fm.horizontalAdvance("2026-12-31 23:59") + 24; }

} // namespace

int FileNameColumnWidth(const QFontMetrics &fm) {
  return fm.horizontalAdvance(QString::fromLatin1(kLongFileName)) + 40; // the file's icon and margins
}

QSize FileDialogSize(const QRect &available, const QFontMetrics &fm) {
  // The side bar, the name, size, type and date columns, and the frame.
  const int wished = kSideBarWidth + FileNameColumnWidth(fm) + SizeColumnWidth(fm) + TypeColumnWidth(fm) +
                     DateColumnWidth(fm) + 60;
  const QSize want(wished, 32 * fm.height());
  return want.boundedTo(available.size() - QSize(40, 60));
}

int InputBoxWidth(const QFontMetrics &fm, const QString &title) {
  // The title bar's buttons take about as much as six average characters.
  return fm.horizontalAdvance(title) + 6 * fm.averageCharWidth() + 80;
}

// Qt's own dialog is used so that the patterns match without regard to case everywhere
// ("*.ktr" also shows "A.KTR" written on Windows).
void PrepareFileDialog(QFileDialog &dlg, const TOpenDialogRequest &req, bool save) {
  dlg.setOption(QFileDialog::DontUseNativeDialog, true);
  dlg.setProxyModel(new TFileDates(&dlg));
  dlg.setWindowTitle(qs(req.Title));
  dlg.setDirectory(QtPath(StartFolder(req.InitialDir)));
  const std::string filter = QtFileFilter(req.Filter);
  if (!filter.empty()) {
    dlg.setNameFilter(qs(filter));
    dlg.selectNameFilter(qs(QtSelectedNameFilter(req.Filter, req.FilterIndex)));
  }
  dlg.setFilter(dlg.filter() & ~QDir::CaseSensitive);
  // With dates beside the names, and room for a harvester file's long name.
  dlg.setViewMode(QFileDialog::Detail);
  const QScreen *screen = dlg.parentWidget() ? dlg.parentWidget()->screen() : dlg.screen();
  const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1366, 728);
  const QFontMetrics fm = dlg.fontMetrics();
  dlg.resize(FileDialogSize(available, fm));
  if (auto *files = dlg.findChild<QTreeView *>("treeView")) {
    files->header()->resizeSection(0, FileNameColumnWidth(fm));
    files->header()->resizeSection(1, SizeColumnWidth(fm));
    files->header()->resizeSection(2, TypeColumnWidth(fm));
    files->header()->resizeSection(3, DateColumnWidth(fm));
  }
  // The side bar wide enough for a folder name such as "Skördardata".
  if (auto *split = dlg.findChild<QSplitter *>("splitter"))
    split->setSizes({kSideBarWidth, dlg.width() - kSideBarWidth});
  if (!req.DefaultExt.empty()) dlg.setDefaultSuffix(qs(req.DefaultExt));
  if (!req.FileName.empty()) dlg.selectFile(QtPath(req.FileName));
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
  for (const QString &f : chosen) files.push_back(SystemPath(QDir::toNativeSeparators(f)));
  return true;
}

bool TQtDialogService::SaveDialog(const TOpenDialogRequest &req, std::string &file) {
  TNormalCursorWhileAsking normal;
  QFileDialog dlg(parent_);
  PrepareFileDialog(dlg, req, true);
  if (dlg.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dlg.selectedFiles();
  if (chosen.isEmpty()) return false;
  file = SystemPath(QDir::toNativeSeparators(chosen.front()));
  return true;
}
