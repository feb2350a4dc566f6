// ardolin-dump --merge: runs "Merge Hqc-files..." headless (every confirmation answered yes),
// moves the file it wrote to the name asked for and dumps it read back through "Open file...".
// A failed merge exits non-zero.
#pragma once
#include "OpenDumpJson.h"
#include "core/ReplaceFile.h"
#include "hqc/import/HqcMerge.h"
#include "hqc/import/HqcMergeCommand.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace ktrdump {

// The bytes of a file the merge wrote; throws when it cannot be read.
inline std::string MergedBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (!(in && bytes << in.rdbuf())) throw std::runtime_error(path + ": the merged file cannot be read");
  return bytes.str();
}

// The document, or nothing (with the messages in `doc`) when no merged file was written. Only the
// file the merge itself reports as written is moved to `output`, and as the program replaces a
// file: never over an input or a file the user cannot write; such an output is refused before the
// merge runs.
inline bool DumpMergedFiles(const std::string &output, const std::vector<std::string> &paths, const DumpOptions &opt,
                            json &doc) {
  const auto refuse = [&](const std::string &error) {
    doc = {{"merge", {{"error", error}}}};
    return false;
  };
  std::error_code ec;
  for (const std::string &path : paths)
    if (std::filesystem::equivalent(path, output, ec))
      return refuse(output + ": the output is one of the files merged; nothing was written");
  std::optional<TReplaceFile> moved;
  try {
    moved.emplace(output);
  } catch (const EReplaceFileError &e) {
    return refuse(e.what());
  }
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
  if (!std::filesystem::equivalent(written, output, ec)) {
    try {
      moved->Write(MergedBytes(written));
      moved->Commit();
    } catch (const std::exception &e) {
      merge["error"] = "cannot move " + written + " to " + output + ": " + e.what();
      doc = {{"merge", merge}};
      return false;
    }
    std::filesystem::remove(written, ec);
  }
  merge["output"] = output;
  doc = DumpOpenedFiles({output}, opt);
  doc["merge"] = merge;
  return true;
}

} // namespace ktrdump
