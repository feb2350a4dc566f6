// The copy and print commands of the main window and the texts they build.
#include "app/ClipboardPrint.h"

#include "app/FormMain.h"
#include "app/OutputService.h"
#include "core/Dates.h"
#include "core/ReplaceFile.h"
#include "ui/DialogService.h"

#include <algorithm>
#include <vector>

namespace {

constexpr char kTab = '\t';
constexpr char kCr = '\r';

// The job title under which result texts are printed.
const char *const kResultsJobTitle = "Ktr_Results";

// The byte length of the UTF-8 character that starts with `lead`.
size_t CharLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  return 1; // a stray byte counts as one character
}

} // namespace

std::string CellsTabAfter(const TStringGrid &g, int row, bool blankMissing) {
  std::string out;
  for (int c = 0; c < g.ColCount(); ++c) {
    const std::string &cell = g.Cell(c, row);
    if (!(blankMissing && cell == kMissingCellMark)) out += cell;
    out += kTab;
  }
  return out;
}

std::string RowsTabAfter(const TStringGrid &g, int fromRow, bool blankMissing) {
  std::string out;
  for (int r = fromRow; r < g.RowCount(); ++r) {
    out += CellsTabAfter(g, r, blankMissing);
    out += kCr;
  }
  return out;
}

std::string RowsTabBefore(const TStringGrid &g) {
  std::string out;
  for (int r = 0; r < g.RowCount(); ++r) {
    for (int c = 0; c < g.ColCount(); ++c) {
      out += kTab;
      out += g.Cell(c, r);
    }
    out += kCr;
  }
  return out;
}

std::string FileBlock(const TStringGrid &files) {
  std::string out;
  for (int r = 1; r < files.RowCount(); ++r) {
    for (int c = 0; c < 3; ++c) {
      out += files.Cell(c, r);
      out += kTab;
    }
    out += files.Cell(3, r);
    out += kCr;
  }
  return out;
}

std::string PrintedHeader(const std::string &header) {
  std::string out;
  size_t chars = 0;
  for (size_t i = 0; i < header.size(); ++chars) {
    const size_t len = std::min(CharLength(static_cast<unsigned char>(header[i])), header.size() - i);
    if (chars < 5 || chars >= 15) out.append(header, i, len);
    i += len;
  }
  return out;
}

std::vector<std::string> OpenFileNames(const TFormMain &f) {
  std::vector<std::string> names;
  for (int i = 1; i <= f.MainKtrFun.HighFile(); ++i)
    names.push_back(f.MainKtrFun.FileIDs[static_cast<std::size_t>(i)].FileName.str());
  return names;
}

namespace {

std::string DateLine(const TFormMain &f) { return "Date: " + DateTimeToStr(f.OutputClock()); }

// Steps 1 to 4 of "Copy results": the dimension, the date, the files, the count and total grids.
std::string ResultsText(TFormMain &f) {
  std::string t = f.cmbDim.Text() + kCr + DateLine(f) + kCr;
  t += FileBlock(f.grdKtrFile);
  t += kCr;
  t += RowsTabAfter(f.grdResult2b, 0);
  t += RowsTabAfter(f.grdResult, 0);
  return t;
}

// Steps 1 to 3 of "Print results": a heading, the date, the files and the totals, each
// grid row indented by a TAB.
std::string PrintedResultsText(TFormMain &f) {
  std::string t;
  t += kCr;
  t += kCr;
  t += kTab + f.cmbDim.Text() + kCr + kCr;
  t += kTab + DateLine(f) + kCr;
  t += FileBlock(f.grdKtrFile);
  t += kCr;
  for (int r = 0; r < f.grdResult.RowCount(); ++r) t += kTab + CellsTabAfter(f.grdResult, r) + kCr;
  return t;
}

// The hidden print control holds the text as lines, split at each CR.
void SetPrintLines(TRichEdit &edit, const std::string &text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t cr = text.find(kCr, start);
    lines.push_back(text.substr(start, cr == std::string::npos ? std::string::npos : cr - start));
    if (cr == std::string::npos) break;
    start = cr + 1;
  }
  edit.SetLines(std::move(lines));
}

// Runs a print; a file it may not replace is told as every writer tells it.
template <class Print> void Printing(const TFormMain &f, Print print) {
  try {
    print();
  } catch (const EReplaceFileError &e) {
    ShowMessage(FailureMessage(e, f.SwedishLanguage));
  }
}

} // namespace

void TFormMain::CopyChartDiffClick(TControl *) { Output().CopyChart(Chart1); }
void TFormMain::CopyChartFreqClick(TControl *) { Output().CopyChart(Chart2); }
void TFormMain::CopyChartDiffFile1Click(TControl *) { Output().CopyChart(Chart3); }
void TFormMain::CopyChartAlarmClick(TControl *) { Output().CopyChart(Chart4); }

void TFormMain::CopyDataClick(TControl *) {
  // The mean row (row 1) is left out; a missing value pastes as an empty cell.
  std::string t = CellsTabAfter(grdData, 0) + kCr;
  t += RowsTabAfter(grdData, 2, true);
  Output().SetClipboardText(t);
}

void TFormMain::CopyResultsClick(TControl *) { Output().SetClipboardText(ResultsText(*this)); }

void TFormMain::CopyDataResultsClick(TControl *) {
  std::string t = ResultsText(*this);
  t += std::string(63, '-') + kCr;
  t += kTab + cmbDim.Text() + kCr;
  t += RowsTabAfter(grdData, 0);
  Output().SetClipboardText(t);
}

void TFormMain::CopyAlarmClick(TControl *) {
  std::string t = DateLine(*this) + kCr + kCr;
  t += RowsTabAfter(grdAlarm, 0);
  Output().SetClipboardText(t);
}

void TFormMain::CopyResultPerFile1Click(TControl *) {
  Output().SetClipboardText(cmbDim.Text() + kCr + RowsTabAfter(grdFileRes, 0));
}

void TFormMain::MenuItem1Click(TControl *) {
  // The grid whose popup was opened; without one, the grid selected last.
  TStringGrid *grid = PopMenuCopyComponent ? PopMenuCopyComponent : ActiveGrid;
  if (!grid) return;
  Output().SetClipboardText(RowsTabBefore(*grid));
}

void TFormMain::PrintChartsClick(TControl *) {
  const TPrintJob job{"Ardolin", OpenFileNames(*this), {}};
  Printing(*this, [this, &job] { Output().PrintCharts({&Chart1, &Chart2, &Chart6, &Chart3, &Chart4, &Chart7}, job); });
}

void TFormMain::PrintResult1Click(TControl *) {
  const std::string t = PrintedResultsText(*this);
  SetPrintLines(RichEditPrint, t);
  const TPrintJob job{kResultsJobTitle, OpenFileNames(*this), {}};
  Printing(*this, [&t, &job] { Output().PrintText(t, job); });
}

void TFormMain::PrintDataResults1Click(TControl *) {
  std::string t = PrintedResultsText(*this);
  // The data's header row heads every page the data go on to.
  const TPrintJob job{kResultsJobTitle, OpenFileNames(*this),
                      {static_cast<std::size_t>(std::count(t.begin(), t.end(), kCr))}};
  t += kTab;
  for (int c = 0; c < grdData.ColCount(); ++c) t += PrintedHeader(grdData.Cell(c, 0)) + kTab;
  t += kCr;
  for (int r = 1; r < grdData.RowCount(); ++r) t += kTab + CellsTabAfter(grdData, r) + kCr;
  SetPrintLines(RichEditPrint, t);
  Printing(*this, [&t, &job] { Output().PrintText(t, job); });
}
