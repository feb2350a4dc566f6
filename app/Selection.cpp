// File, period and log selection: the selection criteria from the check list and the date
// pickers, the check list's popup commands, and the log marks of "Urval av stockar".
#include "app/FormMain.h"
#include "app/FieldNumbers.h"

#include "core/Numbers.h"
#include "core/Selection.h"

#include <string_view>
#include <unordered_map>
#include <vector>

void TFormMain::chkBxLMachineClick(TControl *) {
  TMainKtrFun &M = MainKtrFun;
  TSelCrit &sel = M.SelCrit;
  // 1. Rebuilt whole; a key remembered from the last selection must not select anything now.
  sel.arr.clear();
  M.LastSelectedKey = "";
  sel.Db = DatabaseMode;

  // Whether each file's caliper version holds for every later file, found once from the last file
  // back: asked per file of every checked item, it would cost the cube of the number of files.
  std::vector<bool> sameVersion(M.FileIDs.size(), true);
  for (int j = M.HighFile() - 1; j >= 1; --j)
    sameVersion[static_cast<std::size_t>(j)] =
        sameVersion[static_cast<std::size_t>(j) + 1] &&
        M.FileIDs[static_cast<std::size_t>(j) + 1].CaliperApplVer.str() == M.FileIDs[static_cast<std::size_t>(j)].CaliperApplVer.str();
  // The first file of each name (without folder) whose caliper version holds for the later files.
  std::unordered_map<std::string_view, int> firstByName;
  if (!sel.Db)
    for (int j = 1; j <= M.HighFile(); ++j)
      if (sameVersion[static_cast<std::size_t>(j)])
        firstByName.emplace(FileNameWithoutFolder(M.FileIDs[static_cast<std::size_t>(j)].FileName.str()), j);

  // 2. One entry per checked item, in item order.
  for (int i = 0; i < chkBxLMachine.Count(); ++i) {
    if (!chkBxLMachine.Checked(i)) continue;
    const std::string &text = chkBxLMachine.ItemText(i);
    TarrSel entry;
    if (sel.Db) {
      // A machine-and-caliper group: "description / caliper".
      const auto sep = text.find(" / ");
      entry.Caliper = sep == std::string::npos ? (text.size() > 2 ? text.substr(2) : std::string())
                                               : text.substr(sep + 3);
      // Every matching file is looked at: the last one supplies the fields.
      for (int j = 1; j <= M.HighFile(); ++j) {
        const TXXFileID &f = M.FileIDs[static_cast<std::size_t>(j)];
        if (!sameVersion[static_cast<std::size_t>(j)] || entry.Caliper.str() != f.Caliper.str()) continue;
        entry.Machine = f.Machine.str();
        entry.ApplVer = f.MachineApplVer.str();
        entry.Descript = f.Descript.str();
        // A file without stems leaves the stem fields as they are.
        if (!f.stm.empty()) {
          entry.CtrctNr = f.stm.front().CtrctNr.str();
          entry.Site = f.stm.front().Site.str();
        }
      }
    } else {
      entry.FileName = text;
      if (const auto match = firstByName.find(entry.FileName.str()); match != firstByName.end()) {
        const TXXFileID &f = M.FileIDs[static_cast<std::size_t>(match->second)];
        entry.Machine = f.Machine.str();
        entry.ApplVer = f.MachineApplVer.str();
        if (!f.stm.empty()) {
          entry.CtrctNr = f.stm.front().CtrctNr.str();
          entry.Site = f.stm.front().Site.str();
        }
        entry.Caliper = f.Caliper.str();
      }
    }
    sel.arr.push_back(entry);
  }

  // 3. The period never runs backwards.
  if (DatePEnd.Date() < DatePBegin.Date()) DatePBegin.SetDate(DatePEnd.Date());
  // 4.
  sel.BeginDate = DatePBegin.Date();
  sel.EndDate = DatePEnd.Date();
}

void TFormMain::Markera1Click(TControl *) {
  // Item i is file i + 1; a corrupt file's item keeps its state.
  for (int i = 0; i < chkBxLMachine.Count(); ++i) {
    const std::size_t file = static_cast<std::size_t>(i) + 1;
    if (file < MainKtrFun.FileIDs.size() && !MainKtrFun.FileIDs[file].CorruptFile) chkBxLMachine.SetChecked(i, true);
  }
}

void TFormMain::Avmarkera1Click(TControl *) {
  for (int i = 0; i < chkBxLMachine.Count(); ++i) chkBxLMachine.SetChecked(i, false);
}

void TFormMain::ApplyLogSelection() {
  // 1. All four limits convert before any log is touched.
  const Integer minD = FieldInteger(*this, edtMinLogD);
  const Integer maxD = FieldInteger(*this, edtMaxLogD);
  const Integer minNo = FieldInteger(*this, edtMinLogNo);
  const Integer maxNo = FieldInteger(*this, edtMaxLogNo);
  const bool topDiamCounts = cmbDim.ItemIndex() == 0 || cmbDim.ItemIndex() == 1;

  // 2. Every log of every stem; the log number counts from the butt log (1).
  for (int i = 1; i <= MainKtrFun.HighFile(); ++i)
    for (TXXStm &stem : MainKtrFun.FileIDs[static_cast<std::size_t>(i)].stm) {
      const int logs = std::min(stem.noLogs, static_cast<Integer>(stem.Log.size()));
      for (int k = 0; k < logs; ++k) {
        TXXLog &log = stem.Log[static_cast<std::size_t>(k)];
        log.LogExcl = false;
        log.LogExclTxt = "";
        const Integer d = log.CtrToDiam > 0 ? log.CtrToDiam : log.AudToDiam;
        if (d < minD || d > maxD || k + 1 < minNo || k + 1 > maxNo) {
          log.LogExcl = true;
          log.LogExclTxt = "Excluded (to dia or no log)";
        }
        // A missing top diameter alone does not stop a diameter or length comparison.
        if (log.LogError && log.LogErrorTxt.str() == "(top diam)" && topDiamCounts) log.LogError = false;
      }
    }
}
