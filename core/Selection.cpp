#include "core/Selection.h"

#include "core/Dates.h"
#include "core/StemFilter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

// The stem's date text as the tests convert it: the "yyyy-mm-dd" part of a longer text.
std::string StemDateText(const TXXStm &s) { return CutToCharacters(s.Date.str(), 10); }

// The same text without copying when its first ten bytes are plain ASCII characters.
std::string_view StemDateHead(const TXXStm &s, std::string &scratch) {
  const std::string &d = s.Date.str();
  const std::size_t n = std::min<std::size_t>(d.size(), 10);
  for (std::size_t i = 0; i < n; ++i)
    if (static_cast<unsigned char>(d[i]) >= 0x80) {
      scratch = CutToCharacters(d, 10);
      return scratch;
    }
  return std::string_view(d).substr(0, n);
}

bool InPeriod(const TSelCrit &c, TDateTime date) {
  return std::trunc(c.BeginDate) <= date && date <= c.EndDate;
}

std::string_view FileKey(const TMainKtrFun &m, const TXXFileID &f) {
  return m.SelCrit.Db ? std::string_view(f.Caliper.str()) : FileNameWithoutFolder(f.FileName.str());
}

bool ValidIndex(const TMainKtrFun &m, int file, int stem) {
  if (file < 0 || file > m.HighFile())
    return false;
  return stem < 0 || static_cast<std::size_t>(stem) < m.FileIDs[static_cast<std::size_t>(file)].stm.size();
}

// Steps 1 and 2 of the stem test: duplicates and the auditor condition.
bool PassesStemMarks(const TSelCrit &c, const TXXStm &s) {
  if (s.DuplicateStem)
    return false;
  if (c.OnlyM3Log) {
    std::int64_t sum = 0;
    for (const TXXLog &log : s.Log)
      for (Integer d : log.CtrDiam)
        sum += d;
    for (const TXXLog &log : s.Log)
      if (log.NoObsCtr == 0 || log.NoObsAud == 0 || log.AudToDiamUb == 0 || log.AudStDiamOrg == 0 || sum == 0)
        return false;
  }
  return true;
}

// Step 4: the file's key against the remembered key and the checked entries. `inEntries`
// tells whether some entry carries the key; it is asked only when the entries must be scanned.
template <class InEntries>
bool KeyTest(TMainKtrFun &m, std::string_view key, bool dateOK, InEntries inEntries) {
  // An empty memory has matched nothing: it must not let a file with an empty key through.
  if (!m.LastSelectedKey.empty() && key == m.LastSelectedKey.str())
    return dateOK;
  if (m.SelCrit.arr.empty())
    return dateOK;
  if (!inEntries(key))
    return false;
  if (dateOK)
    m.LastSelectedKey = key;
  return dateOK;
}

std::string_view EntryKey(const TSelCrit &c, const TarrSel &e) {
  return c.Db ? std::string_view(e.Caliper.str()) : std::string_view(e.FileName.str());
}

} // namespace

std::string_view FileNameWithoutFolder(std::string_view path) {
  const std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

bool StemSelected(TMainKtrFun &m, int file, int stem) {
  if (!ValidIndex(m, file, stem))
    return false;
  const TXXFileID &f = m.FileIDs[static_cast<std::size_t>(file)];
  bool dateOK = true;
  if (stem >= 0) {
    const TXXStm &s = f.stm[static_cast<std::size_t>(stem)];
    if (!PassesStemMarks(m.SelCrit, s))
      return false;
    TDateTime date = 0;
    if (!TryStrToDate(StemDateText(s), date))
      date = Now();
    dateOK = InPeriod(m.SelCrit, date) || s.Date == "2000-01-01";
  }
  const TSelCrit &c = m.SelCrit;
  return KeyTest(m, FileKey(m, f), dateOK, [&c](std::string_view key) {
    for (const TarrSel &e : c.arr)
      if (EntryKey(c, e) == key)
        return true;
    return false;
  });
}

bool StemInSelection(const TMainKtrFun &m, int file, int stem) {
  if (stem < 0)
    return true;
  if (!ValidIndex(m, file, stem))
    return false;
  const TXXStm &s = m.FileIDs[static_cast<std::size_t>(file)].stm[static_cast<std::size_t>(stem)];
  const TDateTime date = StrToDate(StemDateText(s));
  if (InPeriod(m.SelCrit, date))
    return true;
  if (s.Date == "2000-01-01")
    return true;
  return date > Now() + 99;
}

bool SameCaliperVersion(const TMainKtrFun &m, int file) {
  if (file < 0 || file > m.HighFile())
    return true;
  const std::string &ver = m.FileIDs[static_cast<std::size_t>(file)].CaliperApplVer.str();
  for (int f = file + 1; f <= m.HighFile(); ++f)
    if (m.FileIDs[static_cast<std::size_t>(f)].CaliperApplVer.str() != ver)
      return false;
  return true;
}

namespace analysis_detail {

namespace {

std::size_t KeyHash(std::string_view key) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char c : key)
    hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  return static_cast<std::size_t>(hash ^ (hash >> 29));
}

} // namespace

TStemFilter::TStemFilter(TMainKtrFun &m) : m_(m) {
  std::size_t size = 16;
  while (size < 2 * m.SelCrit.arr.size())
    size *= 2;
  keys_.assign(size, std::string_view());
  for (const TarrSel &e : m.SelCrit.arr) {
    const std::string_view key = EntryKey(m.SelCrit, e);
    if (key.empty()) {
      emptyKeyListed_ = true;
      continue;
    }
    for (std::size_t i = KeyHash(key) & (size - 1);; i = (i + 1) & (size - 1)) {
      if (keys_[i].empty()) {
        keys_[i] = key;
        break;
      }
      if (keys_[i] == key)
        break;
    }
  }
  beginDay_ = std::trunc(m.SelCrit.BeginDate);
}

bool TStemFilter::Listed(std::string_view key) const {
  if (key.empty())
    return emptyKeyListed_;
  const std::size_t mask = keys_.size() - 1;
  for (std::size_t i = KeyHash(key) & mask;; i = (i + 1) & mask) {
    if (keys_[i].empty())
      return false;
    if (keys_[i] == key)
      return true;
  }
}

bool TStemFilter::Selected(int file, int stem) {
  if (!ValidIndex(m_, file, stem))
    return false;
  const TXXFileID &f = m_.FileIDs[static_cast<std::size_t>(file)];
  bool dateOK = true;
  if (stem >= 0) {
    const TXXStm &s = f.stm[static_cast<std::size_t>(stem)];
    if (!PassesStemMarks(m_.SelCrit, s))
      return false;
    TDateTime date = 0;
    if (!StemDate(s, date))
      date = Now();
    dateOK = (beginDay_ <= date && date <= m_.SelCrit.EndDate) || s.Date == "2000-01-01";
  }
  // The key test of StemSelected, decided once per file: LastSelectedKey only ever takes the
  // key of the file being tested, which then lets the file's further stems through.
  if (file != keyFile_) {
    keyFile_ = file;
    key_ = FileKey(m_, f);
    keyIsLast_ = !m_.LastSelectedKey.empty() && key_ == m_.LastSelectedKey.str();
    keyListed_ = m_.SelCrit.arr.empty() || Listed(key_);
  }
  if (keyIsLast_ || m_.SelCrit.arr.empty())
    return dateOK;
  if (!keyListed_)
    return false;
  if (dateOK) {
    m_.LastSelectedKey = key_;
    keyIsLast_ = !m_.LastSelectedKey.empty() && key_ == m_.LastSelectedKey.str();
  }
  return dateOK;
}

bool TStemFilter::StemDate(const TXXStm &s, TDateTime &date) {
  const std::string &d = s.Date.str();
  if (d.size() >= 10) {
    // The first ten bytes as two numbers: when they are plain ASCII they are the date text, and a
    // text met before costs two comparisons.
    std::uint64_t head;
    std::uint16_t tail;
    std::memcpy(&head, d.data(), sizeof head);
    std::memcpy(&tail, d.data() + sizeof head, sizeof tail);
    if (((head & 0x8080808080808080ull) | (tail & 0x8080u)) == 0) {
      const std::uint64_t hash = (head ^ (static_cast<std::uint64_t>(tail) << 48)) * 0x9E3779B97F4A7C15ull;
      TDateSlot &slot = dateSlots_[static_cast<std::size_t>(hash >> 56)];
      if (!(slot.head == head && slot.tail == tail)) {
        slot.head = head;
        slot.tail = tail;
        slot.valid = TryStrToDate(std::string_view(d.data(), 10), slot.date);
      }
      date = slot.date;
      return slot.valid;
    }
  }
  // A shorter text or one with other characters: rare, converted each time.
  std::string scratch;
  return TryStrToDate(StemDateHead(s, scratch), date);
}

} // namespace analysis_detail
