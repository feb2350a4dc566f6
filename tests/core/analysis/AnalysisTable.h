// Small hand-built file tables for the analysis tests: a log from its point diameters, a stem
// from its logs, a file from its stems, and a table whose period takes every stem.
#pragma once
#include "core/Dates.h"
#include "core/FileTable.h"

#include <string>
#include <vector>

namespace analysis_test {

struct LogData {
  std::vector<Integer> ctr, mch, aud;
  Integer ctrTo = 0, mchTo = 0, audTo = 0;
  Integer ctrLen = 400, mchLen = 400, audLen = 400;
  Single ctrVol = 0, mchVol = 0, audVol = 0;
};

// Points every 100 cm from the butt end; NoObsCtr is the number of operator points.
inline TXXLog MakeLog(const LogData &s) {
  TXXLog log;
  log.CtrDiam = s.ctr;
  log.MchDiam = s.mch;
  log.AudDiam = s.aud;
  log.NoObsCtr = static_cast<Integer>(s.ctr.size());
  log.NoObsAud = static_cast<Integer>(s.aud.size());
  log.NoObsMch = static_cast<Integer>(s.mch.size());
  for (std::size_t i = 0; i < s.ctr.size(); ++i)
    log.Height.push_back(static_cast<Integer>(100 * i));
  log.CtrToDiam = s.ctrTo;
  log.MchToDiam = s.mchTo;
  log.AudToDiam = s.audTo;
  log.CtrToLen = s.ctrLen;
  log.MchToLen = s.mchLen;
  log.AudToLen = s.audLen;
  log.CtrVol = s.ctrVol;
  log.MchVol = s.mchVol;
  log.AudVol = s.audVol;
  return log;
}

// A log with one value per measurer for length or volume work (no points).
inline TXXLog VolumeLog(Single ctr, Single mch, Single aud) {
  LogData s;
  s.ctr = {200};
  s.mch = {200};
  s.aud = {200};
  s.ctrVol = ctr;
  s.mchVol = mch;
  s.audVol = aud;
  return MakeLog(s);
}

inline TXXStm MakeStem(std::vector<TXXLog> logs, Integer spcs = 1, Integer stmType = 1,
                       const std::string &driver = "Anna", const std::string &date = "2024-05-01") {
  TXXStm s;
  s.Log = std::move(logs);
  s.noLogs = static_cast<Integer>(s.Log.size());
  s.Spcs = spcs;
  s.StmType = stmType;
  s.Driver = driver;
  s.Date = date;
  s.DateOriginal = date;
  return s;
}

inline TXXFileID MakeFile(const std::string &name, std::vector<TXXStm> stems) {
  TXXFileID f;
  f.FileName = "/data/ktr/" + name;
  f.FileExt = "KTR";
  f.stm = std::move(stems);
  f.noStms = static_cast<Integer>(f.stm.size());
  return f;
}

// Element 0 stays empty; the period runs through 2020 to 2030 and no file is singled out.
inline TMainKtrFun MakeTable(std::vector<TXXFileID> files) {
  TMainKtrFun m;
  m.FileIDs.resize(1);
  for (TXXFileID &f : files)
    m.FileIDs.push_back(std::move(f));
  m.SelCrit.BeginDate = EncodeDate(2020, 1, 1);
  m.SelCrit.EndDate = EncodeDate(2030, 12, 31);
  return m;
}

// One file, one stem, the given logs.
inline TMainKtrFun OneStem(std::vector<TXXLog> logs) {
  std::vector<TXXStm> stems;
  stems.push_back(MakeStem(std::move(logs)));
  std::vector<TXXFileID> files;
  files.push_back(MakeFile("a.ktr", std::move(stems)));
  return MakeTable(std::move(files));
}

} // namespace analysis_test
