// The Qt dialog service's conversions: file filters to Qt's form, the filter an index
// selects, start folders, and message box buttons and answers. No dialog is ever shown.
#include "app/qt/QtConvert.h"
#include "app/qt/QtDialogService.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QListView>

#include <gtest/gtest.h>

#include "support/QtTestApp.h"

namespace {

// Delimited filter of description and pattern pairs separated by '|', with patterns separated by
// ';'. There are four pairs, so filter indices 1 to 4 are valid here.
const std::string kOpenKtr =
    "Ktr-, hqc-files (*.ktr;*.hqc;)|*.ktr;*.hqc;*.hqccm|Ktr files (*.ktr)|*.ktr|Hqc files (*.hqc)|*.hqc|"
    "Alla filer (*.*)|*.*";

// The Excel file handed to the desktop as a URL keeps every byte of its name, a Latin-1 "ö" as
// well as a UTF-8 one.
TEST(QtPathTest, AFileHandedToTheDesktopKeepsItsName) {
  // 0xF6 alone is not valid UTF-8; the URL percent-encodes that raw byte as %F6 and the space as
  // %20 rather than dropping or replacing them.
  EXPECT_EQ(LocalFileUrl("/tmp/Sj\xf6" "berg 1.xlsx").toEncoded(), QByteArray("file:///tmp/Sj%F6berg%201.xlsx"));
  const QUrl utf8 = LocalFileUrl("/tmp/Sjöberg.xlsx");
  EXPECT_EQ(utf8.toLocalFile(), QString::fromUtf8("/tmp/Sjöberg.xlsx"));
  // Converting to the system form and back gives the same Qt path.
  EXPECT_EQ(QtPath(SystemPath(QString::fromUtf8("/tmp/Sjöberg"))), QString::fromUtf8("/tmp/Sjöberg"));
}

// Pairs are joined with ";;" and pattern separators become spaces. A pattern list in parentheses
// at the end of a description is replaced by the pair's own patterns (hence *.hqccm in the first
// case), "*.*" becomes "*", and other parenthesised text stays. An empty description takes its
// patterns as its name. Blank patterns and pairs without patterns are dropped, as is a trailing
// part with no pattern part after it.
TEST(QtFileFilterTest, ConvertsTheDelimitedFormToQtNameFilters) {
  struct Case { const char *name; std::string filter; std::string want; };
  const Case cases[] = {
      {"open ktr-files", kOpenKtr,
       "Ktr-, hqc-files (*.ktr *.hqc *.hqccm);;Ktr files (*.ktr);;Hqc files (*.hqc);;Alla filer (*)"},
      {"pattern without a dot", "Hqc-filer (*.hqc)|*hqc", "Hqc-filer (*hqc)"},
      {"one pair", "txt files (*.txt)|*.txt", "txt files (*.txt)"},
      {"description without patterns", "Databas|*.txt", "Databas (*.txt)"},
      {"text in parentheses is kept", "Filer (Sverige)|*.ktr", "Filer (Sverige) (*.ktr)"},
      {"blanks and empty patterns", " Ktr | *.ktr ; ;*.KTR ", "Ktr (*.ktr *.KTR)"},
      {"empty description", "|*.ktr", "*.ktr (*.ktr)"},
      {"pair without patterns dropped", "Nothing||Ktr|*.ktr", "Ktr (*.ktr)"},
      {"odd part dropped", "Ktr|*.ktr|Dangling", "Ktr (*.ktr)"},
      {"empty", "", ""},
      {"only separators", "|||", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(QtFileFilter(c.filter), c.want) << c.name;
}

// Indices count from 1; any index outside 1 to 4 (5, 0, -3) selects the first filter, and an empty
// filter selects nothing.
TEST(QtFileFilterTest, FilterIndexSelectsOneBased) {
  struct Case { int index; std::string want; };
  const Case cases[] = {
      {1, "Ktr-, hqc-files (*.ktr *.hqc *.hqccm)"},
      {2, "Ktr files (*.ktr)"},
      {4, "Alla filer (*)"},
      {5, "Ktr-, hqc-files (*.ktr *.hqc *.hqccm)"},
      {0, "Ktr-, hqc-files (*.ktr *.hqc *.hqccm)"},
      {-3, "Ktr-, hqc-files (*.ktr *.hqc *.hqccm)"},
  };
  for (const auto &c : cases) EXPECT_EQ(QtSelectedNameFilter(kOpenKtr, c.index), c.want) << c.index;
  EXPECT_EQ(QtSelectedNameFilter("", 1), "");
}

// An existing folder comes back as its absolute path; anything else, including an existing file,
// falls back to the home folder.
TEST(QtFileFilterTest, StartFolderFallsBackToHome) {
  testsupport::TempDir dir;
  testsupport::WriteFileBytes(dir.path() / "a.ktr", "x");
  const std::string home = QDir::homePath().toStdString();
  struct Case { const char *name; std::string dir; std::string want; };
  const Case cases[] = {
      {"existing folder", dir.path().string(), QDir(QString::fromStdString(dir.path().string())).absolutePath().toStdString()},
      {"old windows default", "c:\\", home},
      {"removed folder", (dir.path() / "gone").string(), home},
      {"a file, not a folder", (dir.path() / "a.ktr").string(), home},
      {"empty", "", home},
  };
  for (const auto &c : cases) EXPECT_EQ(StartFolder(c.dir), c.want) << c.name;
}

TEST(QtMessageBoxTest, ButtonsIconsAndAnswers) {
  struct Case {
    const char *name;
    TMsgDlgType type;
    TMsgButtons buttons;
    QMessageBox::StandardButtons wantButtons;
    QMessageBox::Icon wantIcon;
    int escapeAnswer;
  };
  const Case cases[] = {
      {"warning OK", TMsgDlgType::mtWarning, TMsgButtons::OK, QMessageBox::Ok, QMessageBox::Warning, mrOk},
      {"error OK", TMsgDlgType::mtError, TMsgButtons::OK, QMessageBox::Ok, QMessageBox::Critical, mrOk},
      {"information", TMsgDlgType::mtInformation, TMsgButtons::OK, QMessageBox::Ok, QMessageBox::Information, mrOk},
      {"question Yes/No", TMsgDlgType::mtConfirmation, TMsgButtons::YesNo, QMessageBox::Yes | QMessageBox::No,
       QMessageBox::Question, mrNo},
      {"Yes/No/Cancel", TMsgDlgType::mtConfirmation, TMsgButtons::YesNoCancel,
       QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Question, mrCancel},
      {"OK/Cancel", TMsgDlgType::mtWarning, TMsgButtons::OKCancel, QMessageBox::Ok | QMessageBox::Cancel,
       QMessageBox::Warning, mrCancel},
      {"custom (ShowMessage)", TMsgDlgType::mtCustom, TMsgButtons::OK, QMessageBox::Ok, QMessageBox::NoIcon, mrOk},
  };
  for (const auto &c : cases) {
    const TQtMessageBoxSetup s = QtMessageBoxSetup(c.type, c.buttons);
    EXPECT_EQ(s.Buttons, c.wantButtons) << c.name;
    EXPECT_EQ(s.Icon, c.wantIcon) << c.name;
    // The default button must be one of the buttons the box shows.
    EXPECT_TRUE(s.Buttons.testFlag(s.Default)) << c.name;
    // Closing the box without a button gives OK when OK is the only button, No for Yes/No, and
    // Cancel whenever Cancel is offered.
    EXPECT_EQ(ModalResultOf(QMessageBox::NoButton, c.buttons), c.escapeAnswer) << c.name << ": closed";
  }
  EXPECT_EQ(ModalResultOf(QMessageBox::Yes, TMsgButtons::YesNo), mrYes);
  EXPECT_EQ(ModalResultOf(QMessageBox::No, TMsgButtons::YesNo), mrNo);
  EXPECT_EQ(ModalResultOf(QMessageBox::Ok, TMsgButtons::OK), mrOk);
  EXPECT_EQ(ModalResultOf(QMessageBox::Cancel, TMsgButtons::OKCancel), mrCancel);
}

// The names the dialog lists in its current folder, once the background scan has settled
// (it has found something and stopped changing; every case here lists at least one file).
std::string VisibleNames(QFileDialog &dlg) {
  // Without a list view of that name, a marker string is returned, so the comparison fails showing
  // a readable value.
  auto *view = dlg.findChild<QListView *>("listView");
  if (!view) return "<no list view>";
  QElapsedTimer t;
  t.start();
  int stable = 0, last = -1;
  // Events are processed in 20 ms slices for up to 5 s. The count must match the previous reading
  // and be nonzero five times in a row. For example, readings 0, 0, 4, 4, 4, 4, 4, 4 give stable
  // 0, 0, 0, 1, 2, 3, 4, 5 and stop the loop.
  while (t.elapsed() < 5000 && stable < 5) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const int n = view->model()->rowCount(view->rootIndex());
    stable = (n == last && n > 0) ? stable + 1 : 0;
    last = n;
  }
  QStringList names;
  for (int r = 0; r < view->model()->rowCount(view->rootIndex()); ++r)
    names << view->model()->index(r, 0, view->rootIndex()).data().toString();
  // The default sort is case-sensitive, so "B.KTR" comes before "a.ktr", as in the expected
  // strings.
  names.sort();
  return names.join(u' ').toStdString();
}

// Qt must read our filters as intended, including names that differ only in case. Checked on
// dialogs that are set up but never shown.
TEST(QtFileDialogTest, PreparedDialogsListWhatTheFilterAdmits) {
  testsupport::EnsureQtApplication();
  testsupport::TempDir dir;
  // Only the "all files" filter admits e.txt and noext; B.KTR tests whether upper-case names match
  // lower-case patterns.
  for (const char *f : {"a.ktr", "B.KTR", "c.hqc", "d.hqccm", "e.txt", "noext"})
    testsupport::WriteFileBytes(dir.path() / f, "x");
  const QString folder = QDir(QString::fromStdString(dir.path().string())).absolutePath();

  struct Case { const char *name; int filterIndex; std::string want; };
  const Case cases[] = {
      {"ktr and hqc", 1, "B.KTR a.ktr c.hqc d.hqccm"},
      {"ktr only, any case", 2, "B.KTR a.ktr"},
      {"hqc only", 3, "c.hqc"},
      {"all files", 4, "B.KTR a.ktr c.hqc d.hqccm e.txt noext"},
  };
  for (const auto &c : cases) {
    TOpenDialogRequest req;
    req.Title = "Open ktr-files";
    req.Filter = kOpenKtr;
    req.FilterIndex = c.filterIndex;
    req.InitialDir = dir.path().string();
    req.MultiSelect = true;
    // A fresh dialog per case, so no folder or filter carries over from the previous case.
    QFileDialog dlg;
    // False prepares an open dialog; the last test passes true for a save dialog.
    PrepareFileDialog(dlg, req, false);
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Open ktr-files") << c.name;
    EXPECT_EQ(dlg.directory().absolutePath(), folder) << c.name;
    EXPECT_EQ(dlg.fileMode(), QFileDialog::ExistingFiles) << c.name;
    EXPECT_EQ(dlg.acceptMode(), QFileDialog::AcceptOpen) << c.name;
    EXPECT_EQ(VisibleNames(dlg), c.want) << c.name;
  }
}

// The dialog lists a harvester file's whole name and its date as the program writes dates, in
// either language.
TEST(QtFileDialogTest, PreparedDialogsShowWholeNamesAndDates) {
  testsupport::EnsureQtApplication();
  testsupport::TempDir dir;
  const char *name = "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr";
  testsupport::WriteFileBytes(dir.path() / name, "x");
  {
    QFile f(QString::fromStdString((dir.path() / name).string()));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // A fixed modification time gives the date column a known value. The file is closed when the
    // block ends, before the dialog reads the folder.
    ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2017, 5, 1), QTime(10, 30)), QFileDevice::FileModificationTime));
  }
  TOpenDialogRequest req;
  req.Filter = kOpenKtr;
  req.InitialDir = dir.path().string();
  QFileDialog dlg;
  PrepareFileDialog(dlg, req, false);
  ASSERT_EQ(VisibleNames(dlg), name);
  auto *view = dlg.findChild<QTreeView *>("treeView");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(dlg.viewMode(), QFileDialog::Detail) << "the dates show beside the names";
  // Column 3 of the dialog's file model holds the modification date.
  const QModelIndex date = view->model()->index(0, 3, view->rootIndex());
  EXPECT_EQ(date.data().toString().toStdString(), "2017-05-01 10:30");
  // 16 pixels allow for the icon beside the name, and 180 for the side bar.
  EXPECT_GT(view->header()->sectionSize(0), view->fontMetrics().horizontalAdvance(name) + 16)
      << "the name column holds the whole name beside its icon";
  EXPECT_GE(dlg.width(), view->header()->sectionSize(0) + 180) << "and the side bar beside it";
}

TEST(QtFileDialogTest, SingleOpenAndSaveModes) {
  testsupport::EnsureQtApplication();
  TOpenDialogRequest req;
  req.Filter = "txt files (*.txt)|*.txt";
  req.DefaultExt = "txt";
  // This start folder does not exist here, so both dialogs open in the home folder.
  req.InitialDir = "c:\\";
  {
    QFileDialog dlg;
    PrepareFileDialog(dlg, req, false);
    EXPECT_EQ(dlg.fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dlg.directory().absolutePath(), QDir::homePath());
  }
  {
    QFileDialog dlg;
    PrepareFileDialog(dlg, req, true);
    EXPECT_EQ(dlg.acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dlg.fileMode(), QFileDialog::AnyFile);
    EXPECT_TRUE(dlg.testOption(QFileDialog::DontConfirmOverwrite)) << "saving appends to existing files";
    EXPECT_EQ(dlg.defaultSuffix().toStdString(), "txt");
    // The filter holds a single pair, so it is the one selected.
    EXPECT_EQ(dlg.selectedNameFilter().toStdString(), "txt files (*.txt)");
  }
}

} // namespace
