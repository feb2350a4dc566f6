// ardolin-dump: opens .ktr files headlessly through the main window's "Open file..." and prints
// what the window then holds as one JSON document.
#include "OpenDumpJson.h"

#include <cstring>
#include <iostream>

int main(int argc, char **argv) {
  ktrdump::DumpOptions opt;
  ktrdump::OverviewOptions overview;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--ignore-zero-diam")
      opt.IgnoreZeroDiam = true;
    else if (a == "--ignore-zero-ctr-pos")
      opt.IgnoreZeroCtrPos = true;
    else if (a == "--english")
      opt.English = true;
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
  if (files.empty()) {
    std::cerr << "usage: ardolin-dump [--ignore-zero-diam] [--ignore-zero-ctr-pos] [--english] [--overview month|week|two-months [--overview-end yyyy-mm-dd]] [--excel FILE.xlsx] [--excel2 FILE.xlsx] FILE...\n";
    return 2;
  }
  std::cout << ktrdump::DumpText(ktrdump::DumpOpenedFiles(files, opt, overview));
  return 0;
}
