// ardolin-dump: opens .ktr files headlessly through the main window's "Open file..." and prints
// what the window then holds as one JSON document. With --to-db it runs "File to Db..." into a
// database instead (the report's inputs, when given, set first as the window's settings), with
// --from-db "Activate Db" (and with --report the report on it, as on files).
#include "BatchDumpJson.h"
#include "DbDumpJson.h"
#include "MergeDumpJson.h"
#include "OpenDumpJson.h"
#include "OverviewDumpJson.h"
#include "ReportDumpJson.h"
#include "OutputDumpJson.h"
#include "core/TwoLanguageError.h"

#include <cstring>
#include <iostream>

int main(int argc, char **argv) {
  ktrdump::DumpOptions opt;
  ktrdump::ReportOptions report;
  ktrdump::OverviewOptions overview;
  std::vector<std::string> files;
  std::string mergeOutput;
  ktrdump::BatchOptions batch;
  ktrdump::OutputOptions output;
  std::string outputError;
  std::string toDb, fromDb, description = " ";
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (ktrdump::ParseOutputOption(i, argc, argv, output, outputError))
      continue;
    else if ((a == "--to-db" || a == "--from-db" || a == "--description") && i + 1 < argc)
      (a == "--to-db" ? toDb : a == "--from-db" ? fromDb : description) = argv[++i];
    else if (a == "--ignore-zero-diam")
      opt.IgnoreZeroDiam = true;
    else if (a == "--ignore-zero-ctr-pos")
      opt.IgnoreZeroCtrPos = true;
    else if (a == "--english")
      opt.English = true;
    else if (a == "--merge" && i + 1 < argc)
      mergeOutput = argv[++i];
    else if (a == "--batch-per-file" && i + 1 < argc)
      batch.PerFile = argv[++i];
    else if (a == "--batch-per-harvester" && i + 1 < argc)
      batch.PerHarvester = argv[++i];
    else if (a == "--gpx" && i + 1 < argc)
      batch.Gpx = argv[++i];
    else if (ktrdump::ParseReportOption(a, report))
      ;
    else if (a == "--overview" && i + 1 < argc) {
      const std::string kind = argv[++i];
      overview.Period = kind == "week" ? 1 : kind == "two-months" ? 2 : 0;
    } else if (a == "--excel" && i + 1 < argc)
      overview.Excel = argv[++i];
    else if (a == "--excel2" && i + 1 < argc)
      overview.Excel2 = argv[++i];
    else if (a == "--overview-end" && i + 1 < argc)
      overview.End = argv[++i];
    else if (a.rfind("--", 0) == 0) {
      std::cerr << "ardolin-dump: unknown option " << a << "\n";
      return 2;
    } else
      files.push_back(a);
  }
  if (outputError.empty()) outputError = ktrdump::CheckOutputOptions(output);
  if (!outputError.empty()) {
    std::cerr << "ardolin-dump: " << outputError << "\n";
    return 2;
  }
  if (!fromDb.empty()) {
    if (!report.Run && !report.Inputs.empty()) {
      std::cerr << "ardolin-dump: --" << report.Inputs.front().first << " needs --report\n";
      return 2;
    }
    const ktrdump::json doc = ktrdump::DumpActivatedDb(fromDb, report, opt);
    std::cout << ktrdump::DumpText(doc);
    // A database that was refused is a failed command.
    return doc["errors"].empty() ? 0 : 1;
  }
  if (files.empty()) {
    std::cerr << "usage: ardolin-dump [--ignore-zero-diam] [--ignore-zero-ctr-pos] [--english] [--merge OUTPUT]\n"
                 "                    [--report|--revision [--cmbDim=N] [--CmbCtrlType=N] [--cmbSpcs=N] [--cmbStmType=N]\n"
                 "                     [--CmbOperator=N|TEXT] [--chbOnlyM3Stems] [--chbHarvVol] [--chbPerStam]\n"
                 "                     [--chbTopButt] [--chbCalcMissingTopDiam] [--rbtLinearLen|--rbtLinearOrigo|\n"
                 "                     --rbtStepLen|--rbtSteplenMedian] [--edtDev=N] [--edtOutlierTot=N]\n"
                 "                     [--edtOutlierInt=N] [--edtInterval=N] [--edtIntervalStart=N]\n"
                 "                     [--edtMinLogD=N] [--edtMaxLogD=N] [--edtMinLogNo=N] [--edtMaxLogNo=N]\n"
                 "                     [--DatePBegin=yyyy-mm-dd] [--DatePEnd=yyyy-mm-dd] ...]\n"
                 "                    [--overview month|week|two-months [--overview-end yyyy-mm-dd]]\n"
                 "                    [--excel FILE.xlsx] [--excel2 FILE.xlsx]\n"
                 "                    [--copy COMMAND [--grid GRID] | --print COMMAND --pdf FILE] FILE...\n"
                 "       ardolin-dump [options] --batch-per-file OUTPUT | --batch-per-harvester OUTPUT [--gpx N]\n"
                 "                    [--DatePBegin=yyyy-mm-dd] [--DatePEnd=yyyy-mm-dd] [--cmbPeriod=N] ...] FILE...\n"
                 "       ardolin-dump [options] --to-db DB [--description TEXT] [inputs as above] FILE...\n"
                 "       ardolin-dump [options] --from-db DB [--report|--revision [inputs as above]]\n";
    return 2;
  }
  if (!toDb.empty()) {
    // The report's inputs are the window's settings the command reads; it runs no report.
    if (report.Run) {
      std::cerr << "ardolin-dump: --to-db takes the report's inputs but runs no report (--report, --revision)\n";
      return 2;
    }
    ktrdump::json doc;
    try {
      doc = ktrdump::DumpFileToDb(toDb, files, description, report.Inputs, opt);
    } catch (const std::invalid_argument &e) {
      std::cerr << "ardolin-dump: " << e.what() << "\n";
      return 2;
    }
    std::cout << ktrdump::DumpText(doc);
    // A database that could not be read or written is a failed command.
    return doc.value("errors", ktrdump::json::array()).empty() ? 0 : 1;
  }
  if (!mergeOutput.empty()) {
    ktrdump::json doc;
    const bool ok = ktrdump::DumpMergedFiles(mergeOutput, files, opt, doc);
    std::cout << ktrdump::DumpText(doc);
    return ok ? 0 : 1;
  }
  // A batch takes the report's inputs (the period pickers above all) as set before it runs.
  if (batch.Run()) {
    std::string written;
    try {
      std::cout << ktrdump::DumpText(ktrdump::RunBatch(batch, files, opt, report.Inputs, written));
    } catch (const std::invalid_argument &e) {
      std::cerr << "ardolin-dump: " << e.what() << "\n";
      return 2;
    }
    return written.empty() ? 1 : 0;
  }
  if (!report.Run && !report.Inputs.empty()) {
    std::cerr << "ardolin-dump: --" << report.Inputs.front().first << " needs --report\n";
    return 2;
  }
  // After the files are open, in this order: --report (the inputs named after their controls,
  // then "Generate report"; its views go to "report"), --overview, the Excel reports.
  bool failed = false;
  opt.AfterOpen.push_back([&report, &overview, &failed](TFormMain &form, ktrdump::json &doc) {
    if (report.Run) doc["report"] = ktrdump::RunReport(form, report);
    if (overview.Period >= 0) doc["overview"] = ktrdump::OverviewJson(form, overview.Period, overview.End);
    // An Excel file that cannot be written is told in the document, and the tool fails.
    if (!overview.Excel.empty() || !overview.Excel2.empty()) {
      try {
        ktrdump::WriteExcelReports(form, overview);
      } catch (const std::exception &e) {
        doc["excelError"] = FailureMessage(e, form.SwedishLanguage);
        failed = true;
      }
    }
  });
  // The copy or print runs last, after the files are opened (and the report, when asked).
  std::unique_ptr<QApplication> app;
  if (output.Any()) {
    app = ktrdump::OutputApplication(argc, argv);
    opt.AfterOpen.push_back(ktrdump::OutputStep(output, failed));
  }
  std::cout << ktrdump::DumpText(ktrdump::DumpOpenedFiles(files, opt));
  return failed ? 1 : 0;
}
