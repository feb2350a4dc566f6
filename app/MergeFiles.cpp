// "Merge Hqc-files...": the command runs over the dialog service and the language flag.
#include "app/FormMain.h"
#include "hqc/import/HqcMergeCommand.h"

void TFormMain::bttnMergeFilesClick(TControl *) {
  TBusyCursor busy; // the dialogs it asks show the normal pointer
  THqcMergeCommandContext ctx;
  ctx.SwedishLanguage = SwedishLanguage;
  RunHqcMergeCommand(ctx);
}
