// The batch part of ardolin-dump: one of the two batch runs of the main window, its dialogs
// answered from the command line (the gpx number, the files, the output file, replacing an
// existing one), and what the run left: the file written, the messages and the error memo.
#pragma once
#include "OpenDumpJson.h"
#include "ReportDumpJson.h"

namespace ktrdump {

struct BatchOptions {
  std::string PerFile;      // --batch-per-file OUTPUT
  std::string PerHarvester; // --batch-per-harvester OUTPUT
  std::string Gpx;          // --gpx N
  bool Run() const { return !PerFile.empty() || !PerHarvester.empty(); }
};

// Runs the batch in a fresh main window (settings in memory) after setting the given inputs as
// a user would (the period pickers, the dimension ...); `written` is the output file, or empty
// when the run wrote none.
inline json RunBatch(const BatchOptions &b, const std::vector<std::string> &paths, const DumpOptions &opt,
                     const std::vector<std::pair<std::string, std::string>> &inputs, std::string &written) {
  TScriptedDialogs dialogs;
  return DumpWithForm(dialogs, opt, [&](TFormMain &form, json &doc) {
    for (const auto &[name, value] : inputs) SetReportInput(form, name, value);
    dialogs.InputAnswers.push_back(b.Gpx);
    dialogs.OpenAnswers.push_back(paths);
    const bool perFile = !b.PerFile.empty();
    dialogs.SaveAnswers.push_back(perFile ? b.PerFile : b.PerHarvester);
    if (perFile) {
      TFileBatchContext ctx = form.FileBatchContext();
      written = RunFileBatch(ctx);
    } else {
      THarvesterBatchContext ctx = form.HarvesterBatchContext();
      written = RunHarvesterBatch(ctx);
    }
    doc["batch"] = perFile ? "per-file" : "per-harvester";
    doc["output"] = written;
    doc["MemoErrorLog"] = form.MemoErrorLog.Lines();
  });
}

} // namespace ktrdump
