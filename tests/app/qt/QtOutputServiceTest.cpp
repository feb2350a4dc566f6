// The copy and print commands through Qt: the clipboard holds the commands' exact text, a chart
// goes as PNG and SVG pictures, printouts land in PDF files with the expected text, job title,
// page count and orientation, and a read-only file is never printed over. PDF texts are read
// with pdftotext; without it those checks skip.
#include "app/FormMain.h"
#include "app/WindowTestSupport.h"
#include "app/qt/QtOutputService.h"
#include "app/ClipboardPrint.h"
#include "core/ReplaceFile.h"

#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include <sys/resource.h>

namespace fs = std::filesystem;

namespace {

// The output of a poppler tool on a file; empty when the tool is not installed.
std::string Poppler(const char *tool, const std::vector<QString> &args) {
  if (QStandardPaths::findExecutable(tool).isEmpty()) return {};
  QProcess p;
  QStringList list;
  for (const QString &a : args) list << a;
  p.start(tool, list);
  p.waitForFinished(30000);
  return p.readAllStandardOutput().toStdString();
}
bool HavePoppler() { return !QStandardPaths::findExecutable("pdftotext").isEmpty(); }

// Where the object `number` begins as the cross-reference table lists it (the one section Qt
// writes), when it is in use, of generation 0 and found there; npos otherwise.
std::size_t ObjectAt(const std::string &pdf, int number) {
  const std::size_t startxref = pdf.rfind("startxref");
  if (startxref == std::string::npos) return std::string::npos;
  std::istringstream trailer(pdf.substr(startxref + 9));
  std::size_t table = 0;
  if (!(trailer >> table) || table >= pdf.size() || pdf.compare(table, 4, "xref") != 0) return std::string::npos;
  std::istringstream entries(pdf.substr(table + 4));
  int first = 0, count = 0;
  if (!(entries >> first >> count) || number < first || number >= first + count) return std::string::npos;
  std::size_t offset = 0;
  int generation = 0;
  std::string kind;
  for (int i = first; i <= number; ++i)
    if (!(entries >> offset >> generation >> kind)) return std::string::npos;
  const std::string head = std::to_string(number) + " 0 obj";
  if (kind != "n" || generation != 0 || offset >= pdf.size() || pdf.compare(offset, head.size(), head) != 0)
    return std::string::npos;
  return offset;
}

// The first two objects a and a + 1 whose numbers have the same width, so that one header can
// take the other's number in place; 0 when the PDF has none.
int SameWidthPair(const std::string &pdf) {
  for (int a = 1; a < 1000; ++a)
    if (std::to_string(a).size() == std::to_string(a + 1).size() && ObjectAt(pdf, a) != std::string::npos &&
        ObjectAt(pdf, a + 1) != std::string::npos)
      return a;
  return 0;
}

// The PDF with object a's header overwritten by its neighbour's number ("7 0 obj" made "8 0 obj"):
// every offset and every "endobj" stays where it was.
std::string HeaderRenumbered(const std::string &pdf) {
  const int a = SameWidthPair(pdf);
  if (a == 0) return pdf;
  std::string damaged = pdf;
  const std::string number = std::to_string(a + 1);
  damaged.replace(ObjectAt(pdf, a), number.size(), number);
  return damaged;
}

// The PDF with the first bytes of object a + 1 written over the first bytes of object a, as many
// as stay short of both objects' "endobj": a piece written over another of the same size.
std::string PieceWrittenOver(const std::string &pdf) {
  const int a = SameWidthPair(pdf);
  if (a == 0) return pdf;
  const std::size_t to = ObjectAt(pdf, a), from = ObjectAt(pdf, a + 1);
  const std::size_t size = std::min(pdf.find("endobj", to) - to, pdf.find("endobj", from) - from) - 1;
  std::string damaged = pdf;
  damaged.replace(to, size, pdf, from, size);
  return damaged;
}

class QtOutputServiceTest : public FormTest {
protected:
  QtOutputServiceTest() : scope_(output) {
    TestApplication();
    ProgramStart(f);
    f.OutputClock = [] { return EncodeDate(2023, 4, 15) + EncodeTime(13, 5, 9, 0); };
    output.OnFeedback = [this](TFeedback fb) { feedback.push_back(fb); };
  }
  TFormMain f;
  TQtOutputService output;
  std::vector<TFeedback> feedback;
  testsupport::TempDir dir;

private:
  TOutputServiceScope scope_;
};

TEST_F(QtOutputServiceTest, TheClipboardHoldsTheExactText) {
  f.grdData.SetRowCount(3);
  f.grdData.SetColCount(2);
  f.grdData.SetCell(0, 2, "1");
  f.grdData.SetCell(1, 2, "Gran öst");
  f.CopyData.Click();
  // Headers from the language texts, then the one data row; CR alone ends each line.
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "StmNr\tM1 (maskin)\t\r1\tGran öst\t\r");
  EXPECT_EQ(feedback, std::vector<TFeedback>{TFeedback::Copied});
}

TEST_F(QtOutputServiceTest, AChartGoesAsPngAndSvg) {
  f.Chart1.Series(3)->AddXY(100, 2);
  f.Chart1.Series(3)->AddXY(200, -3);
  f.Chart1.SetTitleText("Differens: Maskin(1)-Förare(2), mm");
  f.CopyChartDiff.Click();
  const QMimeData *data = QApplication::clipboard()->mimeData();
  ASSERT_NE(data, nullptr);
  ASSERT_TRUE(data->hasFormat("image/png"));
  ASSERT_TRUE(data->hasFormat("image/svg+xml"));
  QImage png;
  ASSERT_TRUE(png.loadFromData(data->data("image/png"), "PNG"));
  EXPECT_EQ(png.size(), QSize(800, 500)) << "no window shows the chart: the usual size";
  // Not a blank picture: the title and points draw dark pixels.
  int dark = 0;
  for (int y = 0; y < png.height(); y += 2)
    for (int x = 0; x < png.width(); x += 2) dark += qGray(png.pixel(x, y)) < 100;
  EXPECT_GT(dark, 50);
  const QString svg = QString::fromUtf8(data->data("image/svg+xml"));
  EXPECT_TRUE(svg.contains("<svg")) << svg.left(200).toStdString();
  EXPECT_TRUE(svg.contains("Differens: Maskin(1)-Förare(2), mm"));
}

TEST_F(QtOutputServiceTest, ResultsPrintIntoAPdfWithTheirJobTitle) {
  if (!HavePoppler()) GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
  f.grdKtrFile.SetRowCount(3);
  f.grdKtrFile.SetCell(0, 1, "/d/a.ktr");
  f.grdKtrFile.SetCell(1, 1, "Komatsu 931");
  f.grdResult.SetCell(1, 0, "1.50");
  const fs::path pdf = dir.path() / "results.pdf";
  output.SetPdfFile(pdf.string());
  f.PrintResult1.Click();
  ASSERT_TRUE(fs::exists(pdf));
  const std::string text = Poppler("pdftotext", {"-layout", QString::fromStdString(pdf.string()), "-"});
  for (const char *line : {"Diameter pb", "Date: 2023-04-15 13:05:09", "/d/a.ktr", "Komatsu 931",
                           "Total medeldifferens", "1.50", "Gräns för bästa +/-4 mm intervall", "till"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  const std::string info = Poppler("pdfinfo", {QString::fromStdString(pdf.string())});
  EXPECT_NE(info.find("Ktr_Results"), std::string::npos) << info;
  EXPECT_EQ(feedback, std::vector<TFeedback>{TFeedback::Printed});
}

// "Data och resultat" holds the 56 columns of the data grid: printed on landscape pages in type
// no smaller than 7 points, the columns that do not fit going on over further pages, each of
// which repeats the stem numbers; every cell is printed as it stands.
TEST_F(QtOutputServiceTest, DataAndResultsPrintReadablyOverPagesThatRepeatTheStemNumbers) {
  const int cols = f.grdData.ColCount();
  ASSERT_GE(cols, 56);
  f.grdData.SetRowCount(4);
  for (int r = 1; r < 4; ++r)
    for (int c = 0; c < cols; ++c) f.grdData.SetCell(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
  const fs::path pdf = dir.path() / "data.pdf";
  output.SetPdfFile(pdf.string());
  f.PrintDataResults1.Click();
  ASSERT_TRUE(fs::exists(pdf));

  const TPrintedTextLayout &layout = output.LastTextLayout();
  EXPECT_GE(layout.PointSize, 7);
  ASSERT_GE(layout.Pages.size(), 2u);
  std::map<std::string, int> printed;
  for (std::size_t p = 0; p < layout.Pages.size(); ++p) {
    std::set<std::string> onPage;
    for (const TPrintedCell &cell : layout.Pages[p].Cells) {
      ++printed[cell.Text];
      onPage.insert(cell.Text);
    }
    // The data begin below the results; every page holds its stem numbers.
    for (const char *stem : {"StmNr", "r1c0", "r2c0", "r3c0"}) EXPECT_TRUE(onPage.count(stem)) << "page " << p << ": " << stem;
  }
  // Shortened headers may fall together ("Status (M1-M2)" and "Status" both print "Statu").
  std::map<std::string, int> headers;
  for (int c = 1; c < cols; ++c)
    if (!f.grdData.Cell(c, 0).empty()) ++headers[PrintedHeader(f.grdData.Cell(c, 0))];
  for (const auto &[header, count] : headers) EXPECT_EQ(printed[header], count) << header;
  EXPECT_EQ(printed["Statu"], 2) << "the shortened headers stay as they were built";
  for (int c = 1; c < cols; ++c)
    for (int r = 1; r < 4; ++r) EXPECT_EQ(printed["r" + std::to_string(r) + "c" + std::to_string(c)], 1) << r << "," << c;
  // The results' labels keep the blanks that pad them.
  for (const std::string line : {"Total medeldifferens", "Gräns för bästa +/-4 mm intervall"})
    EXPECT_TRUE(std::any_of(printed.begin(), printed.end(), [&](const auto &p) { return p.first.rfind(line, 0) == 0; }))
        << line;

  // The file holds those pages, wider than high, and the words are at least 7 points high.
  if (!HavePoppler()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  const std::string info = Poppler("pdfinfo", {QString::fromStdString(pdf.string())});
  EXPECT_NE(info.find("Pages:           " + std::to_string(layout.Pages.size()) + "\n"), std::string::npos) << info;
  double pageW = 0, pageH = 0;
  const size_t at = info.find("Page size:");
  ASSERT_NE(at, std::string::npos) << info;
  ASSERT_EQ(std::sscanf(info.c_str() + at + 10, "%lf x %lf", &pageW, &pageH), 2) << info;
  EXPECT_GT(pageW, pageH) << "landscape";
  const std::string boxes = Poppler("pdftotext", {"-bbox", QString::fromStdString(pdf.string()), "-"});
  int words = 0;
  for (size_t p = boxes.find("<word "); p != std::string::npos; p = boxes.find("<word ", p + 1)) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    ASSERT_EQ(std::sscanf(boxes.c_str() + p, "<word xMin=\"%lf\" yMin=\"%lf\" xMax=\"%lf\" yMax=\"%lf\"", &x0, &y0, &x1, &y1), 4);
    EXPECT_GE(y1 - y0, 7) << boxes.substr(p, 120);
    EXPECT_LE(x1, pageW) << boxes.substr(p, 120);
    ++words;
  }
  EXPECT_GT(words, 3 * cols);
}

// A printout into a file goes through the one way of replacing a file: a read-only target is
// refused with the message every writer gives, before anything is printed; a writable one is
// replaced whole, with nothing left beside it.
TEST_F(QtOutputServiceTest, APrintoutIntoAReadOnlyFileIsRefused) {
  for (const bool swedish : {true, false}) {
    f.SwedishLanguage = swedish;
    for (TMenuItem TFormMain::*item : {&TFormMain::PrintResult1, &TFormMain::PrintCharts, &TFormMain::PrintDataResults1}) {
      const std::string command = (f.*item).Name;
      const fs::path pdf = dir.path() / (command + ".pdf");
      testsupport::WriteFileBytes(pdf, "kept");
      fs::permissions(pdf, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
      std::string expected;
      try {
        TReplaceFile probe(pdf.string());
      } catch (const EReplaceFileError &e) {
        expected = e.Message(swedish);
      }
      ASSERT_FALSE(expected.empty());
      dialogs.Shown.clear();
      feedback.clear();
      output.SetPdfFile(pdf.string());
      (f.*item).Click();
      EXPECT_EQ(testsupport::ReadFileBytes(pdf), "kept") << command;
      EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{expected}) << command;
      EXPECT_TRUE(feedback.empty()) << command;
      fs::remove(pdf);
    }
  }
  const fs::path pdf = dir.path() / "results.pdf";
  testsupport::WriteFileBytes(pdf, "old");
  output.SetPdfFile(pdf.string());
  f.PrintResult1.Click();
  EXPECT_EQ(testsupport::ReadFileBytes(pdf).substr(0, 5), "%PDF-");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1) << "no temporary file left";
}

// A printout the system stopped half-way (here the limit on a file's size, as a full disk does)
// never takes the place of the earlier file, and no half file is left where there was none; the
// user is told in the user's language that it was not written and why, and that the earlier file
// is unchanged or that no file was written.
TEST_F(QtOutputServiceTest, APrintoutNotWrittenWholeLeavesTheEarlierFileAndSaysWhy) {
  const std::string reason = std::strerror(EFBIG);
  for (const bool swedish : {true, false}) {
    f.SwedishLanguage = swedish;
    for (TMenuItem TFormMain::*item : {&TFormMain::PrintResult1, &TFormMain::PrintCharts, &TFormMain::PrintDataResults1}) {
      for (const bool earlier : {true, false}) {
        const std::string command = (f.*item).Name;
        const fs::path pdf = dir.path() / (command + ".pdf");
        if (earlier) testsupport::WriteFileBytes(pdf, "the earlier printout");
        dialogs.Shown.clear();
        feedback.clear();
        output.SetPdfFile(pdf.string());
        testsupport::WithFileSizeLimit(4096, [&] {
          (f.*item).Click();
        });
        const std::string left = earlier ? (swedish ? "; filen är oförändrad" : "; the file is unchanged")
                                         : (swedish ? "; ingen fil skrevs" : "; no file was written");
        const std::string expected =
            swedish ? pdf.string() + ": utskriften skrevs inte hel (" + reason + ")" + left
                    : pdf.string() + ": the printout was not written whole (" + reason + ")" + left;
        EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{expected}) << command;
        EXPECT_TRUE(feedback.empty()) << command;
        if (earlier)
          EXPECT_EQ(testsupport::ReadFileBytes(pdf), "the earlier printout") << command;
        else
          EXPECT_FALSE(fs::exists(pdf)) << command;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), earlier ? 1 : 0)
            << command << ": no temporary file left";
        fs::remove(pdf);
      }
    }
  }
}

// A printout whose PDF lost a few hundred bytes in the middle, its start and its end mark whole,
// or was damaged in place with its length unchanged, is not taken for whole: the earlier file
// stays and the user is told, in the user's language. The same printout left whole replaces the
// earlier file.
TEST_F(QtOutputServiceTest, APrintoutThatLostAPieceOrWasDamagedInPlaceLeavesTheEarlierFileAndSaysSo) {
  const fs::path pdf = dir.path() / "results.pdf";
  struct Damage {
    const char *name;
    std::function<std::string(const std::string &)> apply;
    bool sameLength;
  } damages[] = {
      {"a piece lost in the middle",
       [](const std::string &w) { return w.substr(0, w.size() / 2) + w.substr(w.size() / 2 + 300); }, false},
      {"an object's header renumbered", HeaderRenumbered, true},
      {"one object's start written over another's", PieceWrittenOver, true},
  };
  for (const Damage &damage : damages) {
    for (const bool swedish : {true, false}) {
      f.SwedishLanguage = swedish;
      for (TMenuItem TFormMain::*item : {&TFormMain::PrintResult1, &TFormMain::PrintCharts}) {
        const std::string command = (f.*item).Name + std::string(", ") + damage.name;
        testsupport::WriteFileBytes(pdf, "the earlier printout");
        std::string written;
        output.OnPrinterDone = [&](const std::string &path) {
          written = testsupport::ReadFileBytes(path);
          ASSERT_GT(written.size(), 2000u);
          const std::string damaged = damage.apply(written);
          ASSERT_NE(damaged, written) << command;
          if (damage.sameLength) {
            ASSERT_EQ(damaged.size(), written.size()) << command;
          }
          testsupport::WriteFileBytes(path, damaged);
        };
        dialogs.Shown.clear();
        feedback.clear();
        output.SetPdfFile(pdf.string());
        (f.*item).Click();
        ASSERT_EQ(written.substr(0, 5), "%PDF-") << command;
        EXPECT_EQ(testsupport::ReadFileBytes(pdf), "the earlier printout") << command;
        EXPECT_EQ(dialogs.MessageTexts(),
                  std::vector<std::string>{swedish ? pdf.string() + ": utskriften skrevs inte hel; filen är oförändrad"
                                                   : pdf.string() +
                                                         ": the printout was not written whole; the file is unchanged"})
            << command;
        EXPECT_TRUE(feedback.empty()) << command;
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 1)
            << command << ": no temporary file left";

        output.OnPrinterDone = [&](const std::string &path) { written = testsupport::ReadFileBytes(path); };
        dialogs.Shown.clear();
        (f.*item).Click();
        EXPECT_TRUE(dialogs.MessageTexts().empty()) << command << ": " << dialogs.MessageTexts().front();
        EXPECT_EQ(testsupport::ReadFileBytes(pdf), written) << command << ": the whole printout took its place";
        EXPECT_EQ(feedback, std::vector<TFeedback>{TFeedback::Printed}) << command;
      }
    }
  }
}

// A printout never goes into one of the files open, whatever name reaches it: the file itself,
// another spelling of its path, a link to it or another hard link of it.
TEST_F(QtOutputServiceTest, APrintoutIntoAFileOpenIsRefused) {
  const fs::path in = dir.path() / "in.ktr";
  fs::copy_file((testsupport::FixturesDir() / ".." / ".." / "fixtures" / "operators.ktr").lexically_normal(), in);
  const std::string bytes = testsupport::ReadFileBytes(in);
  fs::create_symlink(in, dir.path() / "link.pdf");
  fs::create_hard_link(in, dir.path() / "hard.pdf");
  dialogs.OpenAnswers.push_back({in.string()});
  ASSERT_TRUE(f.PressShortCut("F4"));
  ASSERT_EQ(f.MainKtrFun.HighFile(), 1);
  const std::string names[] = {in.string(), (dir.path() / "." / "in.ktr").string(), (dir.path() / "link.pdf").string(),
                               (dir.path() / "hard.pdf").string()};
  for (const bool swedish : {true, false}) {
    f.SwedishLanguage = swedish;
    for (TMenuItem TFormMain::*item : {&TFormMain::PrintResult1, &TFormMain::PrintCharts, &TFormMain::PrintDataResults1})
      for (const std::string &name : names) {
        dialogs.Shown.clear();
        feedback.clear();
        output.SetPdfFile(name);
        (f.*item).Click();
        const std::string expected =
            swedish ? name + ": filen är en av de öppna filerna och skrivs inte över; inget skrevs"
                    : name + ": the file is one of the files open and is not written over; nothing was written";
        EXPECT_EQ(dialogs.MessageTexts(), std::vector<std::string>{expected}) << (f.*item).Name << " " << name;
        EXPECT_TRUE(feedback.empty());
        EXPECT_EQ(testsupport::ReadFileBytes(in), bytes) << (f.*item).Name << " " << name;
        EXPECT_TRUE(fs::is_symlink(dir.path() / "link.pdf"));
      }
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator{}), 3) << "nothing left beside";
}

// Data too many for one page: every page of the data, those where the rows go on and those where
// the columns go on, begins with the header row, shortened as printed, above its own columns.
TEST_F(QtOutputServiceTest, EveryPageOfTheDataBeginsWithTheHeaderRow) {
  const int cols = f.grdData.ColCount(), rows = 120;
  f.grdData.SetRowCount(rows + 1);
  for (int r = 1; r <= rows; ++r)
    for (int c = 0; c < cols; ++c) f.grdData.SetCell(c, r, "r" + std::to_string(r) + "c" + std::to_string(c));
  output.SetPdfFile((dir.path() / "data.pdf").string());
  f.PrintDataResults1.Click();
  const TPrintedTextLayout &layout = output.LastTextLayout();
  ASSERT_GE(layout.Pages.size(), 4u);
  int pagesWithRows = 0;
  for (std::size_t p = 0; p < layout.Pages.size(); ++p) {
    const std::vector<TPrintedCell> &cells = layout.Pages[p].Cells;
    const auto stmNr = std::find_if(cells.begin(), cells.end(), [](const TPrintedCell &c) { return c.Text == "StmNr"; });
    ASSERT_NE(stmNr, cells.end()) << "page " << p + 1 << " has no header row";
    EXPECT_EQ(std::count_if(cells.begin(), cells.end(), [](const TPrintedCell &c) { return c.Text == "StmNr"; }), 1)
        << "page " << p + 1;
    bool anyRow = false;
    for (const TPrintedCell &cell : cells) {
      int r = 0, c = 0;
      if (std::sscanf(cell.Text.c_str(), "r%dc%d", &r, &c) != 2 || c == 0) continue;
      anyRow = true;
      EXPECT_GT(cell.Baseline, stmNr->Baseline) << "page " << p + 1 << ": " << cell.Text;
      const std::string header = PrintedHeader(f.grdData.Cell(c, 0));
      if (header.empty()) continue;
      EXPECT_TRUE(std::any_of(cells.begin(), cells.end(),
                              [&](const TPrintedCell &h) {
                                return h.Text == header && h.X == cell.X && h.Baseline == stmNr->Baseline;
                              }))
          << "page " << p + 1 << ": no header " << header << " above " << cell.Text;
    }
    pagesWithRows += anyRow;
  }
  EXPECT_EQ(pagesWithRows, static_cast<int>(layout.Pages.size())) << "no page holds a header alone";
}

// What the printer left is taken for a whole PDF only with its header, its end mark, its
// cross-reference table where the trailer says, and every object where the table says.
TEST_F(QtOutputServiceTest, OnlyAWholePdfIsTakenForOne) {
  const fs::path pdf = dir.path() / "whole.pdf";
  output.SetPdfFile(pdf.string());
  f.PrintResult1.Click();
  const std::string whole = testsupport::ReadFileBytes(pdf);
  ASSERT_TRUE(IsWholePdf(pdf.string()));
  ASSERT_GT(whole.size(), 2000u);
  ASSERT_NE(SameWidthPair(whole), 0) << "no two objects to damage in place";
  const std::string renumbered = HeaderRenumbered(whole), overwritten = PieceWrittenOver(whole);
  for (const std::string *damaged : {&renumbered, &overwritten}) {
    ASSERT_EQ(damaged->size(), whole.size());
    ASSERT_NE(*damaged, whole);
  }
  struct Case {
    const char *name;
    std::string bytes;
  };
  const Case cases[] = {
      {"cut in the middle", whole.substr(0, whole.size() / 2)},
      {"without its end mark", whole.substr(0, whole.size() - 7)},
      {"a piece lost before the end", whole.substr(0, 600) + whole.substr(1600)},
      // The table is where the trailer says, the objects between are not where the table says.
      {"a piece lost and another written twice", whole.substr(0, 600) + whole.substr(900, 1000) + whole.substr(1600)},
      {"an object's end lost", whole.substr(0, whole.find("endobj", 1000)) + std::string(6, ' ') +
                                   whole.substr(whole.find("endobj", 1000) + 6)},
      {"not a PDF", "%!PS-Adobe" + whole.substr(10)},
      {"empty", ""},
      // Damaged in place, the length and every offset unchanged: only the objects' own numbers tell.
      {"an object's header renumbered", renumbered},
      {"one object's start written over another's", overwritten},
  };
  for (const Case &c : cases) {
    const fs::path part = dir.path() / "part.pdf";
    testsupport::WriteFileBytes(part, c.bytes);
    EXPECT_FALSE(IsWholePdf(part.string())) << c.name;
  }
  EXPECT_FALSE(IsWholePdf((dir.path() / "none.pdf").string()));
}

TEST_F(QtOutputServiceTest, ChartsPrintOnePerLandscapePage) {
  if (!HavePoppler()) GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
  const fs::path pdf = dir.path() / "charts.pdf";
  output.SetPdfFile(pdf.string());
  f.PrintCharts.Click();
  const std::string info = Poppler("pdfinfo", {QString::fromStdString(pdf.string())});
  EXPECT_NE(info.find("Pages:           6"), std::string::npos) << info;
  // Wider than high on every page.
  // "Page    1 size: 841.89 x 595.276 pts (A4)" per page.
  std::istringstream sizes(Poppler("pdfinfo", {"-f", "1", "-l", "6", QString::fromStdString(pdf.string())}));
  int pages = 0;
  for (std::string line; std::getline(sizes, line);) {
    const size_t at = line.find(" size: ");
    if (line.rfind("Page", 0) != 0 || at == std::string::npos) continue;
    double w = 0, h = 0;
    ASSERT_EQ(std::sscanf(line.c_str() + at + 7, "%lf x %lf", &w, &h), 2) << line;
    EXPECT_GT(w, h) << line;
    ++pages;
  }
  EXPECT_EQ(pages, 6);
  // The chart titles are on the pages, in the printing order.
  const std::string text = Poppler("pdftotext", {QString::fromStdString(pdf.string()), "-"});
  // (Words with "ff" come out of the PDF as ligatures.)
  const size_t deviation = text.find("Maskin(1)-Förare(2), mm");
  const size_t frequency = text.find("Frekvens (antal obs)");
  const size_t ovality = text.find("Ovalitet (riktning 1 - riktning 2), mm");
  ASSERT_NE(deviation, std::string::npos) << text;
  ASSERT_NE(frequency, std::string::npos);
  ASSERT_NE(ovality, std::string::npos);
  EXPECT_LT(deviation, frequency);
  EXPECT_LT(frequency, ovality);
}

// Not a check: with ARDOLIN_SCREENS_DIR set, prints the charts and the data and results into
// PDF files there, to look at as pictures.
TEST_F(QtOutputServiceTest, PrintoutsToLookAt) {
  const char *dir = std::getenv("ARDOLIN_SCREENS_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "ARDOLIN_SCREENS_DIR not set";
  for (int i = 0; i < 40; ++i) f.Chart1.Series(3)->AddXY(100 + 7 * i, (i % 9) - 4);
  output.SetPdfFile(std::string(dir) + "/charts.pdf");
  f.PrintCharts.Click();
  output.SetPdfFile(std::string(dir) + "/data-results.pdf");
  f.grdData.SetRowCount(6);
  f.PrintDataResults1.Click();
}

} // namespace
