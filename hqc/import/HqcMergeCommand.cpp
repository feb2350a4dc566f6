// The command "Merge Hqc-files...": choosing, merging, checking and saving the files.
#include "hqc/import/HqcMergeCommand.h"

#include "core/ReplaceFile.h"
#include "hqc/import/HqcMerge.h"
#include "hqc/import/HqcReader.h"
#include "ui/DialogService.h"
#include "ui/Progress.h"
#include "ui/RegistrySettings.h"
#include "ui/StringGrid.h"

#include <filesystem>

namespace {

std::string Lang(const THqcMergeCommandContext &ctx, const std::string &sv, const std::string &en) {
  return ctx.SwedishLanguage ? sv : en;
}

// Reads a document of the merge as "Open file..." would; the reader's complaint, or "" when it
// reads. The merge copies elements without reading them, so a damaged input that still loads as
// XML makes a merged file that cannot be opened, the good files' stems with it.
std::string ReadProblem(xmlbind::IXMLDocument &doc, const std::string &version) {
  TMainKtrFun m;
  m.FileIDs.resize(2);
  m.CurFileNo = 1;
  m.FileIDs[1].FileName = doc.FileName();
  TStringGrid fileList("grdKtrFile", 5, 2), sdc("sgSDCErrorLog", 6, 1), diam("sgDiamCalibration", 19, 101),
      length("sgLengthCalibration", 8, 101);
  TMemo log("MemoLog"), errors("MemoErrorLog");
  bool spp = true, zacco = true;
  THqcContext ctx{m, fileList, log, errors, sdc, diam, length, spp, zacco};
  ctx.BatchMode = true;
  try {
    HqcDocumentVersion(doc); // the root is one the readers know, as a load checks
    ReadHqcDocument(ctx, doc, version);
  } catch (const std::exception &e) {
    return e.what();
  }
  return "";
}

} // namespace

std::string RunHqcMergeCommand(const THqcMergeCommandContext &ctx) {
  MessageDlg(Lang(ctx, "Skicka INTE sammanlagd fil till SDC eller annat databassystem!",
                  "Do not send merge to SDC or other database solution!"),
             TMsgDlgType::mtWarning, TMsgButtons::OK);

  TOpenDialogRequest request;
  request.Title = Lang(ctx, "Välj hqc-filer för sammanläggning", "Select hqc-files to merge");
  request.Filter = Lang(ctx, "Hqc-filer (*.hqc)|*hqc", "Hqc files (*.hqc)|*hqc");
  request.InitialDir = KtrStartFolder();
  request.MultiSelect = true;
  std::vector<std::string> files;
  if (!Dialogs().OpenDialog(request, files) || files.empty()) return "";

  // The first file decides the version (the one its root declares, as the open command reads
  // it), the object and the output name.
  std::string version;
  try {
    xmlbind::Ref<xmlbind::IXMLDocument> doc = xmlbind::TXMLDocument::LoadFromFile(files[0]);
    version = HqcDocumentVersion(*doc);
  } catch (const std::exception &e) {
    MessageDlg(Lang(ctx, "Problem med filen: ", "Problem with the file: ") + files[0] + "\n" + e.what(),
               TMsgDlgType::mtError, TMsgButtons::OK);
    return "";
  }
  if (version.empty()) {
    MessageDlg("Version not supported!", TMsgDlgType::mtError, TMsgButtons::OK);
    return "";
  }

  const std::string output = HqcMergeOutputName(files[0]);
  for (const std::string &f : files)
    if (SameFile(f, output)) {
      MessageDlg(Lang(ctx, "Den sammanlagda filen skulle skriva över en vald fil: ",
                      "The merged file would overwrite a chosen file: ") + output,
                 TMsgDlgType::mtError, TMsgButtons::OK);
      return "";
    }
  std::error_code ec;
  if (std::filesystem::exists(output, ec) &&
      MessageDlg(Lang(ctx, "Filen finns redan: ", "The file already exists: ") + output +
                     LinkDestinationNote(output, ctx.SwedishLanguage) + Lang(ctx, "\nErsätta den?", "\nReplace it?"),
                 TMsgDlgType::mtConfirmation, TMsgButtons::YesNo) != mrYes)
    return "";

  THqcMergeReport report;
  try {
    // Shown from the first file to the last, not over the questions before nor the answer after.
    TProgress progress(Lang(ctx, "Lägger samman hqc-filer", "Merging hqc files"), static_cast<int>(files.size()));
    // Every file is read as the merged file would be, by the first file's version.
    MergeHqcFilesOfVersion(version, files, &report,
                           [&](xmlbind::IXMLDocument &doc) { return ReadProblem(doc, version); });
  } catch (const std::exception &e) {
    MessageDlg(Lang(ctx, "Sammanläggningen misslyckades, ingen fil skrevs: ", "The merge failed, no file was written: ") +
                   FailureMessage(e, ctx.SwedishLanguage),
               TMsgDlgType::mtError, TMsgButtons::OK);
    return "";
  }
  if (report.LeftOut.empty() && report.Repeated.empty()) {
    // The user learns where the merged file went without looking for it.
    MessageDlg(Lang(ctx, "Sammanläggning ok!", "Merge ok!") + "\n" +
                   Lang(ctx, "Sammanlagd fil: ", "Merged file: ") + report.OutputName,
               TMsgDlgType::mtInformation, TMsgButtons::OK);
  } else {
    std::string msg = Lang(ctx, "Sammanlagd fil skriven: ", "Merged file written: ") + report.OutputName;
    if (!report.LeftOut.empty()) {
      msg += Lang(ctx, "\nDessa filer lades inte till:", "\nThese files were left out:");
      for (const THqcLeftOut &l : report.LeftOut) msg += "\n" + l.FileName + ": " + HqcLeftOutReason(l, ctx.SwedishLanguage);
    }
    if (!report.Repeated.empty()) {
      msg += Lang(ctx, "\nDessa filer valdes mer än en gång och lades till en gång:",
                  "\nThese files were chosen more than once and merged once:");
      for (const std::string &f : report.Repeated) msg += "\n" + f;
    }
    MessageDlg(msg, TMsgDlgType::mtWarning, TMsgButtons::OK);
  }
  return report.OutputName;
}
