// Handlers whose work is not built yet. Their commands stay disabled (see the command table),
// and the option controls that reach them change nothing else; each body moves to the unit
// that builds it.
#include "app/MainKtrFrm.h"

// StanForD 2010 files are read by the HQC readers; until they exist such a file is listed and
// left unread, as a file of any other extension is, and its entry stays empty.
void TFormMain::ReadHqcListedFile(const std::string &, bool &, bool &) {}
// The report run and its result views.
bool TFormMain::RunAnalysis() { return false; }
void TFormMain::ShowResults() {}
bool TFormMain::CheckDuplicateStems() { return false; }
void TFormMain::ShowResultsPerFile() {}
void TFormMain::ShowResultsPerStem() {}
void TFormMain::ShowTopRootVolumes() {}

// Enabled from the start as the design has it; without files there is nothing to analyse.
void TFormMain::GenRep1Click(TControl *) {}
void TFormMain::bttnMergeFilesClick(TControl *) {}
void TFormMain::btnAlarmClick(TControl *) {}
void TFormMain::bttnExcelClick(TControl *) {}
void TFormMain::bttnExcel2Click(TControl *) {}
void TFormMain::bttnBatchClick(TControl *) {}
void TFormMain::bttnBacthTivraClick(TControl *) {}

void TFormMain::CopyChartDiffClick(TControl *) {}
void TFormMain::CopyChartFreqClick(TControl *) {}
void TFormMain::CopyChartDiffFile1Click(TControl *) {}
void TFormMain::CopyChartAlarmClick(TControl *) {}
void TFormMain::CopyDataClick(TControl *) {}
void TFormMain::CopyDataResultsClick(TControl *) {}
void TFormMain::CopyResultsClick(TControl *) {}
void TFormMain::CopyResultPerFile1Click(TControl *) {}
void TFormMain::CopyAlarmClick(TControl *) {}
void TFormMain::PrintChartsClick(TControl *) {}
void TFormMain::PrintResult1Click(TControl *) {}
void TFormMain::PrintDataResults1Click(TControl *) {}
void TFormMain::MenuItem1Click(TControl *) {}

void TFormMain::bttnBottomClick(TControl *) {}
void TFormMain::bttnDownClick(TControl *) {}
void TFormMain::bttnUpClick(TControl *) {}
void TFormMain::bttnTopClick(TControl *) {}
void TFormMain::bttnFilterStmClick(TControl *) {}
void TFormMain::bttnFilterAllStmClick(TControl *) {}
void TFormMain::chbExclStmClick(TControl *) {}
void TFormMain::Button1Click(TControl *) {}
void TFormMain::grdAlarmClick(TControl *) {}
