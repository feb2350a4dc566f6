// The .hqc/.hqccm branch of "Open file...": the HQC readers over this window's controls.
#include "app/FormMain.h"

#include "core/Selection.h"
#include "ui/Progress.h"

THqcContext TFormMain::HqcContext(bool &sppFlag, bool &zaccoFlag) {
  THqcContext ctx{MainKtrFun,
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
                  SwedishLanguage,
                  {}};
  // The reading's boxes join those of the .ktr files: one box per text when the command ends.
  ctx.Warn = [this](const std::string &text, const std::string &file) { ReadWarnings.Add(text, file); };
  return ctx;
}

void TFormMain::ReadHqcListedFile(const std::string &name, bool &sppFlag, bool &zaccoFlag) {
  ProgressStep(std::string(FileNameWithoutFolder(name)));
  // The file's own flags say which of the two warnings concern it; the run's flags only fall.
  bool fileSpp = true, fileZacco = true;
  THqcContext ctx = HqcContext(fileSpp, fileZacco);
  OpenHqcListedFile(ctx, name);
  if (!fileSpp) {
    sppFlag = false;
    WarnWhileReadingHqc(ctx, SwedishLanguage ? "Standardiserad rot-avsmalning (spp) används inte i alla hqc-filer!"
                                             : "Standardized butt end extrapolatio (spp) not used in all hqc-files!",
                        name);
  }
  if (!fileZacco) {
    zaccoFlag = false;
    WarnWhileReadingHqc(ctx, SwedishLanguage ? "Gammal barkfunktion (Zacco) används i vissa hqc-filer!"
                                             : "Old bark function (Swedish Zacco) used in some hqc-files!",
                        name);
  }
}
