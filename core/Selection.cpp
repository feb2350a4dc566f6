// The selection tests: which stems and files the current selection takes.
#include "core/Selection.h"

#include "core/Dates.h"

#include <algorithm>
#include <cmath>

namespace {

// The stem's date text as the tests convert it: the "yyyy-mm-dd" part of a longer text.
std::string StemDateText(const TXXStm &s) { return CutToCharacters(s.Date.str(), 10); }

bool InPeriod(const TSelCrit &c, TDateTime date) {
  return std::trunc(c.BeginDate) <= date && date <= c.EndDate;
}

std::string_view FileKey(const TMainKtrFun &m, const TXXFileID &f) {
  return m.SelCrit.Db ? std::string_view(f.Caliper.str()) : FileNameWithoutFolder(f.FileName.str());
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// True when the file's key is `key`. The file name is compared at the end of the path, without
// first searching the path for its folder: a walk asks this for every stem.
bool FileKeyIs(const TMainKtrFun &m, const TXXFileID &f, std::string_view key) {
  if (m.SelCrit.Db)
    return key == f.Caliper.str();
  const std::string_view path = f.FileName.str();
  if (key.size() > path.size())
    return false;
  const std::size_t start = path.size() - key.size();
  if ((start > 0 && !IsSeparator(path[start - 1])) || path.substr(start) != key)
    return false;
  return key.find('/') == std::string_view::npos && key.find('\\') == std::string_view::npos;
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

std::string_view EntryKey(const TSelCrit &c, const TarrSel &e) {
  return c.Db ? std::string_view(e.Caliper.str()) : std::string_view(e.FileName.str());
}

// True when a checked entry carries the key. The search starts at the entry found last and goes
// round once: a walk over the files then finds a file's entry at the first or second look (the
// same file asked again, or the next one) instead of after all the entries before it.
bool Listed(const TSelCrit &c, std::string_view key, std::size_t &last) {
  const std::size_t n = c.arr.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = (last + k) % n;
    if (EntryKey(c, c.arr[i]) == key) {
      last = i;
      return true;
    }
  }
  return false;
}

// The stem's date as the tests convert it, from the "yyyy-mm-dd" part of a longer text; false
// when the text is not a valid date. The usual text is read directly, every other one through
// the program's date conversion.
bool StemDate(const TXXStm &s, TDateTime &date) {
  const std::string &t = s.Date.str();
  if (t.size() >= 10 && t[4] == '-' && t[7] == '-') {
    // Each digit's value, or 10 and more for any other character; every test is done at once.
    const auto digit = [&t](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(t[i])) - '0'; };
    const unsigned y0 = digit(0), y1 = digit(1), y2 = digit(2), y3 = digit(3), m0 = digit(5), m1 = digit(6),
                   d0 = digit(8), d1 = digit(9);
    if ((y0 < 10) & (y1 < 10) & (y2 < 10) & (y3 < 10) & (m0 < 10) & (m1 < 10) & (d0 < 10) & (d1 < 10))
      return TryEncodeDate(static_cast<int>(((y0 * 10 + y1) * 10 + y2) * 10 + y3), static_cast<int>(m0 * 10 + m1),
                           static_cast<int>(d0 * 10 + d1), date);
  }
  return TryStrToDate(StemDateText(s), date);
}

} // namespace

std::string_view FileNameWithoutFolder(std::string_view path) {
  std::size_t start = path.size();
  while (start > 0 && path[start - 1] != '/' && path[start - 1] != '\\')
    --start;
  return path.substr(start);
}

bool StemSelected(TMainKtrFun &m, int file, int stem) {
  if (!ValidIndex(m, file, stem))
    return false;
  const TXXFileID &f = m.FileIDs[static_cast<std::size_t>(file)];
  // A file that is not used gives no stem to any result, also when nothing restricts the files.
  if (f.CorruptFile)
    return false;
  const TXXStm *s = stem >= 0 ? &f.stm[static_cast<std::size_t>(stem)] : nullptr;
  if (s && !PassesStemMarks(m.SelCrit, *s))
    return false;
  // The key test decides first whether the date matters: a file the selection leaves out needs
  // none. An empty memory has matched nothing: it must not let a file with an empty key through.
  const bool remembered = !m.LastSelectedKey.empty() && FileKeyIs(m, f, m.LastSelectedKey.str());
  const bool scanned = !remembered && !m.SelCrit.arr.empty();
  const std::string_view key = scanned ? FileKey(m, f) : std::string_view();
  if (scanned && !Listed(m.SelCrit, key, m.LastSelectedEntry))
    return false;
  bool dateOK = true;
  if (s) {
    TDateTime date = 0;
    if (!StemDate(*s, date))
      date = Now();
    dateOK = InPeriod(m.SelCrit, date) || (m.SelCrit.PlaceholderDateInPeriod && s->Date == "2000-01-01");
  }
  if (scanned && dateOK)
    m.LastSelectedKey = key;
  return dateOK;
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
