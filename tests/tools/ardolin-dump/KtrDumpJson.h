// The records as JSON, and the document of the .ktr reader alone: the files read headlessly in
// the calling order of the read commands, with every field of the records, the grids and memos
// the reading wrote, and the texts of the message boxes shown. ardolin-dump prints the same
// layout after opening the files through the main window (OpenDumpJson.h). Header-only so the
// tests build the same documents.
#pragma once
#include "core/FileTable.h"
#include "ktr/KtrImport.h"
#include "ui/DialogService.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

// A declaration alone is enough here, because this header only names the window in DumpOptions'
// step signature.
class TFormMain;

namespace ktrdump {

using nlohmann::json;

// These J overloads turn each field into something nlohmann can store. The non-template overloads
// win the exact matches: a std::string passes through by reference, and Single is widened to
// double. Any other type is returned by copy.
template <std::size_t N> inline std::string J(const ShortText<N> &t) { return t.str(); }
inline const std::string &J(const std::string &s) { return s; }
inline double J(Single v) { return static_cast<double>(v); }
template <class T> inline T J(const T &v) { return v; }

// The macro uses the member name as the JSON key and needs a json named j and a record named r in
// scope. Its #undef comes after the last ToJson.
#define KTRDUMP_F(name) j[#name] = J(r.name)

// Keys keep the member names as they stand, so the document's layout follows the record's fields
// one for one.
inline json ToJson(const TXXLog &r) {
  json j = json::object();
  KTRDUMP_F(NoObsCtr); KTRDUMP_F(NoObsAud); KTRDUMP_F(NoObsMch); KTRDUMP_F(LogID);
  KTRDUMP_F(CtrDiam); KTRDUMP_F(MchDiam); KTRDUMP_F(AudDiam);
  KTRDUMP_F(CtrDiam1); KTRDUMP_F(CtrDiam2); KTRDUMP_F(AudDiam1); KTRDUMP_F(AudDiam2); KTRDUMP_F(Height);
  KTRDUMP_F(CtrToDiam); KTRDUMP_F(MchToDiam); KTRDUMP_F(AudToDiam);
  KTRDUMP_F(CtrToDiam1); KTRDUMP_F(CtrToDiam2); KTRDUMP_F(AudToDiam1); KTRDUMP_F(AudToDiam2);
  KTRDUMP_F(AudToDiamUb);
  KTRDUMP_F(CtrToLen); KTRDUMP_F(MchToLen); KTRDUMP_F(AudToLen);
  KTRDUMP_F(CtrVol); KTRDUMP_F(MchVol); KTRDUMP_F(MchVolOrg); KTRDUMP_F(AudVol);
  KTRDUMP_F(CtrVolUb); KTRDUMP_F(MchVolUb); KTRDUMP_F(MchVolOrgUb); KTRDUMP_F(AudVolUb);
  KTRDUMP_F(CtrVolTB); KTRDUMP_F(MchVolTB); KTRDUMP_F(AudVolTB);
  KTRDUMP_F(CtrVolTBUb); KTRDUMP_F(MchVolTBUb); KTRDUMP_F(AudVolTBUb);
  KTRDUMP_F(CtrStDiam); KTRDUMP_F(MchStDiam); KTRDUMP_F(AudStDiam); KTRDUMP_F(AudStDiamOrg);
  KTRDUMP_F(CtrSpp50Diam); KTRDUMP_F(MchSpp50Diam); KTRDUMP_F(AudSpp50Diam);
  KTRDUMP_F(CtrStDiamUb); KTRDUMP_F(MchStDiamUb); KTRDUMP_F(AudStDiamUb); KTRDUMP_F(AudStDiamOrgUb);
  KTRDUMP_F(CtrButtPos); KTRDUMP_F(CtrTopPos); KTRDUMP_F(MchButtPos); KTRDUMP_F(MchTopPos);
  KTRDUMP_F(AudButtPos); KTRDUMP_F(AudTopPos);
  KTRDUMP_F(ProductName); KTRDUMP_F(ProductInfo);
  KTRDUMP_F(AudStemDefect); KTRDUMP_F(AudStemDefectReason);
  KTRDUMP_F(LogError); KTRDUMP_F(LogErrorTxt); KTRDUMP_F(LogExcl); KTRDUMP_F(LogExclTxt);
  return j;
}

inline json ToJson(const TXXCtrlStmSetting &r) {
  json j = json::object();
  KTRDUMP_F(Freq); KTRDUMP_F(FreqCat); KTRDUMP_F(MinDBH); KTRDUMP_F(MinL); KTRDUMP_F(LogNotification);
  KTRDUMP_F(StartTime); KTRDUMP_F(EndTime); KTRDUMP_F(SettingTime); KTRDUMP_F(SpscGrpUserID);
  return j;
}

inline json ToJson(const TCtrlCaliperTape &r) {
  json j = json::object();
  KTRDUMP_F(ControlDate); KTRDUMP_F(Measurer); KTRDUMP_F(CaliperApplication); KTRDUMP_F(CaliperID);
  KTRDUMP_F(CaliperReferenceID); KTRDUMP_F(CaliperControlKey); KTRDUMP_F(TapeCategory); KTRDUMP_F(TapeID);
  KTRDUMP_F(TapeReferenceID);
  // Each of the ten pairs becomes a two-element array of doubles, so both control tables serialise
  // as arrays of arrays.
  auto pairs = [](const std::array<std::array<Single, 2>, 10> &a) {
    json out = json::array();
    for (const auto &p : a)
      out.push_back(json::array({static_cast<double>(p[0]), static_cast<double>(p[1])}));
    return out;
  };
  j["CaliperCtrl"] = pairs(r.CaliperCtrl);
  j["TapeCtrl"] = pairs(r.TapeCtrl);
  return j;
}

inline json ToJson(const TXXStm &r) {
  json j = json::object();
  KTRDUMP_F(StmNo); KTRDUMP_F(StmNo1); KTRDUMP_F(StmNo2); KTRDUMP_F(StmNo3);
  KTRDUMP_F(SpcsGrpUserID); KTRDUMP_F(Spcs); KTRDUMP_F(Spcsname); KTRDUMP_F(OperatorName); KTRDUMP_F(OperatorID);
  KTRDUMP_F(MchDBH); KTRDUMP_F(CtrDBH); KTRDUMP_F(AudDBH); KTRDUMP_F(DblBarkBH); KTRDUMP_F(VMF_ToppLangd);
  KTRDUMP_F(noLogs);
  json logs = json::array();
  // Each log is nested under "Log" in the order of the stem's Log container.
  for (const TXXLog &l : r.Log)
    logs.push_back(ToJson(l));
  j["Log"] = logs;
  KTRDUMP_F(StmType); KTRDUMP_F(RejectReason); KTRDUMP_F(Date); KTRDUMP_F(DateOriginal); KTRDUMP_F(DateFull);
  KTRDUMP_F(DateMeasure); KTRDUMP_F(DateHarvest); KTRDUMP_F(RandInt); KTRDUMP_F(BarkType); KTRDUMP_F(BarkLat);
  KTRDUMP_F(SppType); KTRDUMP_F(noObsCtr); KTRDUMP_F(ObsCtr_Zero); KTRDUMP_F(ObsAud_Zero); KTRDUMP_F(noObsMch);
  KTRDUMP_F(noObsAud); KTRDUMP_F(Latitude); KTRDUMP_F(Longitude); KTRDUMP_F(TotAge);
  KTRDUMP_F(TreeHeight_Aud); KTRDUMP_F(TopLength_Aud); KTRDUMP_F(TopVol_ub_Aud); KTRDUMP_F(TopVol_pb_Aud);
  KTRDUMP_F(StemVolSektion_ub_Aud); KTRDUMP_F(StemVolSektion_pb_Aud); KTRDUMP_F(StemVolMachine_ub);
  KTRDUMP_F(StemVolMachine_pb); KTRDUMP_F(StemVolToppRot_ub_Aud);
  KTRDUMP_F(Omrade); KTRDUMP_F(Driver); KTRDUMP_F(Auditor); KTRDUMP_F(Site); KTRDUMP_F(CtrctNr); KTRDUMP_F(Org);
  KTRDUMP_F(HarvMeas);
  // The stem's single setting becomes a nested object. The file-level settings at the loop below
  // become an array instead.
  j["CtrlStmSetting"] = ToJson(r.CtrlStmSetting);
  KTRDUMP_F(DuplicateStem);
  KTRDUMP_F(stemDiam); KTRDUMP_F(stemDiamFirst); KTRDUMP_F(stemDiamSecond); KTRDUMP_F(stemDiamPos);
  return j;
}

inline json ToJson(const TXXFileID &r) {
  json j = json::object();
  KTRDUMP_F(FileName); KTRDUMP_F(FileExt); KTRDUMP_F(Gpx); KTRDUMP_F(SdcGpx);
  KTRDUMP_F(sppName); KTRDUMP_F(sppId); KTRDUMP_F(sppType); KTRDUMP_F(Caliper); KTRDUMP_F(CaliperApplVer);
  KTRDUMP_F(MachineApplVer); KTRDUMP_F(StartDate); KTRDUMP_F(EndDate); KTRDUMP_F(Machine); KTRDUMP_F(Org);
  json stems = json::array();
  for (const TXXStm &s : r.stm)
    stems.push_back(ToJson(s));
  j["stm"] = stems;
  KTRDUMP_F(noStms); KTRDUMP_F(CaliperAppl); KTRDUMP_F(MachineAppl); KTRDUMP_F(Descript);
  json settings = json::array();
  for (const auto &s : r.CtrlStmSetting)
    settings.push_back(ToJson(s));
  j["CtrlStmSetting"] = settings;
  json tapes = json::array();
  for (const auto &t : r.CtrlCaliperTape)
    tapes.push_back(ToJson(t));
  j["CtrlCaliperTape"] = tapes;
  KTRDUMP_F(CorruptFile);
  return j;
}

#undef KTRDUMP_F

// One array per row, starting with row 0, so header rows are included.
inline json GridJson(const TStringGrid &g) {
  json rows = json::array();
  for (int r = 0; r < g.RowCount(); ++r)
    rows.push_back(g.RowTexts(r));
  return rows;
}

struct DumpOptions {
  bool IgnoreZeroDiam = false;
  bool IgnoreZeroCtrPos = false;
  bool English = false;
  // Further steps on the window after the files are opened, in order; each adds to the document.
  std::vector<std::function<void(TFormMain &, json &)>> AfterOpen = {};
};

// Reads the files as a read command does and returns the document.
inline json DumpKtrFiles(const std::vector<std::string> &paths, const DumpOptions &opt) {
  TScriptedDialogs dialogs;
  // While the scope is alive, message boxes raised by the reader go to the scripted dialogs, which
  // collect their texts for "messages".
  TDialogServiceScope scope(dialogs);
  TMainKtrFun M;
  TKtrVarGrid grid;
  const int n = static_cast<int>(paths.size());
  // Six columns. The rows are a header row, one row per file and one more row.
  TStringGrid grdKtrFile("grdKtrFile", 6, n + 2);
  const std::vector<std::string> headers =
      opt.English ? std::vector<std::string>{"Name:", "Machine (var3_t2):", "SaveDate (var12):", "Site (var21_t1):",
                                             "Contract No (var35_t2):", "Organization:"}
                  : std::vector<std::string>{"Namn:", "Maskin (var3_t2):", "SparDatum (var12_1):", "Objekt (var21_t1):",
                                             "VO-Nr (var35_t2):", "Organisation:"};
  // Only these headers depend on the language; the error-log headers below are always the same.
  for (int c = 0; c < 6; ++c)
    grdKtrFile.SetCell(c, 0, headers[static_cast<std::size_t>(c)]);
  // Column 0 of row i+1 gets path i, so file 1 sits on row 1.
  for (int i = 0; i < n; ++i)
    grdKtrFile.SetCell(0, i + 1, paths[static_cast<std::size_t>(i)]);
  // Seven columns but six headers, so the last header cell stays as it was made.
  TStringGrid sgSDCErrorLog("sgSDCErrorLog", 7, 2);
  const char *sdcHeaders[] = {"Orsak", "Fil", "Objekt", "Datum", "Stam", "Förare"};
  for (int c = 0; c < 6; ++c)
    sgSDCErrorLog.SetCell(c, 0, sdcHeaders[c]);
  TMemo MemoLog("MemoLog"), MemoErrorLog("MemoErrorLog");
  Integer StemCount = 0;
  std::string PrevAptVar2, PrevAptVar13;
  TKtrContext ctx{M, grid, grdKtrFile, MemoLog, MemoErrorLog, sgSDCErrorLog, StemCount, PrevAptVar2, PrevAptVar13,
                  opt.IgnoreZeroDiam, opt.IgnoreZeroCtrPos, !opt.English, false};

  TKtrReader reader;
  KtrReaderInit(reader);
  int error = 0;
  KtrReaderAllocFiles(1, error, reader);
  SizeKtrVarGrid(grid);
  // Files are numbered from 1, and slot 0 of FileIDs is never read back.
  M.CurFileNo = 1;
  for (const std::string &path : paths) {
    // The resize makes FileIDs[CurFileNo] exist before the read fills it. For the first path
    // CurFileNo is 1 and the size becomes 2; for the second, 2 and 3.
    M.FileIDs.resize(static_cast<std::size_t>(M.CurFileNo) + 1);
    ReadAndInterpretKtrFile(reader, ctx, path);
    ++M.CurFileNo;
  }
  KtrReaderFree(error, reader);

  json doc = json::object();
  json files = json::array();
  // The same 1-based range as reading, up to HighFile(), gives one entry per file slot in reading
  // order.
  for (int i = 1; i <= M.HighFile(); ++i)
    files.push_back(ToJson(M.FileIDs[static_cast<std::size_t>(i)]));
  doc["files"] = files;
  doc["grdKtrFile"] = GridJson(grdKtrFile);
  doc["MemoLog"] = MemoLog.Lines();
  doc["MemoErrorLog"] = MemoErrorLog.Lines();
  doc["sgSDCErrorLog"] = GridJson(sgSDCErrorLog);
  doc["messages"] = dialogs.MessageTexts();
  return doc;
}

// The document as text; bytes that are not UTF-8 are replaced rather than failing.
inline std::string DumpText(const json &doc) {
  // Indent of 2 with ensure_ascii off, so non-ASCII text stays as UTF-8. Invalid bytes become
  // U+FFFD, and a final newline ends the text.
  return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

} // namespace ktrdump
