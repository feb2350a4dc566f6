// A headless stand-in for the open command over the HQC readers: its own grids, memos, flags,
// settings and scripted dialogs, and the files read one after the other into a fresh table.
#pragma once
#include "hqc/import/HqcReader.h"
#include "support/TestSupport.h"
#include "ui/DialogService.h"
#include "ui/RegistrySettings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hqctest {

inline std::filesystem::path Fixture(const char *name) { return testsupport::FixturesDir() / name; }

class THqcOpen {
public:
  explicit THqcOpen(bool swedish = true) : swedish_(swedish), previousSettings_(SettingsBackend()) {
    SetSettingsBackend(&settings);
    TRegIniFile().WriteBool("Preferens", "Swedish", swedish);
    const char *sdc[] = {"Orsak", "Fil", "Objekt", "Datum", "Stam", "Förare"};
    for (int c = 0; c < 6; ++c) sgSDCErrorLog.SetCell(c, 0, sdc[c]);
  }
  ~THqcOpen() { SetSettingsBackend(&previousSettings_); }
  THqcOpen(const THqcOpen &) = delete;
  THqcOpen &operator=(const THqcOpen &) = delete;

  // Reads the files as the open command does, entry i for file i (from 1).
  void Open(const std::vector<std::string> &paths) {
    M.FileIDs.assign(1, TXXFileID{});
    grdKtrFile.SetRowCount(static_cast<int>(paths.size()) + 2);
    M.CurFileNo = 1;
    for (const std::string &p : paths) {
      M.FileIDs.resize(static_cast<std::size_t>(M.CurFileNo) + 1);
      THqcContext ctx{M,         grdKtrFile, MemoLog,   MemoErrorLog,   sgSDCErrorLog,    sgDiamCalibration,
                      sgLengthCalibration, SppFlag, ZaccoFlag, IgnoreZeroDiam, false, false, swedish_};
      ctx.Warn = Warn;
      OpenHqcListedFile(ctx, p);
      ++M.CurFileNo;
    }
  }
  void Open(const std::filesystem::path &p) { Open(std::vector<std::string>{p.string()}); }

  const TXXFileID &File(int i = 1) const { return M.FileIDs.at(static_cast<std::size_t>(i)); }
  const TXXStm &Stem(int s, int file = 1) const { return File(file).stm.at(static_cast<std::size_t>(s)); }
  const TXXLog &Log(int s, int l, int file = 1) const { return Stem(s, file).Log.at(static_cast<std::size_t>(l)); }
  bool ErrorLogHas(const std::string &text) const {
    for (const std::string &l : MemoErrorLog.Lines())
      if (l.find(text) != std::string::npos) return true;
    return false;
  }

  TMemorySettingsBackend settings;
  TScriptedDialogs dialogs;
  TDialogServiceScope scope{dialogs};
  TMainKtrFun M;
  TStringGrid grdKtrFile{"grdKtrFile", 6, 2};
  TMemo MemoLog{"MemoLog"}, MemoErrorLog{"MemoErrorLog"};
  TStringGrid sgSDCErrorLog{"sgSDCErrorLog", 7, 2};
  TStringGrid sgDiamCalibration{"sgDiamCalibration", 39, 101}, sgLengthCalibration{"sgLengthCalibration", 39, 101};
  bool SppFlag = true, ZaccoFlag = true;
  bool IgnoreZeroDiam = false;
  // The collector of the reading's boxes the open command hands in; none: each box at once.
  std::function<void(const std::string &text, const std::string &file)> Warn;

private:
  bool swedish_;
  ISettingsBackend &previousSettings_;
};

// A copy of a fixture with one text replaced, written into dir.
inline std::filesystem::path Variant(const testsupport::TempDir &dir, const char *fixture, const std::string &from,
                                     const std::string &to, const std::string &name = "variant.hqc") {
  std::string text = testsupport::ReadFileBytes(Fixture(fixture));
  const auto at = text.find(from);
  EXPECT_NE(at, std::string::npos) << "the fixture " << fixture << " holds no \"" << from << "\"";
  if (at != std::string::npos) text.replace(at, from.size(), to);
  const auto path = dir.path() / name;
  testsupport::WriteFileBytes(path, text);
  return path;
}

} // namespace hqctest
