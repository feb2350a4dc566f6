// The duplicate stem check of the result pass: a stem several files carry is counted once.
#include "analysis/DuplicateStems.h"

#include "analysis/ErrorLogRows.h"
#include "core/Numbers.h"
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

// Every stem of the table once, in file and stem order, with its key's group: the stems of one
// key are chained from the group's first stem, so a key's copies are walked in table order.
struct TStemTable {
  struct TEntry {
    int File = 0;
    int Stem = 0;
    int Group = 0;      // the first stem of the key (an index into Entries)
    int Next = -1;      // the next stem of the same key, -1 after the last
    bool Selected = false;
  };
  std::vector<TEntry> Entries;
};

} // namespace

bool CheckDuplicateStems(TDuplicateCheckContext &ctx) {
  TMainKtrFun &M = ctx.M;
  const TStemExclusionTest exclusion;
  std::size_t stemTotal = 0;
  for (int f = 1; f <= M.HighFile(); ++f)
    stemTotal += M.FileIDs[static_cast<std::size_t>(f)].stm.size();

  // The result filter: species, selection, stem type, operator. A stem the user excluded is never
  // compared, whatever period is chosen.
  const int species = ctx.cmbSpcs.ItemIndex();
  const int stemType = ctx.cmbStmType.ItemIndex();
  const bool byOperator = ctx.CmbOperator.ItemIndex() > 0;
  const std::string &operatorText = ctx.CmbOperator.Text();

  // Every stem by its key, and the marks of an earlier check cleared.
  TStemTable table;
  table.Entries.reserve(stemTotal);
  std::vector<int> lastOfGroup;
  lastOfGroup.reserve(stemTotal);
  // The groups' first stems by key.
  std::unordered_map<TStemKey, int, TStemKeyHash> firstOfKey;
  firstOfKey.reserve(stemTotal);
  for (int f = 1; f <= M.HighFile(); ++f) {
    std::vector<TXXStm> &stems = M.FileIDs[static_cast<std::size_t>(f)].stm;
    for (std::size_t s = 0; s < stems.size(); ++s) {
      TXXStm &stm = stems[s];
      stm.DuplicateStem = false;
      const int index = static_cast<int>(table.Entries.size());
      TStemTable::TEntry e{f, static_cast<int>(s)};
      e.Selected = (species <= 0 || stm.Spcs == species) && StemSelected(M, f, static_cast<int>(s)) &&
                   (stemType <= 0 || stm.StmType == stemType) && (!byOperator || stm.Driver.str() == operatorText) &&
                   !exclusion.Excluded(stm);
      const auto [group, isNew] =
          firstOfKey.try_emplace(TStemKey{stm.StmNo, stm.Site.str(), exclusion.RealDate(stm)}, index);
      e.Group = group->second;
      if (!isNew)
        table.Entries[static_cast<std::size_t>(lastOfGroup[static_cast<std::size_t>(e.Group)])].Next = index;
      lastOfGroup.push_back(index); // a slot per stem; only a group's first stem's slot is used
      lastOfGroup[static_cast<std::size_t>(e.Group)] = index;
      table.Entries.push_back(e);
    }
  }
  auto stemAt = [&M](const TStemTable::TEntry &e) -> TXXStm & {
    return M.FileIDs[static_cast<std::size_t>(e.File)].stm[static_cast<std::size_t>(e.Stem)];
  };
  auto fileName = [&M](int f) {
    return std::string(FileNameWithoutFolder(M.FileIDs[static_cast<std::size_t>(f)].FileName.str()));
  };

  // First part, in file and stem order: the first selected copy of a key marks the selected copies
  // in later files. A marked copy is no longer selected, so it is neither counted nor compared.
  int selectedCount = 0, duplicateCount = 0;
  std::vector<bool> handled(table.Entries.size(), false);
  for (const TStemTable::TEntry &e : table.Entries) {
    if (!e.Selected || stemAt(e).DuplicateStem)
      continue;
    ++selectedCount;
    if (handled[static_cast<std::size_t>(e.Group)])
      continue;
    handled[static_cast<std::size_t>(e.Group)] = true;
    for (int i = e.Group; i >= 0; i = table.Entries[static_cast<std::size_t>(i)].Next) {
      const TStemTable::TEntry &other = table.Entries[static_cast<std::size_t>(i)];
      if (other.File <= e.File || !other.Selected)
        continue;
      TXXStm &copy = stemAt(other);
      copy.DuplicateStem = true;
      ++duplicateCount;
      const std::string stemNo = IntToStr(copy.StmNo);
      const std::string &date = exclusion.RealDate(copy);
      ctx.MemoErrorLog.Add("Fler instanser av stam nr " + stemNo + "; objekt (var21_t1) " + copy.Site.str() +
                           "; datum " + date + "; fil " + fileName(e.File) + " vs " + fileName(other.File));
      AddErrorLogRow(ctx.sgSDCErrorLog, "Fler instanser av stam", fileName(other.File), copy.Site.str(), date,
                     stemNo);
    }
  }
  ctx.MemoErrorLog.Add("");
  ctx.MemoErrorLog.Add("************************ ");
  ctx.MemoErrorLog.Add("nTotal " + IntToStr(selectedCount));
  ctx.MemoErrorLog.Add("nDuplicate " + IntToStr(duplicateCount));

  // Second part, over every stem: a marked copy with the auditor's measurements stays, and every
  // other copy of its key is marked. Each copy acts in table order, so of several such copies the
  // last one stays.
  if (duplicateCount > 0)
    for (const TStemTable::TEntry &e : table.Entries) {
      TXXStm &stm = stemAt(e);
      if (!stm.DuplicateStem || stm.noObsAud <= 0)
        continue;
      for (int i = e.Group; i >= 0; i = table.Entries[static_cast<std::size_t>(i)].Next)
        stemAt(table.Entries[static_cast<std::size_t>(i)]).DuplicateStem = true;
      stm.DuplicateStem = false;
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

std::vector<bool> DuplicateMarks(const TMainKtrFun &M) {
  std::vector<bool> marks;
  for (int f = 1; f <= M.HighFile(); ++f)
    for (const TXXStm &s : M.FileIDs[static_cast<std::size_t>(f)].stm) marks.push_back(s.DuplicateStem);
  return marks;
}

void SetDuplicateMarks(TMainKtrFun &M, const std::vector<bool> &marks) {
  std::size_t k = 0;
  for (int f = 1; f <= M.HighFile(); ++f)
    for (TXXStm &s : M.FileIDs[static_cast<std::size_t>(f)].stm) s.DuplicateStem = k < marks.size() && marks[k++];
}
