// ardolin-dump: opens .ktr files headlessly through the main window's "Open file..." and prints
// what the window then holds as one JSON document.
#include "MergeDumpJson.h"
#include "OpenDumpJson.h"
#include "ReportDumpJson.h"
#include "ResultViewsJson.h"

#include <cstring>
#include <iostream>

int main(int argc, char **argv) {
  ktrdump::DumpOptions opt;
  ktrdump::ReportOptions report;
  std::vector<std::string> files;
  std::string mergeOutput;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--ignore-zero-diam")
      opt.IgnoreZeroDiam = true;
    else if (a == "--ignore-zero-ctr-pos")
      opt.IgnoreZeroCtrPos = true;
    else if (a == "--english")
      opt.English = true;
    else if (a == "--merge" && i + 1 < argc)
      mergeOutput = argv[++i];
    else if (ktrdump::ParseReportOption(a, report))
      ;
    else if (a.rfind("--", 0) == 0) {
      std::cerr << "ardolin-dump: unknown option " << a << "\n";
      return 2;
    } else
      files.push_back(a);
  }
  if (files.empty()) {
    std::cerr << "usage: ardolin-dump [--ignore-zero-diam] [--ignore-zero-ctr-pos] [--english] [--merge OUTPUT]\n"
                 "                    [--report [--cmbDim=N] [--CmbCtrlType=N] [--cmbSpcs=N] [--cmbStmType=N]\n"
                 "                     [--CmbOperator=N|TEXT] [--chbOnlyM3Stems] [--chbHarvVol] [--chbPerStam]\n"
                 "                     [--chbTopButt] [--chbCalcMissingTopDiam] [--rbtLinearLen|--rbtLinearOrigo|\n"
                 "                     --rbtStepLen|--rbtSteplenMedian] [--edtDev=N] [--edtOutlierTot=N]\n"
                 "                     [--edtOutlierInt=N] [--edtInterval=N] [--edtIntervalStart=N]\n"
                 "                     [--edtMinLogD=N] [--edtMaxLogD=N] [--edtMinLogNo=N] [--edtMaxLogNo=N]\n"
                 "                     [--DatePBegin=yyyy-mm-dd] [--DatePEnd=yyyy-mm-dd] ...] FILE...\n";
    return 2;
  }
  if (!mergeOutput.empty()) {
    ktrdump::json doc;
    const bool ok = ktrdump::DumpMergedFiles(mergeOutput, files, opt, doc);
    std::cout << ktrdump::DumpText(doc);
    return ok ? 0 : 1;
  }
  // --report: the inputs named after their controls, then "Generate report"; its views go to "report".
  std::function<void(TFormMain &, ktrdump::json &)> runReport;
  if (report.Run)
    runReport = [&report](TFormMain &form, ktrdump::json &doc) { doc["report"] = ktrdump::RunReport(form, report); };
  else if (!report.Inputs.empty()) {
    std::cerr << "ardolin-dump: --" << report.Inputs.front().first << " needs --report\n";
    return 2;
  }
  std::cout << ktrdump::DumpText(ktrdump::DumpOpenedFiles(files, opt, runReport));
  return 0;
}
