// One .ktr file of a command run, in the calling order every read command uses.
#include "ktr/KtrImport.h"

bool ReadAndInterpretKtrFile(TKtrReader &reader, TKtrContext &ctx, const std::string &path) {
  TMainKtrFun &M = ctx.M;
  if (M.CurFileNo < 1 || M.CurFileNo >= M.FileIDs.size())
    return false;
  TKtrFileSlot *slot = reader.Slots[1].get();
  if (slot)
    slot->Name = path;
  ClearGrid(ctx.KtrVarGrid);
  int code = krcOk;
  std::string message;
  ReadKtrFile(reader, ctx.KtrVarGrid, -1, true, code, message);
  TXXFileID &E = M.FileIDs[M.CurFileNo];
  E.FileName = slot ? slot->Name.str() : path;
  switch (code) {
  case krcNoSlot:
    ReportKtrFileProblem(ctx, "the reader has no file slot");
    return false;
  case krcNoFile:
    E.FileExt = "KTR";
    ReportKtrFileProblem(ctx, "the file does not exist (missing file)");
    return false;
  case krcReadFailed:
    E.FileExt = "KTR";
    ReportKtrFileProblem(ctx, message);
    return false;
  default:
    break;
  }
  std::string text;
  return InterpretKtrFile(ctx, text);
}
