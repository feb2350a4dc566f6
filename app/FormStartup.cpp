// Program start, the main window's set-up and shutdown, and the About command.
#include "app/FormMain.h"
#include "app/FieldNumbers.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "reports/GridTextFiles.h"

#include <clocale>
#include <filesystem>
#include <system_error>

#ifndef ARDOLIN_VERSION
#error "ARDOLIN_VERSION must come from the build (the project version)"
#endif

// Reads the /proc/self/exe link, which Linux points at the running executable. The error_code
// overload of read_symlink reports failure without throwing, and any error gives an empty string.
std::string ProgramFileName() {
  std::error_code ec;
  const auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : p.string();
}

// An empty name, as ProgramFileName gives when the link cannot be read, returns a fixed text
// without calling GetFileVersionText. Otherwise the text comes from GetFileVersionText with a
// format of four dot-separated integers.
std::string GetFileVersionString(const std::string &fileName) {
  if (fileName.empty()) return "Unkown file";
  return GetFileVersionText(fileName, "%d.%d.%d.%d");
}

// The main form is set up before its About box. The About box gets the program path separately, so
// /proc/self/exe is read here and again inside FormCreate for the caption.
void ProgramStart(TFormMain &form) {
  form.FormCreate();
  form.frmAboutBox.FormCreate(ProgramFileName());
}

void TFormMain::FormCreate() {
  // 1. Caption with the version of the running program.
  Form.SetCaption("Analysis of hqc- and ktr-files " + GetFileVersionString(ProgramFileName()));

  // 2. Numbers are written and read with "." whatever the system's locale says; the window
  // toolkit may have switched the C library to the user's locale, so switch numbers back.
  std::setlocale(LC_NUMERIC, "C");

  // 3. The top-root tab waits until a report asks for it.
  TabSheetTopButt.SetTabVisible(false);

  // 4.
  BatchMode = false;

  // 5. Visibility.
  for (TControl *c : std::initializer_list<TControl *>{&GroupBox1, &chbScale, &chbHarvVol, &Label1, &Label12, &Label3,
                                                       &Label17, &edtInterval, &edtIntervalStart, &UpDown1, &UpDown6,
                                                       &Label5, &lblRegrLine, &Label4, &bttnFilterStm,
                                                       &bttnFilterAllStm, &chbIgnoreZeroDiam, &chbDiagrResize})
    c->SetVisible(true);
  for (TControl *c : std::initializer_list<TControl *>{&chbTopButt, &chbOnlyM3Stems, &bttnBatch})
    c->SetVisible(false);
  Chart6.SetVisible(true);
  TabSheet10.SetTabVisible(false);
  TabSheet7.SetTabVisible(true);
  TabSheet8.SetTabVisible(true);

  // 6. Settings of the current dimension.
  LoadSettings();
  // The change handler is called directly, with the combo itself as sender. The work it does on a
  // user change therefore runs once, for whatever item cmbDim holds after LoadSettings.
  cmbDimChange(&cmbDim);

  // 7. Column widths and row heights.
  SetGridLayout();

  // 8. The overview grids.
  FormatAlarmGrids(grdAlarm, grdSummary, grdAlarmId, Alarm, MainKtrFun.SelCrit);

  // 9.
  OutlierTot = static_cast<Single>(FieldInteger(*this, edtOutlierTot));

  // 10. Texts of the current language.
  EmptyStartupStep();
  SetComboTexts();
  SetLanguageTexts();

  // 11.
  if (TChartSeries *s = Chart1.Series(0)) s->Clear();
  // Only series 0 of Chart1 and Chart7 is cleared here. A chart without that series gives null and
  // is skipped.
  if (TChartSeries *s = Chart7.Series(0)) s->Clear();

  // 12. The period: ten years back from today.
  DatePEnd.SetDate(Today());
  DatePBegin.SetDate(IncMonth(Today(), -120));

  // 13, 14.
  cmbStmType.SetItemIndex(0);
  // Item 0 of cmbStmType is the all-stems entry in the combo text table, and TabSheet5 is the tab
  // captioned as total results.
  PageControl2.SetActivePage(&TabSheet5);

  // 15.
  sgControlsCaliperTape.SetColWidth(0, 180);
  // Columns 1, 2 and 6 to 8 of sgControlsCaliperTape keep their default widths.
  sgControlsCaliperTape.SetColWidth(3, 60);
  sgControlsCaliperTape.SetColWidth(4, 60);
  sgControlsCaliperTape.SetColWidth(5, 70);
}

// Every loop reads RowCount or ColCount when it runs, so these sizes reach only the rows and
// columns that exist at that moment.
void TFormMain::SetGridLayout() {
  const int ktrWidths[] = {380, 100, 95, 90, 90};
  // Only columns 0 to 4 of grdKtrFile are sized. Column 5, headed Organization in the language
  // table, keeps its width.
  for (int c = 0; c < 5; ++c) grdKtrFile.SetColWidth(c, ktrWidths[c]);
  for (int r = 0; r < grdKtrFile.RowCount(); ++r) grdKtrFile.SetRowHeight(r, 17);

  // Columns 0, 8, 9 and 16 upward of grdFileRes are left as they are.
  for (int c = 1; c <= 7; ++c) grdFileRes.SetColWidth(c, 57);
  const int fileResWidths[] = {40, 35, 54, 55, 80, 48}; // columns 10 to 15
  for (int i = 0; i < 6; ++i) grdFileRes.SetColWidth(10 + i, fileResWidths[i]);
  for (int r = 0; r < grdFileRes.RowCount(); ++r) grdFileRes.SetRowHeight(r, 17);

  const int dataWidths[] = {40, 75, 75, 75, 40, 45, 50, 35, 50, 50, 175};
  // Only the first 11 of the 56 labeled grdData columns get a width here.
  for (int c = 0; c < 11; ++c) grdData.SetColWidth(c, dataWidths[c]);

  for (int r = 0; r < grdResult.RowCount(); ++r) grdResult.SetRowHeight(r, 17);
  // Column 0 of grdResult holds the row labels from the language tables, hence its wider setting.
  grdResult.SetColWidth(0, 180);
  for (int c = 1; c < grdResult.ColCount(); ++c) grdResult.SetColWidth(c, 50);
  for (int r = 0; r < grdResult2b.RowCount(); ++r) grdResult2b.SetRowHeight(r, 17);
  grdResult2b.SetColWidth(0, 75);
  for (int c = 1; c < grdResult2b.ColCount(); ++c) grdResult2b.SetColWidth(c, 81);
}

// Counterpart of the LoadSettings call in FormCreate.
void TFormMain::FormClose() { SaveSettings(); }

void TFormMain::FormDblClick() {}

void TFormMain::EmptyStartupStep() {}

// The About box received the program path in ProgramStart.
void TFormMain::About1Click(TControl *) { frmAboutBox.ShowModal(); }

void TFormMain::grdDataSelectCell(TControl *sender, int, int, bool &) {
  // The three select handlers share one rule: ActiveGrid becomes the sender of the last selection.
  // A sender that is not a TStringGrid sets it to null through dynamic_cast.
  ActiveGrid = dynamic_cast<TStringGrid *>(sender);
}
void TFormMain::sgRevLogSelectCell(TControl *sender, int, int, bool &) {
  ActiveGrid = dynamic_cast<TStringGrid *>(sender);
}
void TFormMain::sgRevDiaSelectCell(TControl *sender, int, int, bool &) {
  ActiveGrid = dynamic_cast<TStringGrid *>(sender);
}

void TFormMain::btnClearFilesClick(TControl *) {
  // Clears series first through last inclusive, skipping any index for which the chart returns
  // null.
  auto clearSeries = [](TChart &chart, int first, int last) {
    for (int i = first; i <= last; ++i)
      if (TChartSeries *s = chart.Series(i)) s->Clear();
  };
  clearSeries(Chart1, 0, 2);
  clearSeries(Chart1VolUb, 0, 2);
  clearSeries(Chart2, 0, 0);
  clearSeries(Chart6, 0, 0);
  clearSeries(Chart7, 0, 1);
  // The grdData range starts at 1 on both axes, leaving its row 0 headers and column 0 outside.
  ClearGridRange(grdData, 1, 1, grdData.ColCount() - 1, grdData.RowCount() - 1);
  // This range covers column 1 of grdResult over all rows. Column 0 labels and column 2, which
  // holds the "to" text at row 6, stay as they are.
  ClearGridRange(grdResult, 1, 0, 1, grdResult.RowCount() - 1);
}
