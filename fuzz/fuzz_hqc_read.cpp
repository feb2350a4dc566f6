// libFuzzer target: arbitrary bytes loaded through the document model and, when the root
// declares a version, read by the HQC reader of that version into a fresh file table, with both
// option states. A failure must be a reported exception, never a crash or an out-of-bounds access.
#include "hqc/import/HqcReader.h"
#include "ui/DialogService.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace {

void ReadOnce(const std::string &bytes, bool ignoreZeroDiam) {
  xmlbind::Ref<xmlbind::IXMLDocument> doc;
  try {
    doc = xmlbind::TXMLDocument::LoadFromBytes(bytes, "fuzz.hqc");
  } catch (const xmlbind::EDOMParseError &) {
    return;
  }
  TMainKtrFun M;
  M.FileIDs.resize(2);
  M.CurFileNo = 1;
  M.FileIDs[1].FileName = "fuzz.hqc";
  TStringGrid grdKtrFile("grdKtrFile", 6, 3), sgSDCErrorLog("sgSDCErrorLog", 7, 2);
  TStringGrid sgDiamCalibration("sgDiamCalibration", 39, 101), sgLengthCalibration("sgLengthCalibration", 39, 101);
  TMemo MemoLog("MemoLog"), MemoErrorLog("MemoErrorLog");
  bool spp = true, zacco = true;
  THqcContext ctx{M, grdKtrFile, MemoLog, MemoErrorLog, sgSDCErrorLog, sgDiamCalibration, sgLengthCalibration,
                  spp, zacco, ignoreZeroDiam, false, false};
  try {
    const std::string version = HqcDocumentVersion(*doc);
    if (!version.empty()) ReadHqcDocument(ctx, *doc, version);
  } catch (const std::exception &) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  const std::string bytes(reinterpret_cast<const char *>(data), size);
  ReadOnce(bytes, false);
  ReadOnce(bytes, true);
  return 0;
}
