// ardolin-dump --merge: runs "Merge Hqc-files..." headless (every confirmation answered yes),
// puts the merged file at the name asked for and dumps it read back through "Open file...".
#pragma once
#include "OpenDumpJson.h"
#include "hqc/import/HqcMerge.h"

#include <filesystem>

namespace ktrdump {

// The document, or nothing (with the messages in `doc`) when no merged file was written.
inline bool DumpMergedFiles(const std::string &output, const std::vector<std::string> &paths, const DumpOptions &opt,
                            json &doc) {
  // The merge reads no ignore-zero options: only the language is set.
  TScriptedDialogs dialogs;
  json merge = DumpWithForm(dialogs, {.English = opt.English}, [&](TFormMain &form, json &) {
    dialogs.OpenAnswers.push_back(paths);
    form.bttnMergeFilesClick(&form.bttnMergeFiles);
  });
  const std::string written = paths.empty() ? "" : HqcMergeOutputName(paths[0]);
  std::error_code ec;
  if (written.empty() || !std::filesystem::exists(written, ec)) {
    doc = {{"merge", merge}};
    return false;
  }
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
