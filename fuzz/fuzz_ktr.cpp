// libFuzzer target over the .ktr reader and its interpretation. The first byte picks the
// options (ignore zero diameters, ignore zero positions, English, batch mode, answer No to
// "Continue?"); the rest is the file's bytes.
#include "core/FileTable.h"
#include "core/TextCodec.h"
#include "ktr/KtrImport.h"
#include "ktr/KtrReader.h"
#include "ui/DialogService.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  if (size == 0)
    return 0;
  const std::uint8_t flags = data[0];
  const std::string bytes(reinterpret_cast<const char *>(data + 1), size - 1);

  TScriptedDialogs dialogs;
  if (flags & 16)
    dialogs.MessageAnswers = {mrOk, mrNo, mrOk, mrNo};
  TDialogServiceScope scope(dialogs);

  TMainKtrFun M;
  TKtrVarGrid grid;
  TStringGrid grdKtrFile("grdKtrFile", 6, 4);
  TStringGrid sgSDCErrorLog("sgSDCErrorLog", 7, 2);
  TMemo MemoLog, MemoErrorLog;
  Integer StemCount = 0;
  std::string prev2, prev13;
  TKtrContext ctx{M, grid, grdKtrFile, MemoLog, MemoErrorLog, sgSDCErrorLog, StemCount, prev2, prev13,
                  (flags & 1) != 0, (flags & 2) != 0, (flags & 4) == 0, (flags & 8) != 0};

  // The same bytes as two files of one run, so the second sees the first's apt values and the
  // log ordering runs over a table of two files.
  M.CurFileNo = 1;
  for (int file = 1; file <= 2; ++file) {
    M.FileIDs.resize(static_cast<std::size_t>(M.CurFileNo) + 1);
    M.FileIDs[M.CurFileNo].FileName = "fuzz.ktr";
    grid.Clear();
    std::string message;
    int records = 0;
    const int code = ParseKtrText(DecodeFileText(bytes), grid, "fuzz.ktr", message, records);
    InterpretReadKtrFile(ctx, code, message);
    ++M.CurFileNo;
  }
  return 0;
}
