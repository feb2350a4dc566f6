// "Merge Hqc-files...": the command runs over the dialog service and the language flag.
#include "app/FormMain.h"
#include "hqc/import/HqcMergeCommand.h"
#include "ui/Progress.h"

void TFormMain::bttnMergeFilesClick(TControl *) {
  TBusyCursor busy; // the dialogs it asks show the normal pointer
  TProgress progress(SwedishLanguage ? "Lägger samman hqc-filer" : "Merging hqc files", 0);
  THqcMergeCommandContext ctx;
  ctx.SwedishLanguage = SwedishLanguage;
  RunHqcMergeCommand(ctx);
}
