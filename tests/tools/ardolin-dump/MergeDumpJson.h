// ardolin-dump --merge: runs "Merge Hqc-files..." headless (every confirmation answered yes),
// moves the file it wrote to the name asked for and dumps it read back through "Open file...".
// A failed merge exits non-zero.
#pragma once
#include "OpenDumpJson.h"
#include "hqc/import/HqcMerge.h"
#include "hqc/import/HqcMergeCommand.h"

#include <filesystem>

namespace ktrdump {

// The document, or nothing (with the messages in `doc`) when no merged file was written. Only the
// file the merge itself reports as written is moved to `output`: never an input, never a file that
// was there before.
inline bool DumpMergedFiles(const std::string &output, const std::vector<std::string> &paths, const DumpOptions &opt,
                            json &doc) {
  // The merge reads no ignore-zero options: only the language is set.
  TScriptedDialogs dialogs;
  std::string written;
  json merge = DumpWithForm(dialogs, {.English = opt.English}, [&](TFormMain &form, json &) {
    dialogs.OpenAnswers.push_back(paths);
    THqcMergeCommandContext ctx;
    ctx.SwedishLanguage = form.SwedishLanguage;
    written = RunHqcMergeCommand(ctx);
  });
  if (written.empty()) {
    doc = {{"merge", merge}};
    return false;
  }
  std::error_code ec;
  if (!std::filesystem::equivalent(written, output, ec)) std::filesystem::rename(written, output, ec);
  if (ec) {
    merge["error"] = "cannot move " + written + " to " + output + ": " + ec.message();
    doc = {{"merge", merge}};
    return false;
  }
  merge["output"] = output;
  doc = DumpOpenedFiles({output}, opt);
  doc["merge"] = merge;
  return true;
}

} // namespace ktrdump
