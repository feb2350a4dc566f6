// ardolin-dump: opens .ktr files headlessly through the main window's "Open file..." and prints
// what the window then holds as one JSON document.
#include "MergeDumpJson.h"
#include "OpenDumpJson.h"

#include <cstring>
#include <iostream>

int main(int argc, char **argv) {
  ktrdump::DumpOptions opt;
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
    else if (a.rfind("--", 0) == 0) {
      std::cerr << "ardolin-dump: unknown option " << a << "\n";
      return 2;
    } else
      files.push_back(a);
  }
  if (files.empty()) {
    std::cerr << "usage: ardolin-dump [--ignore-zero-diam] [--ignore-zero-ctr-pos] [--english] [--merge OUTPUT] FILE...\n";
    return 2;
  }
  if (!mergeOutput.empty()) {
    ktrdump::json doc;
    const bool ok = ktrdump::DumpMergedFiles(mergeOutput, files, opt, doc);
    std::cout << ktrdump::DumpText(doc);
    return ok ? 0 : 1;
  }
  std::cout << ktrdump::DumpText(ktrdump::DumpOpenedFiles(files, opt));
  return 0;
}
