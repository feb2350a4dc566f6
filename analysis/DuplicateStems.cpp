#include "analysis/DuplicateStems.h"

#include "analysis/ErrorLogRows.h"
#include "core/Numbers.h"
#include "core/Selection.h"
#include "core/AnalysisWalk.h"
#include "core/Selection.h"
#include "ui/DialogService.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// A stem's key, its fields kept apart so that no two keys meet by concatenation.
struct TStemKey {
  std::int64_t StmNo = 0;
  std::string_view Site;
  std::string_view Date;
  bool operator==(const TStemKey &) const = default;
};

struct TStemKeyHash {
  std::size_t operator()(const TStemKey &k) const {
    std::size_t h = std::hash<std::int64_t>{}(k.StmNo);
    h ^= std::hash<std::string_view>{}(k.Site) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= std::hash<std::string_view>{}(k.Date) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
  }
};

struct TStemRef {
  int File = 0;
  int Stem = 0;
};

// The stems of one key in file and stem order, and whether the first part handled them.
struct TKeyGroup {
  std::vector<TStemRef> Stems;
  bool Handled = false;
};

} // namespace

bool CheckDuplicateStems(TDuplicateCheckContext &ctx) {
  TMainKtrFun &M = ctx.M;
  auto stemAt = [&M](TStemRef r) -> TXXStm & {
    return M.FileIDs[static_cast<std::size_t>(r.File)].stm[static_cast<std::size_t>(r.Stem)];
  };
  const TStemExclusionTest exclusion;

  // Every stem by its key, and the marks of an earlier check cleared.
  std::unordered_map<TStemKey, TKeyGroup, TStemKeyHash> groups;
  std::vector<std::vector<TKeyGroup *>> groupOf(M.FileIDs.size());
  for (int f = 1; f <= M.HighFile(); ++f) {
    std::vector<TXXStm> &stems = M.FileIDs[static_cast<std::size_t>(f)].stm;
    groupOf[static_cast<std::size_t>(f)].resize(stems.size());
    for (std::size_t s = 0; s < stems.size(); ++s) {
      TXXStm &stm = stems[s];
      stm.DuplicateStem = false;
      TKeyGroup &g = groups[TStemKey{stm.StmNo, stm.Site.str(), exclusion.RealDate(stm)}];
      g.Stems.push_back({f, static_cast<int>(s)});
      groupOf[static_cast<std::size_t>(f)][s] = &g;
    }
  }

  // The result filter: species, selection, stem type, operator. A stem the user excluded is never
  // compared, whatever period is chosen.
  const int species = ctx.cmbSpcs.ItemIndex();
  const int stemType = ctx.cmbStmType.ItemIndex();
  const bool byOperator = ctx.CmbOperator.ItemIndex() > 0;
  const std::string &operatorText = ctx.CmbOperator.Text();
  std::vector<std::vector<bool>> selected(M.FileIDs.size());
  for (int f = 1; f <= M.HighFile(); ++f) {
    const std::vector<TXXStm> &stems = M.FileIDs[static_cast<std::size_t>(f)].stm;
    std::vector<bool> &sel = selected[static_cast<std::size_t>(f)];
    sel.resize(stems.size());
    for (std::size_t s = 0; s < stems.size(); ++s) {
      const TXXStm &stm = stems[s];
      sel[s] = (species <= 0 || stm.Spcs == species) && StemSelected(M, f, static_cast<int>(s)) &&
               (stemType <= 0 || stm.StmType == stemType) && (!byOperator || stm.Driver.str() == operatorText) &&
               !exclusion.Excluded(stm);
    }
  }
  auto isSelected = [&selected](TStemRef r) {
    return selected[static_cast<std::size_t>(r.File)][static_cast<std::size_t>(r.Stem)];
  };
  auto fileName = [&M](int f) { return std::string(FileNameWithoutFolder(M.FileIDs[static_cast<std::size_t>(f)].FileName.str())); };

  // First part, in file and stem order: the first selected copy of a key marks the selected copies
  // in later files. A marked copy is no longer selected, so it is neither counted nor compared.
  int selectedCount = 0, duplicateCount = 0;
  for (int f = 1; f <= M.HighFile(); ++f) {
    const std::size_t n = M.FileIDs[static_cast<std::size_t>(f)].stm.size();
    for (std::size_t s = 0; s < n; ++s) {
      const TStemRef here{f, static_cast<int>(s)};
      if (!isSelected(here) || stemAt(here).DuplicateStem)
        continue;
      ++selectedCount;
      TKeyGroup &g = *groupOf[static_cast<std::size_t>(f)][s];
      if (g.Handled)
        continue;
      g.Handled = true;
      for (const TStemRef other : g.Stems) {
        if (other.File <= f || !isSelected(other))
          continue;
        TXXStm &copy = stemAt(other);
        copy.DuplicateStem = true;
        ++duplicateCount;
        const std::string stemNo = IntToStr(copy.StmNo);
        const std::string &date = exclusion.RealDate(copy);
        ctx.MemoErrorLog.Add("Fler instanser av stam nr " + stemNo + "; objekt (var21_t1) " + copy.Site.str() +
                             "; datum " + date + "; fil " + fileName(f) + " vs " + fileName(other.File));
        AddErrorLogRow(ctx.sgSDCErrorLog, "Fler instanser av stam", fileName(other.File), copy.Site.str(), date,
                       stemNo);
      }
    }
  }
  ctx.MemoErrorLog.Add("");
  ctx.MemoErrorLog.Add("************************ ");
  ctx.MemoErrorLog.Add("nTotal " + IntToStr(selectedCount));
  ctx.MemoErrorLog.Add("nDuplicate " + IntToStr(duplicateCount));

  // Second part, over every stem: a marked copy with the auditor's measurements stays, and every
  // other copy of its key is marked. A key's copies are visited in file and stem order, so of
  // several such copies the last one stays.
  for (auto &entry : groups) {
    std::vector<TStemRef> &copies = entry.second.Stems;
    if (copies.size() < 2)
      continue;
    for (const TStemRef r : copies) {
      TXXStm &stm = stemAt(r);
      if (!stm.DuplicateStem || stm.noObsAud <= 0)
        continue;
      for (const TStemRef other : copies)
        stemAt(other).DuplicateStem = true;
      stm.DuplicateStem = false;
    }
  }

  if (duplicateCount > 0) {
    const std::string text = "Duplett-stammar finns i filerna!";
    if (ctx.BatchMode)
      ctx.MemoErrorLog.Add(text);
    else
      ShowMessage(text);
  }
  return duplicateCount > 0;
}
