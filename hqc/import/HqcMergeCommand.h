// The command "Merge Hqc-files...": asks for the files, merges them by the first file's schema
// version and reports what was merged. Runs headless over the dialog service.
#pragma once
#include <string>

struct THqcMergeCommandContext {
  bool SwedishLanguage = true;
};

// The whole command. Returns the merged file's name, "" when nothing was written.
std::string RunHqcMergeCommand(const THqcMergeCommandContext &ctx);
