// The main window's structure: controls with their design values, handler bindings and the
// command table.
#include "app/FormMain.h"

#include <algorithm>

// Runs in a fixed order. Names are registered before anything looks a control up. The design
// values are set before any handler is bound, so setting a design state (the checked median
// button, the picked period) runs no handler. The command table comes last because it wraps the
// click handlers that bindHandlers set: built earlier, it would find no handler and wrap nothing.
TFormMain::TFormMain() {
  registerControls();
  setDesignValues();
  bindHandlers();
  buildCommandTable();
}

// Only the first control to bring a given name is kept. A later control with the same name is
// neither found by FindControl nor listed again, so names_ holds each name once, in registration
// order.
void TFormMain::reg(TControl &c) {
  if (byName_.emplace(c.Name, &c).second) names_.push_back(c.Name);
}

// An unregistered name gives nullptr, so a caller must check before using the result.
TControl *TFormMain::FindControl(const std::string &name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

// The order of this list is the order in which names_ lists the controls. A control left out here
// can still be used through its member but is never found by name.
void TFormMain::registerControls() {
  for (TControl *c : std::initializer_list<TControl *>{
           &Form, &StatusBar1,
           // menus
           &Db1, &SaveFile2Db, &ActivateDb1, &Rensadb1, &File1, &Open1, &Clearfiles1, &Excelrapport1, &Excelrapport21, &BatchPerFile1, &BatchPerHarvester1, &GenRep1, &MergeHqcFiles, &Copy1,
           &CopyChartDiff, &CopyChartFreq, &CopyChartDiffFile1, &CopyChartAlarm, &CopyDataResults, &CopyData,
           &CopyResults, &CopyAlarm, &CopyResultPerFile1, &Print1, &PrintCharts, &PrintDataResults1, &PrintResult1,
           &Language1, &About1, &Markera1, &Avmarkera1, &MenuItem1,
           // tool bar
           &btnOpenFile, &btnClearFiles, &btnGenerateReport, &bttnMergeFiles, &btnActivateDB, &btnAddFile2DB,
           &btnAlarm, &bttnExcel, &bttnExcel2, &bttnBatch, &bttnBacthTivra,
           // selection panel
           &Panel1, &GroupBox2, &lblBeginDate, &lblEndDate, &DatePBegin, &DatePEnd, &lblPeriod, &Label6, &Label7,
           &Label8, &Label11, &lblOperator, &cmbPeriod, &cmbDim, &cmbSpcs, &cmbStmType, &CmbCtrlType, &CmbOperator,
           &chbHarvVol, &chbTopButt, &chbOnlyM3Stems, &chbCalcMissingTopDiam, &GroupBox1, &rbtLinearLen,
           &rbtLinearOrigo, &rbtStepLen, &rbtSteplenMedian, &grpLogSelection, &lblLogD, &lblLogNo, &edtMinLogD,
           &edtMaxLogD, &edtMinLogNo, &edtMaxLogNo, &chbScale, &LblChkBxL, &chkBxLMachine, &Label4,
           // main pages
           &PageControl2, &TabSheet7, &TabSheet8, &TabSheet5, &TabSheet6, &TabSheet4, &grdSummary, &grdAlarmId,
           &RichEdit1, &grdAlarm, &Chart4, &RichEdit2, &Panel4, &grdResult, &grdResult2b, &Label5, &lblRegrLine,
           &PageControl3, &TabSheet9, &TabSheet10, &TabSheet11, &TabSheet14, &TabSheetTopButt, &Chart1, &Chart6,
           &Chart2, &Chart5, &Chart7, &Chart1VolUb, &Panel5, &bttnBottom, &bttnDown, &bttnUp, &bttnTop, &stmNrLabel,
           &TradnrLabel, &stamnrEdit, &lblStmOf, &lblSampl, &lblRandomBool, &lblBark, &lblBarkCode, &lblSpp,
           &lblSppId, &lblStmDiagr1, &lblStmDiagr1_2, &lblStmDiagr2_3, &lblStmDiagr1_3, &lblStmDiagr1b,
           &lblStmDiagr1_2b, &lblStmDiagr2_3b, &lblStmDiagr1_3b, &bttnFilterStm, &bttnFilterAllStm, &chbExclStm,
           &sgLogPerStem, &grdTopButtVol, &chbPerStam, &chbSaveDate, &grdFileRes, &Chart3,
           // "Övrigt"
           &PageControl1, &TabSheet1, &TabSheet2, &TabSheet13, &TabSheet3, &TabSheet12, &TabSheetBark, &TabSheet15,
           &TabSheet16, &TabSheet18, &TabSheet17, &grdKtrFile, &grdData, &lblDescr, &RichEditPrint, &Panel6,
           &MemoLog, &Label9, &Label10, &edtDev, &UpDown2, &GroupBox5, &Label15, &Label16, &edtOutlierTot, &UpDown5,
           &RichEdit3, &GroupBox4, &Label13, &Label14, &Label1, &Label3, &Label12, &Label17, &edtOutlierInt,
           &edtInterval, &edtIntervalStart, &UpDown4, &UpDown1, &UpDown6, &RichEdit4, &bttnDefaultSetting,
           &chbIgnoreZeroDiam, &chbIgnoreZeroCtrPos, &chbDiagrResize, &lblAlarmSetting, &RichEditAlarmSetting,
           &Label2, &Label22, &MemoErrorLog, &sgSDCErrorLog, &grdBarkData, &grdDiameterClass, &Button1, &sgRevStm,
           &sgRevLog, &sgRevDia, &lblCOntrolsCaliperTape, &lblCaliperControl, &lblTapeControl,
           &sgControlsCaliperTape, &sgCaliperControl, &sgTapeControl, &sgDiamCalibration, &sgLengthCalibration})
    reg(*c);
}

// Only captions, items, layout, ranges and chart series are set here; no handler exists yet, so
// nothing computes.
void TFormMain::setDesignValues() {
  Form.SetCaption("Analysis of hqc- and ktr-files");
  StatusBar1.SetSimpleText("Senaste katalog:");

  // Menus.
  Db1.SetCaption("Db");
  // The shortcut is written here on the item and again in commands_. PressShortCut reads only
  // commands_, so a key changed in one place must be changed in the other.
  SaveFile2Db.SetCaption("File to Db...");
  SaveFile2Db.ShortCut = "F2";
  ActivateDb1.SetCaption("Activate Db");
  ActivateDb1.ShortCut = "F3";
  Rensadb1.SetCaption("Rensa db");
  File1.SetCaption("File");
  Open1.SetCaption("Open file...");
  Open1.ShortCut = "F4";
  Clearfiles1.SetCaption("Clear files");
  Clearfiles1.ShortCut = "F5";
  Excelrapport1.SetCaption("Excel-rapport");
  Excelrapport21.SetCaption("Excel-rapport 2");
  BatchPerFile1.SetCaption("Batch-körning per fil...");
  BatchPerHarvester1.SetCaption("Batch-körning per skördare...");
  GenRep1.SetCaption("Generate report");
  GenRep1.ShortCut = "F6";
  MergeHqcFiles.SetCaption("Merge Hqc-files...");
  Copy1.SetCaption("Copy");
  CopyChartDiff.SetCaption("Copy chart \"Diff\"");
  CopyChartFreq.SetCaption("Copy chart \"Freqv\"");
  CopyChartDiffFile1.SetCaption("Copy chart \"Diff per file\"");
  CopyChartAlarm.SetCaption("Copy chart \"Alarm\"");
  CopyDataResults.SetCaption("Copy data and results");
  CopyData.SetCaption("Copy only data");
  CopyResults.SetCaption("Copy results");
  CopyAlarm.SetCaption("Copy alarm data");
  CopyResultPerFile1.SetCaption("Copy result per file");
  Print1.SetCaption("Print");
  PrintCharts.SetCaption("Charts");
  PrintDataResults1.SetCaption("Data o Results");
  PrintResult1.SetCaption("Results");
  Language1.SetCaption("English");
  About1.SetCaption("Om...");
  Markera1.SetCaption("Markera");
  Avmarkera1.SetCaption("Avmarkera");
  MenuItem1.SetCaption("Copy");

  // Tool bar: captions for a view that shows text, hints as designed.
  struct ToolDesign { TToolButton *b; const char *caption; const char *hint; bool visible; };
  // Each hint repeats the shortcut of its command. The database, alarm, Excel and batch buttons
  // start hidden but are still bound in bindHandlers and listed in the command table.
  for (const ToolDesign &t : {
           ToolDesign{&btnOpenFile, "Open file...", "Open files...  (F4)", true},
           ToolDesign{&btnClearFiles, "Clear files", "Clear files (F5)", true},
           ToolDesign{&btnGenerateReport, "Generate report", "Generate report (F6)", true},
           ToolDesign{&bttnMergeFiles, "Merge hqc-files...", "Merge hqc-files...", true},
           ToolDesign{&btnActivateDB, "Activate Db", "Activate Db (F3)", false},
           ToolDesign{&btnAddFile2DB, "File to Db", "File to Db (F2)", false},
           ToolDesign{&btnAlarm, "Generera översikt o larm", "", false},
           ToolDesign{&bttnExcel, "Excel-rapport", "", false},
           ToolDesign{&bttnExcel2, "Excel-rapport_2", "", false},
           ToolDesign{&bttnBatch, "Bacth-körning...", "", false},
           ToolDesign{&bttnBacthTivra, "Tivras Halvsens batch", "", false}}) {
    t.b->SetCaption(t.caption);
    t.b->SetHint(t.hint);
    t.b->SetVisible(t.visible);
  }
  btnGenerateReport.SetEnabled(false); // until files are opened
  // This stays disabled in the design, while its menu twin Excelrapport21 is not disabled here.
  bttnExcel2.SetEnabled(false);

  // Selection panel.
  GroupBox2.SetCaption("Urval");
  lblBeginDate.SetCaption("Börja:");
  lblEndDate.SetCaption("Sluta:");
  lblPeriod.SetCaption("Period:");
  // Index 0 picks "Månad". The other lists get their items but no index here.
  cmbPeriod.SetItems({"Månad", "Vecka", "Två månader"});
  cmbPeriod.SetItemIndex(0);
  Label6.SetCaption("Type:");
  Label7.SetCaption("Spcs:");
  Label8.SetCaption("Sample:");
  Label11.SetCaption("Jämförelse:");
  lblOperator.SetCaption("Förare:");
  cmbDim.SetItems({"Diameter pb", "Längd", "Volym"});
  cmbSpcs.SetItems({"Alla trädslag", "Tall", "Gran", "Övrigt 1", "Övrigt 2"});
  cmbStmType.SetItems({"Alla stammar", "Förarvalda", "Slumpade"});
  CmbCtrlType.SetItems({"Maskin(1)-Förare(2)", "Förare(2)-Rev(3)", "Maskin(1)-Rev(3)"});
  CmbOperator.SetItems({"Alla"});
  CmbOperator.SetItemIndex(0);
  chbHarvVol.SetCaption("Volym enl skördare (M1)");
  chbTopButt.SetCaption("Beräkna Svensk topp-rot vol");
  chbOnlyM3Stems.SetCaption("Enbart komplett M3-stam");
  chbCalcMissingTopDiam.SetCaption("Calculate missing top diameter");
  chbCalcMissingTopDiam.SetHint("Applicable for volume calcualtions when using Finnish measuring method");
  chbCalcMissingTopDiam.SetVisible(false);
  GroupBox1.SetCaption("Bästa anpassning");
  rbtLinearLen.SetCaption("Regression (y=b+m*x)");
  rbtLinearOrigo.SetCaption("Regression (y=m*x)");
  rbtStepLen.SetCaption("Medel");
  rbtSteplenMedian.SetCaption("Median");
  // The four buttons share one group, the member vector itself. The same vector is looped over in
  // bindHandlers, so a button added to it gets both the group and the handler.
  bestFitGroup_ = {&rbtLinearLen, &rbtLinearOrigo, &rbtStepLen, &rbtSteplenMedian};
  for (TRadioButton *r : bestFitGroup_) r->SetGroup(&bestFitGroup_);
  rbtSteplenMedian.SetChecked(true); // before any handler is bound: the design state only
  grpLogSelection.SetCaption("Urval av stockar");
  lblLogD.SetCaption("Toppdia (M2)");
  lblLogNo.SetCaption("Stocknr.");
  // The log selection starts wide open: top diameters 0 to 999, log numbers 1 to 99.
  // ApplyLogSelection reads these fields as integers, and text that holds none is reported as a
  // conversion error.
  edtMinLogD.SetText("0");
  edtMaxLogD.SetText("999");
  edtMinLogNo.SetText("1");
  edtMaxLogNo.SetText("99");
  chbScale.SetCaption("Automatisk skalning");
  LblChkBxL.SetCaption("Maskin/klavnr(databas):");
  Label4.SetCaption("Utvecklingsversion");
  Label4.FontColor = clRed;
  // Hidden in the design; the start-up shows them.
  for (TControl *c : std::initializer_list<TControl *>{&GroupBox1, &chbScale, &chbHarvVol, &chbDiagrResize})
    c->SetVisible(false);

  // Main pages, in tab order.
  PageControl2.Pages = {&TabSheet7, &TabSheet8, &TabSheet5, &TabSheet6, &TabSheet4};
  TabSheet7.SetCaption("Översikt");
  TabSheet8.SetCaption("Larmlista");
  TabSheet5.SetCaption("Resultat, totalt");
  TabSheet6.SetCaption("Resultat, per stam eller fil");
  TabSheet4.SetCaption("Övrigt");
  // The overview and alarm tabs are hidden, so only the last three pages show as tabs at first.
  TabSheet7.SetTabVisible(false);
  TabSheet8.SetTabVisible(false);
  // The window opens on "Övrigt".
  PageControl2.SetActivePage(&TabSheet4);

  // "Översikt" and "Larmlista".
  grdSummary.SetFixedCols(2);
  grdSummary.SetFixedRows(0);
  grdAlarm.SetFixedCols(2);
  grdAlarm.SetFixedRows(1);
  // Column 2 is the first column after the two fixed ones.
  grdAlarm.SetCurrent(2, 0); // no measure chosen for the alarm chart until the user clicks one
  // Added in this order, the series are 0 for diameter, 1 for length and 2 for volume.
  Chart4.AddSeries("Diam", TSeriesKind::Bar, clRed)->SetTitle("Diam");
  Chart4.AddSeries("Length", TSeriesKind::Bar, clGreen)->SetTitle("Length");
  Chart4.AddSeries("Vol", TSeriesKind::Bar, clBlue)->SetTitle("Vol");
  Chart4.BottomAxis.Title = "Period";

  // "Resultat, totalt".
  grdResult.SetFixedRows(0);
  grdResult.SetFixedCols(1);
  Label5.SetCaption("Regressionslinje:");
  // These pages sit inside "Resultat, totalt".
  PageControl3.Pages = {&TabSheet9, &TabSheet10, &TabSheet11, &TabSheet14, &TabSheetTopButt};
  TabSheet9.SetCaption("Avvikelse");
  TabSheet10.SetCaption("Frekvens");
  TabSheet11.SetCaption("Stamprofil");
  TabSheet14.SetCaption("Ovalitet");
  TabSheetTopButt.SetCaption("Topp-rot ");
  PageControl3.SetActivePage(&TabSheet9);
  // This call must create every series used by index below and in ResultDbContext. That means
  // Chart1 series 0 to 4, Chart1VolUb 0 to 3, Chart2 and Chart6 series 0, and Chart7 series 0 and
  // 1. Moving it below the lines that follow would index series not yet made.
  AddResultChartSeries(Chart1, Chart1VolUb, Chart2, Chart6, Chart7);
  // Random stems are marked with diagonal crosses, the best-fit line drawn wide, the frequency
  // bars narrow.
  for (TChart *c : {&Chart1, &Chart1VolUb}) {
    c->Series(0)->Pointer = TPointerStyle::DiagCross;
    c->Series(1)->LineWidth = 2;
  }
  Chart2.Series(0)->BarWidthPercent = 45;
  Chart6.Series(0)->BarWidthPercent = 45;
  // Chart6 takes the right edge of its parent.
  Chart6.SetAlign(TAlign::alRight);
  // Frequencies are counts; the top-root chart's volumes start at 0 too.
  for (TChart *c : {&Chart2, &Chart6}) {
    c->LeftAxis.StartsAtZero = true;
    c->LeftAxis.WholeNumbers = true;
  }
  Chart1VolUb.BottomAxis.StartsAtZero = true;
  // Stem profile.
  for (TButton *b : {&bttnBottom, &bttnDown, &bttnUp, &bttnTop}) b->SetEnabled(false);
  // The step buttons lead to StemProfileFirst, Previous, Next and Last through their handlers.
  // They are disabled in the design.
  bttnBottom.SetCaption("|<");
  bttnDown.SetCaption("<");
  bttnUp.SetCaption(">");
  bttnTop.SetCaption(">|");
  // The stem number field is disabled in the design, like the step buttons.
  stamnrEdit.SetEnabled(false);
  lblStmOf.SetCaption("av");
  lblStmOf.SetVisible(false); // until a count stands after it
  lblSampl.SetCaption("Slumpad:");
  lblBark.SetCaption("Barkkod:");
  lblSpp.SetCaption("Spp-id:");
  lblStmDiagr1.SetCaption("Medel diameter diff (mm)");
  lblStmDiagr1b.SetCaption("Stdavv diameter diff (mm)");
  bttnFilterStm.SetCaption("Filtrera aktuell stam");
  bttnFilterAllStm.SetCaption("Filtrera alla stammar");
  chbExclStm.SetCaption("Exkludera alltid stam fr analys");
  // The two filter buttons are hidden, yet bindHandlers still gives them handlers, so making them
  // visible is enough to use them.
  for (TControl *c : std::initializer_list<TControl *>{&bttnFilterStm, &bttnFilterAllStm}) c->SetVisible(false);
  // The three arrays are parallel and the loop runs over six entries, so each array must keep
  // exactly six. Chart5's series indexes follow this order: M1 is 0, M2 is 1, M3 is 2, Kap is 3,
  // and so on.
  const char *stemSeries[] = {"M1", "M2", "M3", "Kap", "Topplängd", "Kiljunen"};
  const TSeriesKind stemKinds[] = {TSeriesKind::Point, TSeriesKind::Point, TSeriesKind::Point,
                                   TSeriesKind::Line,  TSeriesKind::Point, TSeriesKind::Point};
  const TColor stemColors[] = {clRed, clGreen, clBlue, clBlack, clFuchsia, clOlive};
  for (int i = 0; i < 6; ++i) Chart5.AddSeries(stemSeries[i], stemKinds[i], stemColors[i])->SetTitle(stemSeries[i]);
  Chart5.BottomAxis.Title = "Höjd (cm)";
  Chart5.LeftAxis.Title = "Diameter pb (mm)";
  // Heights from the butt and diameters: the profile stands on 0 of both.
  Chart5.BottomAxis.StartsAtZero = true;
  Chart5.LeftAxis.StartsAtZero = true;
  sgLogPerStem.SetFixedRows(0);
  sgLogPerStem.SetColWidth(0, 100);
  // "Resultat, per stam eller fil".
  chbPerStam.SetCaption("Resultat per stam");
  chbPerStam.SetChecked(true);
  chbSaveDate.SetCaption("Resultat kronologisk ordning");
  // Unlike grdResult, the per-file grid has no fixed column.
  grdFileRes.SetFixedCols(0);
  Chart3.SetTitleText("Medeldifferens (maskin - kontrol)");
  Chart3.BottomAxis.Title = "Fil nr";
  // Running numbers of files or stems (dates have an axis of their own).
  Chart3.BottomAxis.StartsAtZero = true;
  Chart3.BottomAxis.WholeNumbers = true;
  // Added first, the mean points are series 0 of Chart3, and the two deviation series after it are
  // 1 and 2.
  Chart3.AddSeries("Series3", TSeriesKind::Point, clBlue);
  // One standard deviation above and below each mean, drawn as flat marks.
  for (const char *name : {"Series7", "Series8"}) {
    TChartSeries *s = Chart3.AddSeries(name, TSeriesKind::Point, clGray);
    s->PointerWidth = 6;
    s->PointerHeight = 1;
  }

  // "Övrigt".
  PageControl1.Pages = {&TabSheet1, &TabSheet2, &TabSheet13, &TabSheet3, &TabSheet12,
                        &TabSheetBark, &TabSheet15, &TabSheet16, &TabSheet18, &TabSheet17};
  TabSheet1.SetCaption("Filer");
  TabSheet2.SetCaption("Data");
  TabSheet13.SetCaption("Logg");
  TabSheet3.SetCaption("Inställningar");
  TabSheet12.SetCaption("Error log");
  TabSheetBark.SetCaption("Barkdata");
  TabSheet15.SetCaption("Diameterklasser");
  TabSheet16.SetCaption("Revisionsdata");
  TabSheet18.SetCaption("Kontroll klave och måttband");
  TabSheet17.SetCaption("Calibration (hqc)");
  // Within "Övrigt" the settings page is shown first, so the window starts on the thresholds.
  PageControl1.SetActivePage(&TabSheet3);
  grdKtrFile.SetFixedCols(0);
  lblDescr.SetCaption("Diff = Machine - Control");
  // This control is never shown. SetPrintLines fills it with the printed text, split into lines at
  // each CR, before each text print.
  RichEditPrint.SetVisible(false);
  Panel6.SetCaption("Logg för kalibrering, avvisade slumpstammar, slumpinställning och barkfunktioner.");
  // Settings page: ranges of the up-downs and their design positions.
  Label9.SetCaption("Avvikelse +/-");
  GroupBox5.SetCaption("Allmänt/totalt");
  Label15.SetCaption("Gräns för extremvärde +/-");
  GroupBox4.SetCaption("Bästa anpassning");
  Label13.SetCaption("Gräns för extremvärde +/-");
  Label1.SetCaption("Intervalllängd  +/-");
  Label12.SetCaption("Intervallstart  +/-");
  for (TLabel *l : {&Label3, &Label10, &Label14, &Label16, &Label17}) l->SetCaption("mm");
  // Each up-down is tied to its edit and given a range, a step and a start. For example, edtDev
  // runs from 1 to 50 in steps of 1 and starts at 4. edtInterval runs from 5 to 1000 in steps of 5
  // and starts at 50. edtIntervalStart runs from 0 to 1000 in steps of 5 and starts at 0.
  struct UpDownDesign { TUpDown *u; TEdit *e; int mn, mx, inc, pos; };
  for (const UpDownDesign &d : {UpDownDesign{&UpDown2, &edtDev, 1, 50, 1, 4},
                                UpDownDesign{&UpDown5, &edtOutlierTot, 1, 2000, 1, 40},
                                UpDownDesign{&UpDown4, &edtOutlierInt, 1, 50, 1, 20},
                                UpDownDesign{&UpDown1, &edtInterval, 5, 1000, 5, 50},
                                UpDownDesign{&UpDown6, &edtIntervalStart, 0, 1000, 5, 0}}) {
    d.u->SetAssociate(d.e);
    d.u->SetRange(d.mn, d.mx);
    d.u->SetIncrement(d.inc);
    d.u->SetPosition(d.pos);
  }
  // This hides the interval fields with their up-downs, the regression-line labels, and the
  // zero-diameter check box. It also hides Label4, which was captioned and coloured red above.
  for (TControl *c : std::initializer_list<TControl *>{&Label1, &Label12, &Label3, &Label17, &edtInterval,
                                                       &edtIntervalStart, &UpDown1, &UpDown6, &Label5, &lblRegrLine,
                                                       &Label4, &chbIgnoreZeroDiam})
    c->SetVisible(false);
  bttnDefaultSetting.SetCaption("Grundinställningar");
  // Hidden above but still read: btnAddFile2DBClick passes its checked state into the
  // interpretation of the files stored in the database.
  chbIgnoreZeroDiam.SetCaption("Manuella diametrar (M2, M3) sätts till maskinmätta värden (M1), kan användas när "
                               "enbart längd mätts");
  chbIgnoreZeroCtrPos.SetCaption("Diametermätningar antas vara mätta med 1 m intervall (kan användas när äldre "
                                 "ktr-filer analyseras)");
  // Hidden like the box above, and read in the same way by btnAddFile2DBClick.
  chbIgnoreZeroCtrPos.SetVisible(false);
  chbDiagrResize.SetCaption("Lås diagrammens storlek");
  lblAlarmSetting.SetCaption("Inställningar för larm och översikt (fasta):");
  // "Error log".
  Label2.SetCaption("Fel eller problem under senaste analys");
  Label22.SetCaption("Fel eller problem vid senaste analys som kan orsaka avvisning i SDC-systemet::");
  sgSDCErrorLog.SetFixedCols(0);
  sgSDCErrorLog.SetDefaultColWidth(150);
  // The headers are Swedish in both languages.
  const char *sdcHeaders[] = {"Orsak", "Fil", "Objekt", "Datum", "Stam", "Förare"};
  // The loop count must match the six headers. Row 0 holds them, in the same column order as the
  // rows the error log fills.
  for (int c = 0; c < 6; ++c) sgSDCErrorLog.SetCell(c, 0, sdcHeaders[c]);
  // "Diameterklasser", "Revisionsdata", controls, calibration.
  grdDiameterClass.SetDefaultColWidth(90);
  Button1.SetCaption("Uppdatera revisiondata");
  // None of these grids has a fixed column.
  for (TStringGrid *g : {&sgRevStm, &sgRevLog, &sgRevDia, &sgControlsCaliperTape, &sgCaliperControl, &sgTapeControl,
                         &sgDiamCalibration, &sgLengthCalibration, &grdData, &grdBarkData, &grdTopButtVol})
    g->SetFixedCols(0);
  lblCOntrolsCaliperTape.SetCaption("Kontroller:");
  lblCaliperControl.SetCaption("Klavkontroll:");
  lblTapeControl.SetCaption("Måttbandskontroll:");

  // Every chart: a grey foot "Date" on the right; titles bold, drawn by the view.
  for (TChart *c : {&Chart1, &Chart2, &Chart3, &Chart4, &Chart5, &Chart6, &Chart7, &Chart1VolUb}) c->Foot = "Date";
}

// The adapters turn a member handler into a callable that captures this, so each bound handler
// calls the window it was bound on. UpDown handlers also get the pressed button.
void TFormMain::bindHandlers() {
  auto on = [this](void (TFormMain::*h)(TControl *)) { return [this, h](TControl *s) { (this->*h)(s); }; };
  auto onUpDown = [this](void (TFormMain::*h)(TControl *, TUDBtnType)) {
    return [this, h](TControl *s, TUDBtnType b) { (this->*h)(s, b); };
  };

  // A menu item and its tool button share one handler. The command table later wraps each of them
  // on its own, so either one ends the passing message once per click.
  SaveFile2Db.OnClick = on(&TFormMain::btnAddFile2DBClick);
  btnAddFile2DB.OnClick = on(&TFormMain::btnAddFile2DBClick);
  ActivateDb1.OnClick = on(&TFormMain::btnActivateDBClick);
  btnActivateDB.OnClick = on(&TFormMain::btnActivateDBClick);
  Rensadb1.OnClick = on(&TFormMain::Rensadb1Click);
  Open1.OnClick = on(&TFormMain::Open1Click);
  btnOpenFile.OnClick = on(&TFormMain::Open1Click);
  Clearfiles1.OnClick = on(&TFormMain::Clearfiles1Click);
  btnClearFiles.OnClick = on(&TFormMain::Clearfiles1Click);
  // Menu and button both run GenerateReportCommand.
  GenRep1.OnClick = on(&TFormMain::GenerateReportCommand);
  btnGenerateReport.OnClick = on(&TFormMain::GenerateReportCommand);
  MergeHqcFiles.OnClick = on(&TFormMain::bttnMergeFilesClick);
  bttnMergeFiles.OnClick = on(&TFormMain::bttnMergeFilesClick);
  CopyChartDiff.OnClick = on(&TFormMain::CopyChartDiffClick);
  CopyChartFreq.OnClick = on(&TFormMain::CopyChartFreqClick);
  CopyChartDiffFile1.OnClick = on(&TFormMain::CopyChartDiffFile1Click);
  CopyChartAlarm.OnClick = on(&TFormMain::CopyChartAlarmClick);
  CopyDataResults.OnClick = on(&TFormMain::CopyDataResultsClick);
  CopyData.OnClick = on(&TFormMain::CopyDataClick);
  CopyResults.OnClick = on(&TFormMain::CopyResultsClick);
  CopyAlarm.OnClick = on(&TFormMain::CopyAlarmClick);
  CopyResultPerFile1.OnClick = on(&TFormMain::CopyResultPerFile1Click);
  PrintCharts.OnClick = on(&TFormMain::PrintChartsClick);
  PrintDataResults1.OnClick = on(&TFormMain::PrintDataResults1Click);
  PrintResult1.OnClick = on(&TFormMain::PrintResult1Click);
  Language1.OnClick = on(&TFormMain::Language1Click);
  About1.OnClick = on(&TFormMain::About1Click);
  Markera1.OnClick = on(&TFormMain::Markera1Click);
  Avmarkera1.OnClick = on(&TFormMain::Avmarkera1Click);
  MenuItem1.OnClick = on(&TFormMain::MenuItem1Click);
  btnAlarm.OnClick = on(&TFormMain::btnAlarmClick);
  bttnExcel.OnClick = on(&TFormMain::bttnExcelClick);
  Excelrapport1.OnClick = on(&TFormMain::bttnExcelClick);
  Excelrapport21.OnClick = on(&TFormMain::bttnExcel2Click);
  bttnExcel2.OnClick = on(&TFormMain::bttnExcel2Click);
  bttnBatch.OnClick = on(&TFormMain::bttnBatchClick);
  bttnBacthTivra.OnClick = on(&TFormMain::bttnBacthTivraClick);
  BatchPerFile1.OnClick = on(&TFormMain::bttnBatchClick);
  BatchPerHarvester1.OnClick = on(&TFormMain::bttnBacthTivraClick);

  // The two date pickers, the machine check box and the database context's SelectionChanged all
  // lead to chkBxLMachineClick, so a changed period refreshes just as a changed machine choice
  // does.
  DatePBegin.OnChange = on(&TFormMain::chkBxLMachineClick);
  DatePEnd.OnChange = on(&TFormMain::chkBxLMachineClick);
  // All five selection lists share one change handler and one drop-down handler, which receive the
  // list as sender.
  for (TComboBox *c : {&cmbDim, &cmbSpcs, &cmbStmType, &CmbCtrlType, &CmbOperator}) {
    c->OnChange = on(&TFormMain::cmbDimChange);
    c->OnDropDown = on(&TFormMain::cmbDimDropDown);
  }
  // The four report options share one handler. chbCalcMissingTopDiam is bound even though the
  // design hides it.
  for (TCheckBox *c : {&chbHarvVol, &chbTopButt, &chbOnlyM3Stems, &chbCalcMissingTopDiam})
    c->OnClick = on(&TFormMain::chbHarvVolClick);
  // Each best-fit button gets the same handler, found through the shared group vector.
  for (TRadioButton *r : bestFitGroup_) r->OnClick = on(&TFormMain::rbtLinearLenClick);
  chbScale.OnClick = on(&TFormMain::chbScaleClick);
  chbDiagrResize.OnClick = on(&TFormMain::chbDiagrResizeClick);
  bttnDefaultSetting.OnClick = on(&TFormMain::bttnDefaultSettingClick);
  // The interval and interval-start up-downs share one handler.
  UpDown1.OnClick = onUpDown(&TFormMain::UpDown1Click);
  UpDown6.OnClick = onUpDown(&TFormMain::UpDown1Click);
  UpDown2.OnClick = onUpDown(&TFormMain::UpDown2Click);
  UpDown4.OnClick = onUpDown(&TFormMain::UpDown4Click);
  UpDown5.OnClick = onUpDown(&TFormMain::UpDown5Click);
  chkBxLMachine.OnClick = on(&TFormMain::chkBxLMachineClick);

  bttnBottom.OnClick = on(&TFormMain::bttnBottomClick);
  bttnDown.OnClick = on(&TFormMain::bttnDownClick);
  bttnUp.OnClick = on(&TFormMain::bttnUpClick);
  bttnTop.OnClick = on(&TFormMain::bttnTopClick);
  bttnFilterStm.OnClick = on(&TFormMain::bttnFilterStmClick);
  bttnFilterAllStm.OnClick = on(&TFormMain::bttnFilterAllStmClick);
  chbExclStm.OnClick = on(&TFormMain::chbExclStmClick);
  Button1.OnClick = on(&TFormMain::Button1Click);
  // Besides its cell-selection handler below, the alarm grid has a click handler of its own.
  grdAlarm.OnClick = on(&TFormMain::grdAlarmClick);

  // The cell handlers receive column, row and a flag by reference, through which a handler can
  // refuse the selection.
  auto selectCell = [this](void (TFormMain::*h)(TControl *, int, int, bool &)) {
    return [this, h](TControl *s, int c, int r, bool &can) { (this->*h)(s, c, r, can); };
  };
  // These fourteen grids share one selection handler. sgLogPerStem, the control grids and the
  // revision grids are not in the list.
  for (TStringGrid *g : {&grdSummary, &grdAlarmId, &grdAlarm, &grdTopButtVol, &grdResult, &grdResult2b, &grdFileRes,
                         &grdKtrFile, &grdData, &sgSDCErrorLog, &grdBarkData, &grdDiameterClass, &sgDiamCalibration,
                         &sgLengthCalibration})
    g->OnSelectCell = selectCell(&TFormMain::grdDataSelectCell);
  // The stem and log revision grids share a handler; the diameter grid has its own.
  sgRevLog.OnSelectCell = selectCell(&TFormMain::sgRevLogSelectCell);
  sgRevStm.OnSelectCell = selectCell(&TFormMain::sgRevLogSelectCell);
  sgRevDia.OnSelectCell = selectCell(&TFormMain::sgRevDiaSelectCell);
}

// Builds the menus, the tool bar and the commands. It must run after bindHandlers, because the
// wrapping below skips any item that has no handler yet.
void TFormMain::buildCommandTable() {
  // A top entry with no sub-items is clicked directly. Copy1 and Print1 hold the copy and print
  // commands that are added to commands_ further down.
  menuBar_ = {
      {&Db1, {&SaveFile2Db, &ActivateDb1, &Rensadb1}},
      {&File1, {&Open1, &Clearfiles1, &Excelrapport1, &Excelrapport21, &BatchPerFile1, &BatchPerHarvester1}},
      {&GenRep1, {}},
      {&MergeHqcFiles, {}},
      {&Copy1,
       {&CopyChartDiff, &CopyChartFreq, &CopyChartDiffFile1, &CopyChartAlarm, &CopyDataResults, &CopyData,
        &CopyResults, &CopyAlarm, &CopyResultPerFile1}},
      {&Print1, {&PrintCharts, &PrintDataResults1, &PrintResult1}},
      {&Language1, {}},
      {&About1, {}},
  };
  // The buttons appear in this order. Null entries sit between the groups: open and clear, report,
  // merge, database, and then the rest.
  toolBar_ = {&btnOpenFile, &btnClearFiles, nullptr, &btnGenerateReport, nullptr, &bttnMergeFiles, nullptr,
              &btnActivateDB, &btnAddFile2DB, nullptr, &btnAlarm, &bttnExcel, &bttnExcel2, &bttnBatch,
              &bttnBacthTivra};
  // Each command holds its menu item, its tool button (or null) and its key (or empty). Markera1,
  // Avmarkera1, MenuItem1 and btnAlarm are in no command, so their clicks are not wrapped below.
  commands_ = {
      {&SaveFile2Db, &btnAddFile2DB, "F2"},
      {&ActivateDb1, &btnActivateDB, "F3"},
      {&Rensadb1, nullptr, ""},
      {&Open1, &btnOpenFile, "F4"},
      {&Clearfiles1, &btnClearFiles, "F5"},
      {&GenRep1, &btnGenerateReport, "F6"},
      {&MergeHqcFiles, &bttnMergeFiles, ""},
      {&Excelrapport1, &bttnExcel, ""},
      {&Excelrapport21, &bttnExcel2, ""},
      {&BatchPerFile1, &bttnBatch, ""},
      {&BatchPerHarvester1, &bttnBacthTivra, ""},
      {&Language1, nullptr, ""},
      {&About1, nullptr, ""},
  };
  // The copy and print items join the table with no button and no key. They get the wrapping below
  // but cannot be reached by PressShortCut.
  for (TMenuBarEntry &e : menuBar_)
    if (e.Item == &Copy1 || e.Item == &Print1)
      for (TMenuItem *m : e.Items) commands_.push_back({m, nullptr, ""});
  // Each command starts by taking away the passing message of the one before it.
  for (TCommand &c : commands_)
    for (TMenuItem *item : {c.MenuItem, c.ToolButton})
      if (item && item->OnClick)
        item->OnClick = [this, handler = std::move(item->OnClick)](TControl *sender) {
          // The message is ended before the handler runs, not after. A handler that shows a
          // passing text, such as RunExcelReport with the report's path, keeps it on the status
          // bar until the next command starts.
          StatusBar1.EndPassingText();
          handler(sender);
        };
}

// Finds the first command whose key equals `key` and clicks its menu item, which runs the wrapped
// handler, and returns what Click gives. A key that matches no command returns false.
bool TFormMain::PressShortCut(const std::string &key) {
  for (const TCommand &c : commands_)
    if (!c.ShortCut.empty() && c.ShortCut == key) return c.MenuItem->Click();
  return false;
}
