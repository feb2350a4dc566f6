// The .hqc/.hqccm branch of "Open file...": the HQC readers over this window's controls.
#include "app/FormMain.h"

#include "core/Selection.h"
#include "ui/Progress.h"

THqcContext TFormMain::HqcContext(bool &sppFlag, bool &zaccoFlag) {
  return THqcContext{MainKtrFun,
                     grdKtrFile,
                     MemoLog,
                     MemoErrorLog,
                     sgSDCErrorLog,
                     sgDiamCalibration,
                     sgLengthCalibration,
                     sppFlag,
                     zaccoFlag,
                     chbIgnoreZeroDiam.Checked(),
                     chbIgnoreZeroCtrPos.Checked(),
                     BatchMode,
                     SwedishLanguage};
}

void TFormMain::ReadHqcListedFile(const std::string &name, bool &sppFlag, bool &zaccoFlag) {
  ProgressStep(std::string(FileNameWithoutFolder(name)));
  THqcContext ctx = HqcContext(sppFlag, zaccoFlag);
  OpenHqcListedFile(ctx, name);
}
