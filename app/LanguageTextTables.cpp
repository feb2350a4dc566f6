// The two text sets of the main window, Swedish and English side by side. The texts are the
// program's own and stay as they are, typos and Swedish words in the English set included.
#include "app/LanguageTexts.h"

#include <iterator>

namespace {

using P = TComparisonPick;
using C = TChartPart;

// Each entry names a combo box, an item index and its text pair, Swedish first and English second;
// every table in this file keeps that order. Indexes per combo run from 0 without gaps. The cmbDim
// items 0, 1 and 2 line up with the dimension numbers 0 to 2 that tag kDimensionCells,
// kDimensionCaptions and kDimensionCharts. For example, item 1, Length, matches the entries tagged
// 1, which carry cm. FormCreate selects cmbStmType item 0, the all-stems entry.
const TComboItemText kComboItems[] = {
    {"cmbDim", 0, {"Diameter pb", "Diameter ob"}},
    {"cmbDim", 1, {"Längd", "Length"}},
    {"cmbDim", 2, {"Volym", "Volume"}},
    {"cmbSpcs", 0, {"Alla trädslag", "All species"}},
    {"cmbSpcs", 1, {"Tall", "Pine"}},
    {"cmbSpcs", 2, {"Gran", "Spruce"}},
    {"cmbSpcs", 3, {"Övrigt 1", "Other 1"}},
    {"cmbSpcs", 4, {"Övrigt 2", "Other 2"}},
    {"cmbStmType", 0, {"Alla stammar", "All stems"}},
    {"cmbStmType", 1, {"Förarvalda", "Operator selected"}},
    {"cmbStmType", 2, {"Slumpade", "Random"}},
    {"CmbCtrlType", 0, {"Maskin(1)-Förare(2)", "Machine(1)-Oper.(2)"}},
    {"CmbCtrlType", 1, {"Förare(2)-Rev(3)", "Oper.(2)-Auditor(3)"}},
    {"CmbCtrlType", 2, {"Maskin(1)-Rev(3)", "Machine(1)-Auditor(3)"}},
};

// A TCellText holds the grid name, the column, the row and the text pair. The grdData entry at 0,
// 1 is the mean-row label, which fixes column before row. Most grids get one header per column in
// row 0. grdDiameterClass and grdResult instead label rows in column 0, and grdResult2b does both.
// Tokens in braces such as {blanks} are stored unexpanded. The labels run past what SetGridLayout
// sizes: grdData is labeled in columns 0 to 55 but sized only in 0 to 10.
const TCellText kGridHeaders[] = {
    // File list.
    {"grdKtrFile", 0, 0, {"Namn:", "Name:"}},
    {"grdKtrFile", 1, 0, {"Maskin (var3_t2):", "Machine (var3_t2):"}},
    {"grdKtrFile", 2, 0, {"SparDatum (var12_1):", "SaveDate (var12):"}},
    {"grdKtrFile", 3, 0, {"Objekt (var21_t1):", "Site (var21_t1):"}},
    {"grdKtrFile", 4, 0, {"VO-Nr (var35_t2):", "Contract No (var35_t2):"}},
    {"grdKtrFile", 5, 0, {"Organisation:", "Organization:"}},

    // Data rows; row 1 of column 0 labels the mean row.
    {"grdData", 0, 1, {"Medel", "Mean"}},
    {"grdData", 0, 0, {"StmNr", "StmNo"}},
    {"grdData", 1, 0, {"M1 (maskin)", "M1 (machine)"}},
    {"grdData", 2, 0, {"M2 (förare)", "M2 (operator)"}},
    {"grdData", 3, 0, {"M3 (revisor)", "M3 (auditor)"}},
    {"grdData", 4, 0, {"M1-M2", "M1-M2"}},
    {"grdData", 5, 0, {"M2-M3", "M2-M3"}},
    {"grdData", 6, 0, {"M1-M3", "M1-M3"}},
    {"grdData", 7, 0, {"Trslg", "Species"}},
    {"grdData", 8, 0, {"StockID", "LogID"}},
    {"grdData", 9, 0, {"Slumpad", "Random"}},
    {"grdData", 10, 0, {"Status (M1-M2)", "Status (M1-M2)"}},
    {"grdData", 11, 0, {"Var270_t1", "Var270_t1"}},
    {"grdData", 12, 0, {"Var270_t2", "Var270_t2"}},
    {"grdData", 13, 0, {"Var270_t3", "Var270_t3"}},
    {"grdData", 14, 0, {"DBH_M1", "DBH_M1"}},
    {"grdData", 15, 0, {"DBH_M2", "DBH_M2"}},
    {"grdData", 16, 0, {"DBH_M3", "DBH_M3"}},
    {"grdData", 17, 0, {"Stock urval", "Log selection"}},
    {"grdData", 18, 0, {"Stigande dia", "Increasing dia"}},
    {"grdData", 19, 0, {"Dia pos", "Dia pos"}},
    {"grdData", 20, 0, {"Filnamn", "File name"}},
    {"grdData", 21, 0, {"Dia typ", "Dia type"}},
    {"grdData", 22, 0, {"Dia_1 (M2)", "Dia_1 (M2)"}},
    {"grdData", 23, 0, {"Dia_2 (M2)", "Dia_2 (M2)"}},
    {"grdData", 24, 0, {"Barktyp", "Bark Type"}},
    {"grdData", 25, 0, {"Bark-latitud", "Bark-latitud"}},
    {"grdData", 26, 0, {"Spp id", "Spp id"}},
    {"grdData", 27, 0, {"Spp Type", "Spp Type"}},
    {"grdData", 28, 0, {"Skördarmätn", "Harvestmeasuring"}},
    {"grdData", 29, 0, {"Stocknr", "Log no"}},
    {"grdData", 30, 0, {"Organisation", "Organization"}},
    {"grdData", 31, 0, {"Spardatum", "Savedate"}},
    {"grdData", 32, 0, {"Filnamn", "Filename"}},
    {"grdData", 33, 0, {"Gpx", "Gpx"}},
    {"grdData", 34, 0, {"SdcGpx", "SdcGpx"}},
    {"grdData", 35, 0, {"Maskinnr", "Machine no"}},
    {"grdData", 36, 0, {"Styrsystem", "Software"}},
    {"grdData", 37, 0, {"Maskin fpb", "Maskin fpb"}},
    {"grdData", 38, 0, {"Sektion Maskin fpb", "Sektion Maskin fpb"}},
    {"grdData", 39, 0, {"Sektion Förare fpb", "Sektion Förare fpb"}},
    {"grdData", 40, 0, {"Sektion Revisor fpb", "Sektion Revisor fpb"}},
    {"grdData", 41, 0, {"ToppRot Maskin pb", "ToppRot Maskin pb"}},
    {"grdData", 42, 0, {"ToppRot Förare pb", "ToppRot Förare pb"}},
    {"grdData", 43, 0, {"ToppRot Revisor pb", "ToppRot Revisor pb"}},
    {"grdData", 44, 0, {"Maskin fub", "Maskin fub"}},
    {"grdData", 45, 0, {"Sektion Maskin fub", "Sektion Maskin fub"}},
    {"grdData", 46, 0, {"Sektion Förare fub", "Sektion Förare fub"}},
    {"grdData", 47, 0, {"Sektion Revisor fub", "Sektion Revisor fub"}},
    {"grdData", 48, 0, {"ToppRot Maskin ub", "ToppRot Maskin ub"}},
    {"grdData", 49, 0, {"ToppRot Förare ub", "ToppRot Förare ub"}},
    {"grdData", 50, 0, {"ToppRot Revisor ub", "ToppRot Revisor ub"}},
    {"grdData", 51, 0, {"Rev_Dia50", "Rev_Dia50"}},
    {"grdData", 52, 0, {"MaskinSpp_Dia50", "MaskinSpp_Dia50"}},
    {"grdData", 53, 0, {"FörareSpp_Dia50", "FörareSpp_Dia50"}},
    {"grdData", 54, 0, {"RevisorSpp_Dia50", "RevisorSpp_Dia50"}},
    {"grdData", 55, 0, {"Status", "Status"}},

    // Bark data: the English set uses the Swedish words.
    {"grdBarkData", 0, 0, {"StmNr", "StmNr"}},
    {"grdBarkData", 1, 0, {"Diam pb (M3)", "Diam pb (M3)"}},
    {"grdBarkData", 2, 0, {"Dubbel Bark (M3)", "Dubbel Bark (M3)"}},
    {"grdBarkData", 3, 0, {"Dia pos", "Dia pos"}},
    {"grdBarkData", 4, 0, {"Dia typ", "Dia typ"}},
    {"grdBarkData", 5, 0, {"Lat", "Lat"}},
    {"grdBarkData", 6, 0, {"Long", "Long"}},
    {"grdBarkData", 7, 0, {"Trslg", "Trslg"}},
    {"grdBarkData", 8, 0, {"TrslgNamn", "TrslgNamn"}},
    {"grdBarkData", 9, 0, {"StockID", "StockID"}},
    {"grdBarkData", 10, 0, {"Slumpad", "Slumpad"}},
    {"grdBarkData", 11, 0, {"Ålder", "Ålder"}},
    {"grdBarkData", 12, 0, {"Var270_t1", "Var270_t1"}},
    {"grdBarkData", 13, 0, {"Var270_t2", "Var270_t2"}},
    {"grdBarkData", 14, 0, {"Var270_t3", "Var270_t3"}},
    {"grdBarkData", 15, 0, {"Barktyp", "Barktyp"}},
    {"grdBarkData", 16, 0, {"Spp id", "Spp id"}},
    {"grdBarkData", 17, 0, {"Spp Type", "Spp Type"}},
    {"grdBarkData", 18, 0, {"Filnamn", "Filnamn"}},
    {"grdBarkData", 19, 0, {"Revisor Id", "Revisor Id"}},
    {"grdBarkData", 20, 0, {"Förare", "Förare"}},
    {"grdBarkData", 21, 0, {"Datum", "Datum"}},
    {"grdBarkData", 22, 0, {"VO-nr", "VO-nr"}},
    {"grdBarkData", 23, 0, {"Område", "Område"}},
    {"grdBarkData", 24, 0, {"Trädhöjd (M3)", "Trädhöjd (M3)"}},

    // Results per file or stem: columns 37 and 38 get no header.
    {"grdFileRes", 0, 0, {"Namn:", "Name:"}},
    {"grdFileRes", 1, 0, {"Maskin:", "Machine:"}},
    {"grdFileRes", 2, 0, {"Revisor:", "Auditor:"}},
    {"grdFileRes", 3, 0, {"Förare (M2)", "Operator (M2):"}},
    {"grdFileRes", 4, 0, {"Förare (M1)", "Operator (M1):"}},
    {"grdFileRes", 5, 0, {"Version:", "Version:"}},
    {"grdFileRes", 6, 0, {"Slutdatum:", "Enddate:"}},
    {"grdFileRes", 7, 0, {"Spardatum:", "Savedate:"}},
    {"grdFileRes", 8, 0, {"Objekt:", "Object:"}},
    {"grdFileRes", 9, 0, {"KtrlNr:", "CtrlNo:"}},
    {"grdFileRes", 10, 0, {"Medel:", "Mean:"}},
    {"grdFileRes", 11, 0, {"Std:", "Std:"}},
    {"grdFileRes", 12, 0, {"Antal obs:", "No of obs:"}},
    {"grdFileRes", 13, 0, {"Diff. noll:", "Diff. zero:"}},
    {"grdFileRes", 14, 0, {"Bästa anpassn.:", "Best adapt.:"}},
    {"grdFileRes", 15, 0, {"Stam nr:", "Stem no:"}},
    {"grdFileRes", 16, 0, {"Intervall:", "Interval:"}},
    {"grdFileRes", 17, 0, {"Trslg:", "Spcs:"}},
    {"grdFileRes", 18, 0, {"DBH:", "DBH:"}},
    {"grdFileRes", 19, 0, {"Slumpad:", "Random:"}},
    {"grdFileRes", 20, 0, {"Gpx:", "Gpx:"}},
    {"grdFileRes", 21, 0, {"SppNamn:", "SppName:"}},
    {"grdFileRes", 22, 0, {"SppId:", "SppId:"}},
    {"grdFileRes", 23, 0, {"SppType:", "SppType:"}},
    {"grdFileRes", 24, 0, {"Barkfunk:", "Bark func:"}},
    {"grdFileRes", 25, 0, {"Barklatitud:", "Bark latitude:"}},
    {"grdFileRes", 26, 0, {"M1 vol:", "M1 vol:"}},
    {"grdFileRes", 27, 0, {"M2 vol:", "M2 vol:"}},
    {"grdFileRes", 28, 0, {"M3 vol:", "M3 vol:"}},
    {"grdFileRes", 29, 0, {"Maskin vol:", "Machine vol:"}},
    {"grdFileRes", 30, 0, {"Lat:", "Lat:"}},
    {"grdFileRes", 31, 0, {"Long:", "Long:"}},
    {"grdFileRes", 32, 0, {"var270_t1", "var270_t1"}},
    {"grdFileRes", 33, 0, {"var270_t2", "var270_t2"}},
    {"grdFileRes", 34, 0, {"var270_t3", "var270_t3"}},
    {"grdFileRes", 35, 0, {"Antal stammar", "No of stems"}},
    {"grdFileRes", 36, 0, {"Antal stockar", "No of logs"}},

    // Top-root volumes: column 12 gets no header.
    {"grdTopButtVol", 0, 0, {"Stam nr:", "Stem no:"}},
    {"grdTopButtVol", 1, 0, {"MaskinVolPb", "MachineVolOb"}},
    {"grdTopButtVol", 2, 0, {"ToppRotPb", "TopButtOb"}},
    {"grdTopButtVol", 3, 0, {"Diff", "Diff"}},
    {"grdTopButtVol", 4, 0, {"MaskinVolUb", "MachineVolUb"}},
    {"grdTopButtVol", 5, 0, {"ToppRotUb", "TopButtUb"}},
    {"grdTopButtVol", 6, 0, {"Diff", "Diff"}},
    {"grdTopButtVol", 7, 0, {"Trslg", "Spcs"}},
    {"grdTopButtVol", 8, 0, {"Barktyp", "Bark type"}},
    {"grdTopButtVol", 9, 0, {"Spp", "Spp"}},
    {"grdTopButtVol", 10, 0, {"Slump", "Random"}},
    {"grdTopButtVol", 11, 0, {"Skördarmätn", "Harvester measuring"}},
    {"grdTopButtVol", 13, 0, {"Filnamn", "File name"}},
    {"grdTopButtVol", 14, 0, {"Organisation", "Organization"}},
    {"grdTopButtVol", 15, 0, {"GPX", "GPX"}},
    {"grdTopButtVol", 16, 0, {"SDCGPX", "SDCGPX"}},
    {"grdTopButtVol", 17, 0, {"Sektion Maskin fpb", "Section Machine sob"}},
    {"grdTopButtVol", 18, 0, {"Sektion Förare fpb", "Section Op sob"}},
    {"grdTopButtVol", 19, 0, {"Sektion Revisor fpb", "Section Aud sob"}},
    {"grdTopButtVol", 20, 0, {"ToppRot Maskin pb", "TopButt Machine ob"}},
    {"grdTopButtVol", 21, 0, {"ToppRot Förare pb", "TopButt Op ob"}},
    {"grdTopButtVol", 22, 0, {"Sektion Maskin fub", "Section Machine subb"}},
    {"grdTopButtVol", 23, 0, {"Sektion Förare fub", "Section Op sub"}},
    {"grdTopButtVol", 24, 0, {"Sektion Revisor fub", "Section Aud sub"}},
    {"grdTopButtVol", 25, 0, {"ToppRot Maskin ub", "TopButt Machine ub"}},
    {"grdTopButtVol", 26, 0, {"ToppRot Förare ub", "TopButt Operator ub"}},

    // Diameter classes: row labels of column 0.
    {"grdDiameterClass", 0, 0, {"Diam-klass", "Diam class"}},
    {"grdDiameterClass", 0, 1, {"Antal obs", "No of obs"}},
    {"grdDiameterClass", 0, 2, {"Inom +/-4 mm", "Within +/-4 mm"}},
    {"grdDiameterClass", 0, 3, {"Medeldiff", "Mean diff"}},
    {"grdDiameterClass", 0, 4, {"Stdavv", "Stddev"}},

    // Counts of used, excluded and outlier values.
    {"grdResult2b", 0, 1, {"Stammar{blanks}", "Stems{blanks}"}},
    {"grdResult2b", 0, 2, {"Stockar{blanks}", "Logs{blanks}"}},
    {"grdResult2b", 0, 3, {"Måttställen{blanks}", "Measurements{blanks}"}},
    {"grdResult2b", 1, 0, {"Använda{blanks}", "Used{blanks}"}},
    {"grdResult2b", 2, 0, {"Uteslutna{blanks}", "Excluded{blanks}"}},
    {"grdResult2b", 3, 0, {"Extremvärden{blanks}", "Extreme values{blanks}"}},
    {"grdResult2b", 4, 0, {"Totalt{blanks}", "Total{blanks}"}},

    // Result rows that do not follow the dimension; column 2 of row 6 joins the two limits.
    {"grdResult", 0, 0, {"Total medeldifferens{blanks}", "Total mean difference{blanks}"}},
    {"grdResult", 0, 1, {"Total standardavv.{blanks}", "Total standard deviation{blanks}"}},
    {"grdResult", 2, 6, {"till", "to"}},
};

// A TCaptionText pairs a control name with its text pair. A caption set here does not make a
// control visible. chbTopButt and chbOnlyM3Stems get texts but start hidden in FormCreate, and
// TabSheet10 has a caption while its tab is hidden. Tab sheets 14 and 17 have no entry, so they
// keep whatever caption they already have. Label13 and Label15 carry the same pair.
const TCaptionText kControlCaptions[] = {
    {"chbPerStam", {"Resultat per stam", "Results per stem"}},
    {"chbSaveDate", {"Resultat i kronologisk ordning", "Results in cronological order"}},
    {"lblBeginDate", {"Börja:", "Start:"}},
    {"lblEndDate", {"Slut:", "End:"}},
    {"Label6", {"Typ:", "Type:"}},
    {"Label7", {"Trädslag:", "Spcs:"}},
    {"Label8", {"Urvalsmetod:", "Sampling:"}},
    {"Label11", {"Jämför.:", "Comparison:"}},
    {"chbScale", {"Automatisk skalning diagr.", "Automatically scale diagr."}},
    {"chbHarvVol", {"Volym enl skördare (M1)", "Harvester volume (M1)"}},
    {"chbTopButt", {"Beräkna Svensk topp-rot vol", "Calc Swedish top-butt vol"}},
    {"chbOnlyM3Stems", {"Enbart komplett M3-stam", "Only complete M3-stem"}},
    {"GroupBox1", {"Metod för bästa anpassning", "Method for best fit"}},
    {"rbtLinearLen", {"Regression (y=b+m*x)", "Regression (y=b+m*x)"}},
    {"rbtLinearOrigo", {"Regression (y=m*x)", "Regression (y=m*x)"}},
    {"rbtStepLen", {"Medel", "Mean"}},
    {"rbtSteplenMedian", {"Median", "Median"}},
    {"grpLogSelection", {"Urval av stockar", "Selection of logs"}},
    {"lblLogNo", {"Stocknr.", "Log no"}},
    {"lblLogD", {"Toppdia (M2)", "Top dia (M2)"}},
    {"Label4", {"Utvecklingsversion", "Advanced version"}},
    {"TabSheet1", {"Filer", "Files"}},
    {"TabSheet2", {"Data", "Data"}},
    {"TabSheet3", {"Inställningar", "Options"}},
    {"TabSheet4", {"Övrigt", "Other"}},
    {"TabSheet5", {"Resultat, totalt", "Results, total"}},
    {"TabSheet6", {"Resultat, per stam eller fil", "Results, per stem or file"}},
    {"TabSheet7", {"Översikt", "Overview"}},
    {"TabSheet8", {"Larmlista", "Alarm list"}},
    {"TabSheet9", {"Avvikelse", "Deviation"}},
    {"TabSheet10", {"Frekvens", "Frequence"}},
    {"TabSheet11", {"Stamprofil", "Stem profile"}},
    {"TabSheet12", {"Fel-logg", "Error log"}},
    {"TabSheet13", {"Logg", "Log"}},
    {"TabSheet15", {"Diameterklasser", "Diameter classes"}},
    {"TabSheet16", {"Revisionsdata", "Auditor data"}},
    {"TabSheet18", {"Kontroll klave och måttband", "Control of caliper and measuring tape"}},
    {"Panel6",
     {"Logg för kalibrering, avvisade slumpstammar, slumpinställning och barkfunktioner.",
      "Log for calibration, rejected stems, sampling/frequency settings and bark settings."}},
    {"Label9", {"Avvikelse +/-", "Deviation +/-"}},
    {"GroupBox5", {"Allmän/totalt", "General"}},
    {"Label15", {"Gräns för extremvärde +/-", "Outlier limit +/-"}},
    {"GroupBox4", {"Bästa anpassning", "Best fit"}},
    {"Label1", {"Intervalllängd  +/-", "Interval length  +/-"}},
    {"Label12", {"Intervallstart  +/-", "Interval start +/-"}},
    {"Label13", {"Gräns för extremvärde +/-", "Outlier limit +/-"}},
    {"lblDescr", {"Diff = Maskin - Kontroll", "Diff = Machine - Control"}},
    {"Label5", {"Regression:", "Regression:"}},
    {"lblAlarmSetting", {"Inställningar för larm och översikt (fasta):", "Fixed settings for alarm and summary:"}},
    {"Label2", {"Fel eller problem under senaste analys", "Errors or problems during last analyses"}},
    {"lblStmDiagr1", {"Medel diameter diff (mm)", "Mean diameter diff (mm)"}},
    {"lblStmDiagr1b", {"Stdavv diameter diff (mm)", "Stddev diameter diff (mm)"}},
    {"lblSampl", {"Slumpad:", "Randomized:"}},
    {"lblBark", {"Barkkod:", "Bark code:"}},
    {"lblSpp", {"Spp-id:", "Spp id:"}},
    {"chbExclStm", {"Exkludera alltid stam fr analys", "Exclude stem fr analyses"}},
    {"lblCOntrolsCaliperTape", {"Kontroller:", "Controls:"}},
    {"lblCaliperControl", {"Klavkontroll:", "Caliper control:"}},
    {"lblTapeControl", {"Måttbandskontroll:", "Tape control:"}},
};

// One line each, replacing what the box held.
const TCaptionText kExplanations[] = {
    {"RichEdit3",
     {"Extrema värden (outliers) utanför detta intervall ingår ej i några beräkningar",
      "Extreme values (outliers) outside this interval is excluded from all calcualtions."}},
    {"RichEdit4",
     {"Inställningar för beräkningar av bästa anpassning (grön linje i digram \"Differens\").",
      "Settings for calcualting best fit(green line in diagram \"Difference\")."}},
};

// Result rows 2 to 6 of grdResult. The English labels of rows 2, 3, 5 and 6 are not padded.
const TDimensionCellText kDimensionCells[] = {
    {0, {"grdResult", 0, 2, {"Inom +/-{N} mm från differens noll{blanks}", "Inside +/-{N} mm of total mean"}}},
    {0, {"grdResult", 0, 3, {"Inom +/-{N} mm från bästa anpassning{blanks}", "Inside +/-{N} mm of best fit"}}},
    {0, {"grdResult", 0, 4, {"Absolut ovalitet{blanks}", "Absolute ovality{blanks}"}}},
    {0, {"grdResult", 0, 5, {"Inom bästa +/-4 mm intervall{blanks}", "Inside best +/-4 mm interval"}}},
    {0, {"grdResult", 0, 6, {"Gräns för bästa +/-4 mm intervall{blanks}", "Limits of best +/-4 mm interval"}}},
    {1, {"grdResult", 0, 2, {"Inom +/-{N} cm från differens noll{blanks}", "Inside +/-{N} cm of total mean"}}},
    {1, {"grdResult", 0, 3, {"Inom +/-{N} cm från bästa anpassning{blanks}", "Inside +/-{N} cm of best fit"}}},
    {1, {"grdResult", 0, 4, {"{blanks}", "{blanks}"}}},
    {1, {"grdResult", 0, 5, {"Inom bästa +/-2 cm intervall{blanks}", "Inside best +/-2 cm interval"}}},
    {1, {"grdResult", 0, 6, {"Gräns för bästa +/-2 cm intervall{blanks}", "Limits of best +/-2 cm interval"}}},
    {2, {"grdResult", 0, 2, {"Inom +/-{N} % från differens noll{blanks}", "Inside +/-{N} % of total mean"}}},
    {2, {"grdResult", 0, 3, {"Inom +/-{N} % från bästa anpassning{blanks}", "Inside +/-{N} % of best fit"}}},
    {2, {"grdResult", 0, 4, {"{blanks}", "{blanks}"}}},
    {2, {"grdResult", 0, 5, {"Inom bästa +/-4 % intervall{blanks}", "Inside best +/-4 % interval"}}},
    {2, {"grdResult", 0, 6, {"Gräns för bästa +/-4 % intervall{blanks}", "Limits of best +/-4 % interval"}}},
};

// One GroupBox2 caption per dimension. The unit in parentheses matches the kDimensionCells rows
// with the same number: mm for 0, cm for 1 and % for 2.
const TDimensionCaptionText kDimensionCaptions[] = {
    {0, {"GroupBox2", {"Resultat, diameter (mm)", "Result, diameter (mm)"}}},
    {1, {"GroupBox2", {"Resultat, längd (cm)", "Result, length (cm)"}}},
    {2, {"GroupBox2", {"Resultat, volym (%)", "Result, volume (%)"}}},
};

// Each entry wraps a TChartText with a dimension number. A TChartText names the chart, the part, a
// series index, a comparison pick and the text pair. Any marks entries without an Operator or
// Auditor variant. Chart1's bottom axis has one Operator and one Auditor text per dimension. For
// volume, Chart1's bottom axis is in dm3 while its title is in %. Each dimension has six entries:
// Chart1 title, two Chart1 axes, Chart2, Chart6 and Chart3.
const TDimensionChartText kDimensionCharts[] = {
    {0, {"Chart1", C::Title, 0, P::Any, {"Differens: {C}, mm", "Difference: {C}, mm"}}},
    {1, {"Chart1", C::Title, 0, P::Any, {"Differens: {C}, cm", "Difference: {C}, cm"}}},
    {2, {"Chart1", C::Title, 0, P::Any, {"Differens: {C}, %", "Difference: {C}, %"}}},
    {0, {"Chart1", C::BottomAxis, 0, P::Operator, {"Förare (2), mm", "Operator (2), mm"}}},
    {0, {"Chart1", C::BottomAxis, 0, P::Auditor, {"Revisor (3), mm", "Auditor (3), mm"}}},
    {1, {"Chart1", C::BottomAxis, 0, P::Operator, {"Förare (2), cm", "Operator (2), cm"}}},
    {1, {"Chart1", C::BottomAxis, 0, P::Auditor, {"Revisor (3), cm", "Revisor (3), cm"}}},
    {2, {"Chart1", C::BottomAxis, 0, P::Operator, {"Förare (2), dm3", "Operator (2), dm3"}}},
    {2, {"Chart1", C::BottomAxis, 0, P::Auditor, {"Revisor (3), dm3", "Auditor (3), dm3"}}},
    {0, {"Chart2", C::BottomAxis, 0, P::Any, {"Diff diameter: {C}, mm", "Diff diameter: {C}, mm"}}},
    {0, {"Chart6", C::BottomAxis, 0, P::Any, {"Diff diameter: {C}, mm", "Diff diameter: {C}, mm"}}},
    {1, {"Chart2", C::BottomAxis, 0, P::Any, {"Differens längd: {C}, cm)", "Diff length:{C}, cm"}}},
    {1, {"Chart6", C::BottomAxis, 0, P::Any, {"Differens längd: {C}, cm)", "Diff length:{C}, cm"}}},
    {2, {"Chart2", C::BottomAxis, 0, P::Any, {"Diff volym: {C}, %)", "Diff volume: {C}, %"}}},
    {2, {"Chart6", C::BottomAxis, 0, P::Any, {"Diff volym: {C}, %)", "Diff volume: {C}, %"}}},
    {0, {"Chart3", C::Title, 0, P::Any, {"Medeldifferens: {C}, mm)", "Mean difference: {C}, mm"}}},
    {1, {"Chart3", C::Title, 0, P::Any, {"Medeldifferens: {C}, cm", "Mean difference: {C}, cm"}}},
    {2, {"Chart3", C::Title, 0, P::Any, {"Medeldifferens: {C}, %)", "Mean difference: {C}, %"}}},
};

// These chart texts carry no dimension tag. Chart5 is the only chart whose entries set a series
// index, naming series 3, 4 and 5; every other entry uses 0. The Foot entries of Chart1, Chart2,
// Chart6 and Chart7 each hold a {today} token. Chart7's bottom axis has the same Operator and
// Auditor split that Chart1 gets per dimension in kDimensionCharts.
const TChartText kCharts[] = {
    {"Chart2", C::Title, 0, P::Any, {"Frekvens (antal obs)", "Frequency (no of obs)"}},
    {"Chart6", C::Title, 0, P::Any, {"Frekvens (antal obs)", "Frequency (no of obs)"}},
    {"Chart7", C::Title, 0, P::Any, {"Ovalitet (riktning 1 - riktning 2), mm", "Ovality (direction 1 - direction 2), mm"}},
    {"Chart7", C::BottomAxis, 0, P::Operator, {"Förare (2), mm", "Operator (2), mm"}},
    {"Chart7", C::BottomAxis, 0, P::Auditor, {"Revisor (3), mm", "Auditor (3), mm"}},
    {"Chart1VolUb", C::Title, 0, P::Any,
     {"Differens: Topp-rotvolym vs skördarvolym ub, %", "Difference: Topp-butt volume vs harvester volume ub, %"}},
    {"Chart1VolUb", C::BottomAxis, 0, P::Any,
     {"Topp-rotvolym enl revisor, dm3", "Top-butt volume according to auditor, dm3"}},
    {"Chart5", C::BottomAxis, 0, P::Any, {"Höjd (cm)", "Height (cm)"}},
    {"Chart5", C::LeftAxis, 0, P::Any, {"Diameter pb (mm)", "Diameter ob (mm)"}},
    {"Chart5", C::SeriesTitle, 3, P::Any, {"Kap", "Cut"}},
    {"Chart5", C::SeriesTitle, 4, P::Any, {"Topp", "Top"}},
    {"Chart5", C::SeriesTitle, 5, P::Any, {"Kilj.", "Kilj."}},
    {"Chart1", C::Foot, 0, P::Any,
     {"Röd=slumpad, blå=förarvald            Datum: {today}", "Red=random, blue=operator selected         Date: {today}"}},
    {"Chart2", C::Foot, 0, P::Any, {"Datum: {today}", "Date: {today}"}},
    {"Chart6", C::Foot, 0, P::Any, {"Datum: {today}", "Date: {today}"}},
    {"Chart7", C::Foot, 0, P::Any, {"Röd=M2, blå=M3            Datum: {today}", "Red=M2, blue=M3         Date: {today}"}},
};

// Menu item captions by component name. In each set, Language1 shows the name of the other
// language: English in the Swedish set and Svenska in the English one. About1 is the item handled
// by About1Click. Clearfiles1, GenRep1 and MergeHqcFiles share their text pairs with the toolbar
// buttons in kToolButtonCaptions. MenuItem1 is the only entry outside the main menu.
const TCaptionText kMenuCaptions[] = {
    {"GenRep1", {"Beräkna", "Calculate"}},
    {"MergeHqcFiles", {"Lägg samman hqc-filer...", "Merge hqc-files..."}},
    {"SaveFile2Db", {"Fil till Db...", "File to Db..."}},
    {"ActivateDb1", {"Aktivera Db", "Activate Db"}},
    {"File1", {"Fil", "File"}},
    {"Open1", {"Öppna ktr-fil...", "Open ktr-file..."}},
    {"Clearfiles1", {"Rensa filer", "Clear files"}},
    {"Excelrapport1", {"Excel-rapport", "Excel report"}},
    {"Excelrapport21", {"Excel-rapport 2", "Excel report 2"}},
    {"BatchPerFile1", {"Batch-körning per fil...", "Batch run per file..."}},
    {"BatchPerHarvester1", {"Batch-körning per skördare...", "Batch run per harvester..."}},
    {"Language1", {"English", "Svenska"}},
    {"Copy1", {"Kopiera", "Copy"}},
    {"Print1", {"Skriv ut", "Print"}},
    {"About1", {"Om...", "About..."}},
    {"CopyChartDiff", {"Kopiera diagram \"Diff\"", "Copy chart \"Diff\""}},
    {"CopyChartFreq", {"Kopiera diagram \"Freqv\"", "Copy chart \"Freqv\""}},
    {"CopyChartDiffFile1", {"Kopiera diagram \"Medeldiff. per fil\"", "Copy chart \"Diff per file\""}},
    {"CopyChartAlarm", {"Kopiera diagram i \"Larmfliken\"", "Copy chart \"Alarm\""}},
    {"CopyDataResults", {"Kopiera data och resultat", "Copy data and results"}},
    {"CopyData", {"Kopiera enbart data", "Copy only data"}},
    {"CopyResults", {"Kopiera resultat", "Copy results"}},
    {"CopyAlarm", {"Kopiera larmdata", "Copy alarm data"}},
    {"CopyResultPerFile1", {"Kopiera resultat per fil", "Copy result per file"}},
    {"PrintCharts", {"Skriv ut diagram", "Print chart"}},
    {"PrintResult1", {"Skriv ut resultat", "Print results"}},
    {"PrintDataResults1", {"Skriv ut data och resultat", "Print data and results"}},
    // The grids' popup.
    {"MenuItem1", {"Kopiera", "Copy"}},
};

// Texts for the three grids that FormCreate passes to FormatAlarmGrids. In grdAlarm, column 0
// heads each group at rows 1, 7 and 13, and column 1 labels the six measures inside it, so
// diameter fills rows 1 to 6. grdSummary uses fewer rows: diameter 1 to 5, length 7 to 10 and
// volume 13. Rows 15, 17 and 18 split one label over two cells, for example Antal in column 0 and
// stammar in column 1. Row 16 of grdSummary gets no text, nor does column 1 of row 0 in either
// grid.
const TCellText kAlarmAndOverview[] = {
    // Alarm list: groups of six rows, diameter 1-6, length 7-12, volume 13-18.
    {"grdAlarm", 0, 0, {"Period", "Period"}},
    {"grdAlarm", 2, 0, {"Alarm", "Alarm"}},
    {"grdAlarm", 3, 0, {"Medel", "Mean"}},
    {"grdAlarm", 0, 1, {"Diameter, mm ", "Diameter, mm "}},
    {"grdAlarm", 1, 1, {"Antal obs", "No obs"}},
    {"grdAlarm", 1, 2, {"Extremvärden, %", "Outlier"}},
    {"grdAlarm", 1, 3, {"Medeldifferens, mm", "Mean diff"}},
    {"grdAlarm", 1, 4, {"Stdavv, mm", "Stdavv, mm"}},
    {"grdAlarm", 1, 5, {"Inom +/-4 fr noll", "Inside +/-4 fr zero"}},
    {"grdAlarm", 1, 6, {"Inom +/-4 fr median", "Inside +/-4 fr median"}},
    {"grdAlarm", 0, 7, {"Längd, cm", "Length, cm"}},
    {"grdAlarm", 1, 7, {"Antal obs", "No obs"}},
    {"grdAlarm", 1, 8, {"Extremvärden, %", "Outlier"}},
    {"grdAlarm", 1, 9, {"Medeldifferens, cm", "Mean diff"}},
    {"grdAlarm", 1, 10, {"Stdavv, cm", "Stdavv, cm"}},
    {"grdAlarm", 1, 11, {"Inom +/-2 fr noll, %", "Inside +/-2 fr zero"}},
    {"grdAlarm", 1, 12, {"Inom +/-2 fr regr", "Inside +/-2 fr regr"}},
    {"grdAlarm", 0, 13, {"Volym, %", "Volume, %"}},
    {"grdAlarm", 1, 13, {"Antal obs", "No obs"}},
    {"grdAlarm", 1, 14, {"Extremvärden, %", "Outlier"}},
    {"grdAlarm", 1, 15, {"Medeldifferens, %", "Mean diff"}},
    {"grdAlarm", 1, 16, {"Stdavv, %", "Stdavv, %"}},
    {"grdAlarm", 1, 17, {"Inom +/-2 fr noll, %", "Inside +/-2 fr zero"}},
    {"grdAlarm", 1, 18, {"Inom +/-2 fr regr", "Inside +/-2 fr regr"}},

    // Overview. nullptr: the English set leaves the cell as it is.
    {"grdSummary", 0, 0, {"Period", "Period"}},
    {"grdSummary", 3, 0, {"Medel", "Medel"}},
    {"grdSummary", 0, 1, {"Diameter", "Diameter, mm "}},
    {"grdSummary", 1, 1, {"Medeldifferens, mm", "Mean diff, mm"}},
    {"grdSummary", 1, 2, {"Inom +/-4 mm fr noll, %", "Inside +/-4 mm fr zero"}},
    {"grdSummary", 1, 3, {"Kalibreringspotential, %", "Kalibration potential"}},
    {"grdSummary", 1, 4, {"Diff (obj-subj), mm", nullptr}},
    {"grdSummary", 1, 5, {"Diff bästa anpassn, mm", nullptr}},
    {"grdSummary", 0, 7, {"Längd", "Length, cm"}},
    {"grdSummary", 1, 7, {"Medeldifferens, cm", "Mean diff, cm"}},
    {"grdSummary", 1, 8, {"Inom +/-2 cm fr noll, %", "Inside +/-2 cm fr zero"}},
    {"grdSummary", 1, 9, {"Kalibreringspotential, %", "Kalibration potential"}},
    {"grdSummary", 1, 10, {"Diff (obj-subj), cm", nullptr}},
    {"grdSummary", 0, 13, {"Volym", "Volume, %"}},
    {"grdSummary", 1, 13, {"Medeldifferens, %", "Mean diff, %"}},
    {"grdSummary", 0, 15, {"Antal ", "No stems"}},
    {"grdSummary", 1, 15, {"stammar", nullptr}},
    {"grdSummary", 0, 17, {"Förkastade", "Rejected"}},
    {"grdSummary", 1, 17, {"stockar, %", "logs, %"}},
    {"grdSummary", 0, 18, {"Saknade", "Missing"}},
    {"grdSummary", 1, 18, {"diametrar, %", "diameters, %"}},

    // Identity of the alarm rows.
    {"grdAlarmId", 0, 0, {"Obs nr", "Obs no"}},
    {"grdAlarmId", 1, 0, {"Beskrivning", "Description"}},
    {"grdAlarmId", 2, 0, {"Klavnr", "Caliper no"}},
    {"grdAlarmId", 3, 0, {"Kontrakt nr", "Contract no"}},
    {"grdAlarmId", 4, 0, {"Maskin ID", "Machine ID"}},
    {"grdAlarmId", 5, 0, {"Avverkn.objekt", "Site"}},
    {"grdAlarmId", 6, 0, {"Program version", "Application ver"}},
};

// Row labels in column 0, rows 0 to 3. The two members of the first two pairs are equal.
const TCellText kStemProfile[] = {
    {"sgLogPerStem", 0, 0, {"ProductName", "ProductName"}},
    {"sgLogPerStem", 0, 1, {"ProductInfo", "ProductInfo"}},
    {"sgLogPerStem", 0, 2, {"Sågbar enl rev", "Sawlog auditor"}},
    {"sgLogPerStem", 0, 3, {"Orsak stamfel", "Stem defect reason"}},
};

// Row 0 headers for three grids. sgControlsCaliperTape has headers in columns 0 to 8, and
// FormCreate widens columns 0, 3, 4 and 5. sgCaliperControl and sgTapeControl each have three
// columns in the same order: date, measured value and reference value.
const TCellText kCalibrationHeaders[] = {
    {"sgControlsCaliperTape", 0, 0, {"Datum", "Date"}},
    {"sgControlsCaliperTape", 1, 0, {"Mätare", "Measurer"}},
    {"sgControlsCaliperTape", 2, 0, {"Klav-version", "Caliper version"}},
    {"sgControlsCaliperTape", 3, 0, {"ID klave", "Caliper ID"}},
    {"sgControlsCaliperTape", 4, 0, {"ID klavmall", "Caliper template ID"}},
    {"sgControlsCaliperTape", 5, 0, {"Klav-Nyckel", "Caliper key"}},
    {"sgControlsCaliperTape", 6, 0, {"Måttband", "Tape"}},
    {"sgControlsCaliperTape", 7, 0, {"Id måttband", "Tape ID"}},
    {"sgControlsCaliperTape", 8, 0, {"Id mall måttband", "Tape template ID"}},
    {"sgCaliperControl", 0, 0, {"Datum", "Date"}},
    {"sgCaliperControl", 1, 0, {"Mätt diameter", "Measured diameter"}},
    {"sgCaliperControl", 2, 0, {"Referens-diameter (mall)", "Reference diameter"}},
    {"sgTapeControl", 0, 0, {"Datum", "Date"}},
    {"sgTapeControl", 1, 0, {"Mätt längd", "Measured length"}},
    {"sgTapeControl", 2, 0, {"Referens-längd (mall)", "Reference length"}},
};

// Toolbar buttons repeat the texts of their menu counterparts. btnClearFiles matches Clearfiles1,
// btnGenerateReport matches GenRep1 and bttnMergeFiles matches MergeHqcFiles, so a changed text
// belongs in both tables to keep them alike. btnOpenFile reads Open file, while Open1 names
// ktr-files.
const TCaptionText kToolButtonCaptions[] = {
    {"btnOpenFile", {"Öppna fil...", "Open file..."}},
    {"btnClearFiles", {"Rensa filer", "Clear files"}},
    {"btnGenerateReport", {"Beräkna", "Calculate"}},
    {"bttnMergeFiles", {"Lägg samman hqc-filer...", "Merge hqc-files..."}},
};

// Entries have no names, and FeedbackText reaches them only by position. The order must therefore
// follow the integer values of TFeedback, and a pair inserted in the middle shifts every later
// message. With four entries, the usable values are 0 to 3.
const TTextPair kFeedback[] = {
    {"Inga filer att analysera: öppna filer först (F4).", "No files to analyse: open files first (F4)."},
    {"Kopierat till urklipp.", "Copied to the clipboard."},
    {"Utskriften är skickad till skrivaren.", "The printout was sent to the printer."},
    {"Utskriften avbröts.", "Printing was cancelled."},
};

} // namespace

// Casts the enum to an array index and lets TTextPair::For pick the member for the language. The
// caller's value must be one of the four positions in kFeedback.
const char *FeedbackText(TFeedback f, bool swedish) {
  return kFeedback[static_cast<int>(f)].For(swedish);
}

// Built at call time rather than stored in a table, because the path sits inside the sentence. The
// path is inserted as given, so an empty path yields "Could not open" followed by two spaces.
std::string CannotOpenWorkbookText(const std::string &path, bool swedish) {
  return swedish ? "Kunde inte öppna " + path + " i ett kalkylprogram." : "Could not open " + path + " in a spreadsheet program.";
}

// Five spaces. The result labels of grdResult and grdResult2b in the tables above carry the
// {blanks} token unexpanded.
const char *const kResultLabelBlanks = "     ";

// Each accessor returns a span over a whole table. The size comes from the array type, so adding
// or removing an entry needs no count elsewhere. The arrays are at namespace scope, so the spans
// stay usable for the life of the program.
std::span<const TComboItemText> ComboItemTexts() { return kComboItems; }
// One span holds headers for several grids, told apart only by the name string in each entry.
std::span<const TCellText> GridHeaderTexts() { return kGridHeaders; }
// Checkboxes, labels, group boxes, radio buttons, tab sheets and a panel all take the same caption
// pair.
std::span<const TCaptionText> ControlCaptionTexts() { return kControlCaptions; }
// Two entries, for RichEdit3 and RichEdit4.
std::span<const TCaptionText> ExplanationTexts() { return kExplanations; }
// Fifteen entries: rows 2 to 6 of grdResult for each of the three dimensions. For length and
// volume, row 4 holds only the {blanks} token, so the ovality label exists only for diameter.
std::span<const TDimensionCellText> DimensionCellTexts() { return kDimensionCells; }
// Three entries, one per dimension, all for GroupBox2.
std::span<const TDimensionCaptionText> DimensionCaptionTexts() { return kDimensionCaptions; }
// Eighteen entries, six for each dimension.
std::span<const TDimensionChartText> DimensionChartTexts() { return kDimensionCharts; }
// Sixteen entries, none tied to a dimension.
std::span<const TChartText> ChartTexts() { return kCharts; }
// Twenty-eight captions, including the grids' popup item.
std::span<const TCaptionText> MenuCaptionTexts() { return kMenuCaptions; }
// Covers grdAlarm, grdSummary and grdAlarmId in one span.
std::span<const TCellText> AlarmAndOverviewTexts() { return kAlarmAndOverview; }
// Four labels, all for sgLogPerStem.
std::span<const TCellText> StemProfileTexts() { return kStemProfile; }
// Headers for sgControlsCaliperTape, sgCaliperControl and sgTapeControl.
std::span<const TCellText> CalibrationHeaderTexts() { return kCalibrationHeaders; }
// Four button captions that mirror menu captions.
std::span<const TCaptionText> ToolButtonCaptionTexts() { return kToolButtonCaptions; }
