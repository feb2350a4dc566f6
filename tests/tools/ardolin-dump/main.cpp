// ardolin-dump: opens .ktr files headlessly through the main window's "Open file..." and prints
// what the window then holds as one JSON document.
#include "OpenDumpJson.h"
#include "OutputDumpJson.h"

#include <cstring>
#include <iostream>

int main(int argc, char **argv) {
  ktrdump::DumpOptions opt;
  std::vector<std::string> files;
  ktrdump::OutputOptions output;
  std::string outputError;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (ktrdump::ParseOutputOption(i, argc, argv, output, outputError))
      continue;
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
  if (outputError.empty()) outputError = ktrdump::CheckOutputOptions(output);
  if (!outputError.empty()) {
    std::cerr << "ardolin-dump: " << outputError << "\n";
    return 2;
  }
  if (files.empty()) {
    std::cerr << "usage: ardolin-dump [--ignore-zero-diam] [--ignore-zero-ctr-pos] [--english]\n"
                 "                    [--copy COMMAND [--grid GRID] | --print COMMAND --pdf FILE] FILE...\n";
    return 2;
  }
  // The copy or print runs last, after the files are opened (and the report, when asked).
  std::unique_ptr<QApplication> app;
  if (output.Any()) {
    app = ktrdump::OutputApplication(argc, argv);
    opt.AfterOpen.push_back(ktrdump::OutputStep(output));
  }
  std::cout << ktrdump::DumpText(ktrdump::DumpOpenedFiles(files, opt));
  return 0;
}
