// ardolin-dump: opens .ktr files headlessly through the main window's "Open file..." and prints
// what the window then holds as one JSON document. With --to-db it runs "File to Db..." into a
// database instead, with --from-db "Activate Db" (and with --report the report on it).
#include "DbDumpJson.h"

#include <cstring>
#include <iostream>

int main(int argc, char **argv) {
  ktrdump::DumpOptions opt;
  std::vector<std::string> files;
  std::string toDb, fromDb, description = " ";
  bool report = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if ((a == "--to-db" || a == "--from-db" || a == "--description") && i + 1 < argc)
      (a == "--to-db" ? toDb : a == "--from-db" ? fromDb : description) = argv[++i];
    else if (a == "--report")
      report = true;
    else if (a == "--ignore-zero-diam")
      opt.IgnoreZeroDiam = true;
    else if (a == "--ignore-zero-ctr-pos")
      opt.IgnoreZeroCtrPos = true;
    else if (a == "--english")
      opt.English = true;
    else if (a.rfind("--", 0) == 0) {
      std::cerr << "ardolin-dump: unknown option " << a << "\n";
      return 2;
    } else
      files.push_back(a);
  }
  if (!fromDb.empty()) {
    std::cout << ktrdump::DumpText(ktrdump::DumpActivatedDb(fromDb, report, opt));
    return 0;
  }
  if (files.empty()) {
    std::cerr << "usage: ardolin-dump [--ignore-zero-diam] [--ignore-zero-ctr-pos] [--english] FILE...\n"
                 "       ardolin-dump [options] --to-db DB [--description TEXT] FILE...\n"
                 "       ardolin-dump [options] --from-db DB [--report]\n";
    return 2;
  }
  if (!toDb.empty()) {
    std::cout << ktrdump::DumpText(ktrdump::DumpFileToDb(toDb, files, description, opt));
    return 0;
  }
  std::cout << ktrdump::DumpText(ktrdump::DumpOpenedFiles(files, opt));
  return 0;
}
