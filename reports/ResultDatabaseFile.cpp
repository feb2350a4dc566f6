// The result database file: its text layout, reading it back, and adding files to it.
#include "reports/ResultDatabaseFile.h"

#include "core/ReplaceFile.h"
#include "core/Selection.h"
#include "core/TextCodec.h"
#include "ui/DialogService.h"
#include "ui/Progress.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <unordered_set>

namespace fs = std::filesystem;

namespace {

// Whether every byte is below 0x80: then the text is UTF-8 as it stands.
bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Whether a text can be stored as it is. The database is UTF-8 throughout: a text that is not (a
// file name from the file system in an 8-bit code page) is decoded as older 8-bit files are,
// since one such text read back would make the whole file look 8-bit.
bool IsUtf8Text(std::string_view text) { return IsAscii(text) || IsValidUtf8(text); }
std::string StoredText(std::string_view text) {
  return IsUtf8Text(text) ? std::string(text) : Windows1252ToUtf8(text);
}

// The byte-order mark an editor may put before the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// A field's bytes as a message quotes them.
std::string Quoted(std::string_view field) { return "'" + ShowControlBytes(field) + "'"; }

// A line longer than any line a database holds (kResultDbLineBytesMax): the reading stops there.
// Every line before it was within the bound, so the file read again whole would stop at the same
// line; it is not read again.
class ERunawayLine : public EResultDatabaseError {
public:
  using EResultDatabaseError::EResultDatabaseError;
};
ERunawayLine RunawayLine(const std::string &path, std::int64_t line) {
  const std::string bound = std::to_string(kResultDbLineBytesMax);
  return ERunawayLine(path + ", line " + std::to_string(line) +
                          ": the line is longer than any line of a result database (more than " + bound +
                          " bytes); the file is not read further",
                      path + ", rad " + std::to_string(line) +
                          ": raden är längre än någon rad i en resultatdatabas (mer än " + bound +
                          " byte); filen läses inte vidare");
}
// Whether a line of `bytes` bytes before its LF is longer than any line a database holds.
bool RunsOn(std::size_t bytes) { return bytes > kResultDbLineBytesMax; }

// ---- Writing ----

// Where the database text goes a piece at a time.
using TPieceSink = std::function<void(std::string_view)>;

// The database text being written: one buffer, filled in place and never zeroed first. With a
// sink, the buffer is a piece that is handed on whenever the next line might not fit, so one
// buffer, warm in the cache, serves the whole text; without one it holds the whole text.
class TDbText {
public:
  explicit TDbText(std::size_t capacity, TPieceSink sink = {})
      : data_(std::make_unique_for_overwrite<char[]>(std::max<std::size_t>(capacity, 1))),
        capacity_(std::max<std::size_t>(capacity, 1)), sink_(std::move(sink)) {}
  std::string_view View() const { return {data_.get(), size_}; }
  // Room for `need` more bytes: the piece is handed on first if they might not fit, and the buffer
  // grows (copying what it holds) only for a line longer than it.
  char *Room(std::size_t need) {
    if (capacity_ - size_ < need) {
      Hand();
      if (capacity_ - size_ < need) {
        const std::size_t capacity = std::max(capacity_ * 2, size_ + need);
        auto data = std::make_unique_for_overwrite<char[]>(capacity);
        std::memcpy(data.get(), data_.get(), size_);
        data_ = std::move(data);
        capacity_ = capacity;
      }
    }
    return data_.get() + size_;
  }
  void Written(const char *end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  // Hands on what is held, if there is a sink.
  void Hand() {
    if (sink_ && size_ > 0) {
      sink_(View());
      size_ = 0;
    }
  }

private:
  std::unique_ptr<char[]> data_;
  std::size_t capacity_;
  std::size_t size_ = 0;
  TPieceSink sink_;
};

// Writes lines of fields into the database text, each field followed by a TAB.
class TLineWriter {
public:
  static constexpr std::size_t kNumberRoom = 24; // "-9223372036854775808" or a float, with its TAB
  // The most bytes a line of `numbers` numbers and texts of `textBytes` bytes in all takes: an
  // 8-bit byte may take three once decoded.
  static constexpr std::size_t LineRoom(std::size_t numbers, std::size_t textBytes, std::size_t texts) {
    return numbers * kNumberRoom + 3 * textBytes + texts + 2;
  }

  explicit TLineWriter(TDbText &out) : out_(out) {}
  // Writes numbers as fields at `p` (room for each given); returns the end.
  static char *Fields(char *p, std::initializer_list<std::int64_t> numbers) {
    for (std::int64_t v : numbers) {
      p = WriteInt(p, v);
      *p++ = '\t';
    }
    return p;
  }
  // Fields formatted before, written as they stand.
  void Raw(std::string_view fields) { p_ = std::copy(fields.begin(), fields.end(), p_); }
  // Starts a line of at most `numbers` numbers and `texts` texts of `textBytes` bytes in all.
  void Begin(std::size_t numbers, std::size_t textBytes = 0, std::size_t texts = 0) {
    p_ = out_.Room(LineRoom(numbers, textBytes, texts));
  }
  // A line of its own, a section name.
  void Line(std::string_view text) {
    Begin(0, text.size());
    p_ = std::copy(text.begin(), text.end(), p_);
    End();
  }
  void Int(std::int64_t v) {
    p_ = WriteInt(p_, v);
    *p_++ = '\t';
  }
  void Int(Integer v) {
    p_ = WriteInt(p_, v);
    *p_++ = '\t';
  }
  // Most numbers of a database are diameters, lengths and positions of a few digits: those are
  // written digit by digit here, the rest by to_chars.
  static char *WriteInt(char *p, std::int64_t v) {
    if (v < 0 || v > 99999)
      return std::to_chars(p, p + kNumberRoom, v).ptr;
    // Two digits at a time, from the last.
    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                     "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                     "8081828384858687888990919293949596979899";
    auto u = static_cast<std::uint32_t>(v);
    char *const end = p + (u < 10 ? 1 : u < 100 ? 2 : u < 1000 ? 3 : u < 10000 ? 4 : 5);
    char *q = end;
    for (; u >= 10; u /= 100) {
      const std::uint32_t pair = u % 100 * 2;
      *--q = kPairs[pair + 1];
      *--q = kPairs[pair];
    }
    if (q != p)
      *--q = static_cast<char>('0' + u);
    return end;
  }
  // The shortest decimal that reads back as the same 32-bit value; whole values have no point.
  void Volume(Single v) {
    if (!std::isfinite(v))
      v = 0;
    p_ = std::to_chars(p_, p_ + kNumberRoom, v).ptr;
    *p_++ = '\t';
  }
  // A text as one field, in UTF-8: a TAB or a line end inside it would end the field or the line.
  void Text(std::string_view text) {
    std::string decoded;
    if (!IsUtf8Text(text))
      text = decoded = Windows1252ToUtf8(text);
    for (char c : text)
      *p_++ = c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
    *p_++ = '\t';
  }
  void End() {
    *p_++ = '\r';
    *p_++ = '\n';
    out_.Written(p_);
  }

private:
  TDbText &out_;
  char *p_ = nullptr;
};

// The counts the layout declares: never more than the records hold, so every record line that
// follows exists.
int StemCountOf(const TXXFileID &f) { return std::clamp(f.noStms, 0, static_cast<int>(f.stm.size())); }
int PointCountOf(const TXXLog &l) { return std::max(l.NoObsCtr, 0); }

// ---- Reading ----

bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Positions along the stem from the lengths, log after log from the butt.
void RebuildPositions(TXXStm &s) {
  std::int64_t ctr = 0, mch = 0, aud = 0;
  auto clampPos = [](std::int64_t v) { return static_cast<Integer>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX)); };
  for (TXXLog &l : s.Log) {
    l.CtrButtPos = clampPos(ctr);
    l.CtrTopPos = clampPos(ctr += l.CtrToLen);
    l.MchButtPos = clampPos(mch);
    l.MchTopPos = clampPos(mch += l.MchToLen);
    l.AudButtPos = clampPos(aud);
    l.AudTopPos = clampPos(aud += l.AudToLen);
  }
}

// `count` whole numbers at `p`, each of one to ten digits, perhaps negative, within 32 bits and
// followed by a TAB; `p` then moves past them. False for anything else, which the field-by-field
// reading then takes, accepting what it accepts and naming what is wrong.
bool PlainInts(const char *&p, const char *end, Integer *out, int count) {
  const char *q = p;
  for (int k = 0; k < count; ++k) {
    const bool negative = q < end && *q == '-';
    if (negative)
      ++q;
    const char *const digits = q;
    std::uint64_t u = 0; // wraps past 19 digits, but more than ten are refused anyway
    while (q < end && static_cast<unsigned>(*q - '0') < 10u)
      u = u * 10 + static_cast<unsigned>(*q++ - '0');
    if (q == digits || q - digits > 10 || q == end || *q != '\t')
      return false;
    const std::int64_t v = negative ? -static_cast<std::int64_t>(u) : static_cast<std::int64_t>(u);
    if (v < INT32_MIN || v > INT32_MAX)
      return false;
    out[k] = static_cast<Integer>(v);
    ++q;
  }
  p = q;
  return true;
}

// Whether the text at `p` begins with `head` and goes on after it.
bool BeginsWith(const char *p, const char *end, std::string_view head) {
  if (static_cast<std::size_t>(end - p) <= head.size())
    return false;
  for (char c : head)
    if (*p++ != c)
      return false;
  return true;
}

// The table of a database text, built line by line from pieces of whole lines as they come.
class TDbParser {
public:
  // `lineLimit` is the most lines the text has: its counted lines when the whole text is at hand,
  // which every count and record number is held to; while they are not known yet, a bound from
  // the text's size, and Verify checks the counts against the lines once they are all read.
  //
  // Every byte but those of texts is part of a number or a section name and so ASCII. A text
  // that is UTF-8 is taken as it is; one that is not (an older 8-bit file, or a field such a file
  // left) is decoded on its own, so a text that was sound is never decoded twice.
  TDbParser(const std::string &path, std::int64_t lineLimit)
      : path_(path), lineLimit_(lineLimit), stemBudget_(lineLimit), logBudget_(lineLimit), pointBudget_(lineLimit) {
    fields_.reserve(24);
  }

  // The next whole lines, the last one ended by a line end.
  void Feed(std::string_view lines) {
    const char *p = lines.data();
    const char *const end = p + lines.size();
    while (p < end) {
      if (section_ == TSection::Diam ? PlainPoint(p, end) : section_ == TSection::Log && PlainLog(p, end))
        continue;
      const auto *lineEnd = static_cast<const char *>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
      std::string_view line(p, static_cast<std::size_t>(lineEnd - p));
      p = lineEnd + 1;
      ++lineNo_;
      if (RunsOn(line.size()))
        throw RunawayLine(path_, lineNo_);
      if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
      Line(line);
    }
  }

  int LineNo() const { return lineNo_; }

  // Whether the counts and record numbers stay within the `lines` the text turned out to have,
  // as they must when they are checked against its counted lines.
  bool Verify(std::int64_t lines) const {
    return maxFileNo_ <= lines && lineLimit_ - stemBudget_ <= lines && lineLimit_ - logBudget_ <= lines &&
           lineLimit_ - pointBudget_ <= lines;
  }

  // The table, once every line has been fed.
  std::vector<TXXFileID> Finish() {
    switch (section_) {
    case TSection::Start: // no lines at all
    case TSection::Done:
      return {};
    case TSection::File:
      throw ExpectSection("Stm");
    case TSection::Stm:
      throw ExpectSection("Log");
    case TSection::Log:
      throw ExpectSection("Diam");
    case TSection::Diam:
      break;
    }
    // Every record the file announces must have its line: a file cut at a line end would
    // otherwise read as complete, its missing points as zeros that the next write stores.
    CheckAnnounced(stemLines_, stemBudget_, "stem lines", "its files announce", "stamrader", "filerna anger");
    CheckAnnounced(logLines_, logBudget_, "log lines", "its stems announce", "stockrader", "stammarna anger");
    CheckAnnounced(pointLines_, pointBudget_, "diameter lines", "its logs announce", "diameterrader",
                   "stockarna anger");
    for (std::size_t i = 1; i < files_.size(); ++i)
      for (TXXStm &s : files_[i].stm)
        RebuildPositions(s);
    return std::move(files_);
  }

  // The problem on `line`, in English and Swedish.
  EResultDatabaseError Error(int line, const std::string &english, const std::string &swedish) const {
    return EResultDatabaseError(path_ + ", line " + std::to_string(line) + ": " + english,
                                path_ + ", rad " + std::to_string(line) + ": " + swedish);
  }
  EResultDatabaseError NotADatabase() const { return NotADatabaseError(path_); }
  static EResultDatabaseError NotADatabaseError(const std::string &path) {
    return EResultDatabaseError(path + ", line 1: not a result database (the first line is not \"File\")",
                                path + ", rad 1: ingen resultatdatabas (första raden är inte \"File\")");
  }
  EResultDatabaseError CutOff(int line) const {
    return Error(line, "the line is cut off (the file ends inside it)", "raden är avkortad (filen slutar inne i den)");
  }

private:
  // Done: a database without files, whose other sections are not read.
  enum class TSection { Start, File, Stm, Log, Diam, Done };

  // A place in the table: file i, stem j, log k, point m. The writer puts every record in table
  // order, so each record line must carry the numbers of the next place; a line repeated, left
  // out or moved carries others, though the counts of lines may still agree.
  struct TPlace {
    std::size_t i = 1, j = 0, k = 0;
    Integer m = 0;
  };

  // Moves `at` on to the first stem, log or point at or after it, passing over files without
  // stems, stems without logs and logs without points; false when none is left.
  bool SeekStem(TPlace &at) const {
    for (; at.i < files_.size(); ++at.i, at.j = 0)
      if (at.j < files_[at.i].stm.size())
        return true;
    return false;
  }
  bool SeekLog(TPlace &at) const {
    for (; SeekStem(at); ++at.j, at.k = 0)
      if (at.k < files_[at.i].stm[at.j].Log.size())
        return true;
    return false;
  }
  bool SeekPoint(TPlace &at) const {
    for (; SeekLog(at); ++at.k, at.m = 0)
      if (at.m < files_[at.i].stm[at.j].Log[at.k].NoObsCtr)
        return true;
    return false;
  }
  const TXXLog *LogOf(const TPlace &at) const { return &files_[at.i].stm[at.j].Log[at.k]; }

  // A line whose numbers are not those of the next place: `what` names its kind of line and
  // `numbers` gives its numbers and the next place's numbers as text.
  EResultDatabaseError OutOfPlace(bool more, const char *what, const char *whatSv, const std::string &numbers,
                                  const std::string &numbersSv, const std::string &next,
                                  const std::string &nextSv, const char *whose, const char *whoseSv) const {
    if (!more)
      return Error(lineNo_,
                   std::string("the ") + what + " for " + numbers + " comes after the last one " + whose +
                       " (a line repeated or moved); the file is not read",
                   std::string(whatSv) + " för " + numbersSv + " kommer efter den sista som " + whoseSv +
                       " (en rad upprepad eller flyttad); filen läses inte");
    return Error(lineNo_,
                 std::string("the ") + what + " is for " + numbers + " where " + next +
                     " comes next (a line repeated, left out or moved); the file is not read",
                 std::string(whatSv) + " gäller " + numbersSv + " där " + nextSv +
                     " kommer härnäst (en rad upprepad, utelämnad eller flyttad); filen läses inte");
  }
  static std::string StemText(std::size_t i, std::size_t j, bool sv) {
    return (sv ? "fil " : "file ") + std::to_string(i) + (sv ? ", stam " : ", stem ") + std::to_string(j);
  }
  static std::string LogText(std::size_t i, std::size_t j, std::size_t k, bool sv) {
    return StemText(i, j, sv) + (sv ? ", stock " : ", log ") + std::to_string(k);
  }
  static std::string PointText(std::size_t i, std::size_t j, std::size_t k, Integer m, bool sv) {
    return LogText(i, j, k, sv) + (sv ? ", punkt " : ", point ") + std::to_string(m);
  }

  // Whether `lines` records were read of those the counts announced (the budget spent on them).
  void CheckAnnounced(std::int64_t lines, std::int64_t budget, const char *what, const char *whose,
                      const char *whatSv, const char *whoseSv) const {
    const std::int64_t announced = lineLimit_ - budget;
    if (lines != announced)
      throw Error(lineNo_,
                  "the file has " + std::to_string(lines) + " " + what + " where " + whose + " " +
                      std::to_string(announced) + " (it was cut off or damaged); it is not read",
                  "filen har " + std::to_string(lines) + " " + whatSv + " där " + whoseSv + " " +
                      std::to_string(announced) + " (den är avkortad eller skadad); den läses inte");
  }

  EResultDatabaseError ExpectSection(const char *name) const {
    return Error(lineNo_ + 1, std::string("the file ends before the section \"") + name + "\" (it was cut off)",
                 std::string("filen slutar före avsnittet \"") + name + "\" (den är avkortad)");
  }

  void Line(std::string_view line) {
    switch (section_) {
    case TSection::Start:
      if (line != "File")
        throw NotADatabase();
      section_ = TSection::File;
      return;
    case TSection::File:
      if (line == "Stm")
        section_ = files_.empty() ? TSection::Done : TSection::Stm;
      else
        FileLine(line);
      return;
    case TSection::Stm:
      if (line == "Log")
        section_ = TSection::Log;
      else
        StemLine(line);
      return;
    case TSection::Log:
      if (line == "Diam")
        section_ = TSection::Diam;
      else
        LogLine(line);
      return;
    case TSection::Diam:
      PointLine(line);
      return;
    case TSection::Done:
      return;
    }
  }

  void FileLine(std::string_view line) {
    Fields(line, 8, "File");
    const int i = Index(1, 1, "file number", "filnummer");
    const int next = static_cast<int>(files_.size() < 2 ? 1 : files_.size());
    if (i != next)
      throw Error(lineNo_,
                  "the file line is for file " + std::to_string(i) + " where file " + std::to_string(next) +
                      " comes next (a line repeated, left out or moved); the file is not read",
                  "filraden gäller fil " + std::to_string(i) + " där fil " + std::to_string(next) +
                      " kommer härnäst (en rad upprepad, utelämnad eller flyttad); filen läses inte");
    maxFileNo_ = std::max(maxFileNo_, i);
    files_.resize(static_cast<std::size_t>(i) + 1);
    TXXFileID &f = files_[static_cast<std::size_t>(i)];
    f.FileName = Text(2);
    f.MachineApplVer = Text(3);
    f.EndDate = Text(4);
    f.Machine = Text(5);
    f.noStms = Count(6, stemBudget_, "number of stems", "antal stammar");
    f.Caliper = Text(7);
    f.Descript = Text(8);
    // Made in place, not copied from a blank record.
    f.stm.clear();
    f.stm.resize(static_cast<std::size_t>(f.noStms));
  }

  void StemLine(std::string_view line) {
    Fields(line, 7, "Stm");
    TXXStm &s = StemAt(1);
    const auto i = static_cast<std::size_t>(Int(1)), j = static_cast<std::size_t>(Int(2));
    const bool more = SeekStem(nextStem_);
    if (!more || i != nextStem_.i || j != nextStem_.j)
      throw OutOfPlace(more, "stem line", "stamraden", StemText(i, j, false), StemText(i, j, true),
                       StemText(nextStem_.i, nextStem_.j, false), StemText(nextStem_.i, nextStem_.j, true),
                       "its files announce", "filerna anger");
    ++nextStem_.j;
    ++stemLines_;
    s.StmNo = Int64(3);
    s.Spcs = Int(4);
    s.noLogs = Count(5, logBudget_, "number of logs", "antal stockar");
    s.StmType = Int(6);
    s.Date = Text(7);
    // The database keeps no auditor's stem defect code: its logs read as a file without one
    // does (-1), since 0 would mark every log "not sawable".
    TXXLog blank;
    blank.AudStemDefect = -1;
    s.Log.assign(static_cast<std::size_t>(s.noLogs), blank);
  }

  void LogLine(std::string_view line) {
    Fields(line, 19, "Log");
    TXXLog &l = LogAt(1);
    const bool more = SeekLog(nextLog_);
    if (!more || &l != LogOf(nextLog_)) {
      const auto i = static_cast<std::size_t>(Int(1)), j = static_cast<std::size_t>(Int(2)),
                 k = static_cast<std::size_t>(Int(3));
      throw OutOfPlace(more, "log line", "stockraden", LogText(i, j, k, false), LogText(i, j, k, true),
                       LogText(nextLog_.i, nextLog_.j, nextLog_.k, false),
                       LogText(nextLog_.i, nextLog_.j, nextLog_.k, true), "its stems announce", "stammarna anger");
    }
    ++nextLog_.k;
    ++logLines_;
    l.NoObsCtr = Count(4, pointBudget_, "number of points", "antal punkter");
    l.LogID = Int(5);
    l.CtrToDiam = Int(6);
    l.MchToDiam = Int(7);
    l.AudToDiam = Int(8);
    l.CtrToLen = Int(9);
    l.MchToLen = Int(10);
    l.AudToLen = Int(11);
    l.CtrVol = Volume(12);
    l.MchVol = Volume(13);
    l.AudVol = Volume(14);
    l.CtrStDiam = Int(15);
    l.MchStDiam = Int(16);
    l.AudStDiam = Int(17);
    l.LogError = Flag(18);
    l.LogErrorTxt = Text(19);
    for (auto *a : {&l.CtrDiam, &l.MchDiam, &l.AudDiam, &l.Height})
      a->assign(static_cast<std::size_t>(l.NoObsCtr), 0);
  }

  // A log line of plain numbers for the next log, whose count fits, taken without splitting it
  // first; false for any other line, which LogLine then reads field by field.
  bool PlainLog(const char *&p, const char *end) {
    const char *q = p;
    Integer n[15]; // fields 1 .. 11 and 15 .. 18
    if (!PlainInts(q, end, n, 11))
      return false;
    Single volume[3];
    for (Single &v : volume) {
      const char *const field = q;
      while (q < end && *q != '\t' && *q != '\n')
        ++q;
      if (q == end || *q != '\t')
        return false;
      const auto r = std::from_chars(field, q, v);
      if (q == field || r.ec != std::errc() || r.ptr != q || !std::isfinite(v))
        return false;
      ++q;
    }
    if (!PlainInts(q, end, n + 11, 3))
      return false;
    bool error = false;
    if (PlainInts(q, end, n + 14, 1))
      error = n[14] != 0;
    else if (end - q > 5 && std::memcmp(q, "True\t", 5) == 0)
      error = true, q += 5;
    else if (end - q > 6 && std::memcmp(q, "False\t", 6) == 0)
      q += 6;
    else
      return false;
    const char *const text = q;
    while (q < end && *q != '\t' && *q != '\n')
      ++q;
    if (q == end || *q != '\t')
      return false;
    const std::string_view errorText(text, static_cast<std::size_t>(q - text));
    ++q;
    if (q < end && *q == '\r')
      ++q;
    if (q == end || *q != '\n' || RunsOn(static_cast<std::size_t>(q - p)))
      return false;
    TXXLog *l = FindLog(n[0], n[1], n[2]);
    const Integer points = n[3];
    if (!l || !SeekLog(nextLog_) || l != LogOf(nextLog_) || points < 0 || points > lineLimit_ ||
        pointBudget_ - points < 0 || !IsUtf8Text(errorText))
      return false;
    ++nextLog_.k;
    pointBudget_ -= points;
    ++logLines_;
    l->NoObsCtr = points;
    l->LogID = n[4];
    l->CtrToDiam = n[5];
    l->MchToDiam = n[6];
    l->AudToDiam = n[7];
    l->CtrToLen = n[8];
    l->MchToLen = n[9];
    l->AudToLen = n[10];
    l->CtrVol = volume[0];
    l->MchVol = volume[1];
    l->AudVol = volume[2];
    l->CtrStDiam = n[11];
    l->MchStDiam = n[12];
    l->AudStDiam = n[13];
    l->LogError = error;
    l->LogErrorTxt = errorText;
    for (auto *a : {&l->CtrDiam, &l->MchDiam, &l->AudDiam, &l->Height})
      a->assign(static_cast<std::size_t>(points), 0);
    p = q + 1;
    ++lineNo_;
    return true;
  }

  // Most of a database is points: a line of eight plain whole numbers for the next point is taken
  // at once, without splitting it first. False for any other line, which PointLine then reads
  // field by field, checking and naming everything.
  //
  // The points of one log follow each other and begin with the same three fields: a line that
  // begins with the bytes of the last one's is for the same log, and they need no converting.
  bool PlainPoint(const char *&p, const char *end) {
    Integer n[8];
    const char *q = p;
    TXXLog *l = nullptr;
    if (last_ && BeginsWith(p, end, lastHead_)) {
      l = last_;
      q += lastHead_.size();
    } else {
      if (!PlainInts(q, end, n, 3))
        return false;
      l = FindLog(n[0], n[1], n[2]);
      if (!l)
        return false;
    }
    const char *const head = q;
    if (!PlainInts(q, end, n + 3, 5))
      return false;
    if (q < end && *q == '\r')
      ++q;
    if (q == end || *q != '\n')
      return false;
    if (!SeekPoint(nextPoint_) || l != LogOf(nextPoint_) || n[3] != nextPoint_.m)
      return false;
    ++nextPoint_.m;
    Store(*l, n);
    ++pointLines_;
    if (l != last_) {
      last_ = l;
      lastHead_.assign(p, head);
    }
    p = q + 1;
    ++lineNo_;
    return true;
  }

  void PointLine(std::string_view line) {
    Fields(line, 8, "Diam");
    TXXLog &l = LogAt(1);
    Integer n[8] = {Int(1), Int(2), Int(3), Int(4)};
    if (n[3] < 0 || n[3] >= l.NoObsCtr)
      throw Error(lineNo_,
                  "point " + std::to_string(n[3]) + " is not among the log's " + std::to_string(l.NoObsCtr) +
                      " points",
                  "punkt " + std::to_string(n[3]) + " finns inte bland stockens " + std::to_string(l.NoObsCtr) +
                      " punkter");
    const bool more = SeekPoint(nextPoint_);
    if (!more || &l != LogOf(nextPoint_) || n[3] != nextPoint_.m) {
      const auto i = static_cast<std::size_t>(n[0]), j = static_cast<std::size_t>(n[1]),
                 k = static_cast<std::size_t>(n[2]);
      const TPlace &x = nextPoint_;
      throw OutOfPlace(more, "diameter line", "diameterraden", PointText(i, j, k, n[3], false),
                       PointText(i, j, k, n[3], true), PointText(x.i, x.j, x.k, x.m, false),
                       PointText(x.i, x.j, x.k, x.m, true), "its logs announce", "stockarna anger");
    }
    ++nextPoint_.m;
    for (std::size_t k = 4; k < 8; ++k)
      n[k] = Int(k + 1);
    Store(l, n);
    ++pointLines_;
    // The next lines of this log are known by its three fields as this line writes them.
    last_ = &l;
    lastHead_.assign(fields_[0].data(), fields_[3].data());
  }

  static void Store(TXXLog &l, const Integer *n) {
    const auto p = static_cast<std::size_t>(n[3]);
    l.CtrDiam[p] = n[4];
    l.MchDiam[p] = n[5];
    l.AudDiam[p] = n[6];
    l.Height[p] = n[7];
  }

  // The log of file i, stem j, log k, or null when there is none.
  TXXLog *FindLog(Integer i, Integer j, Integer k) {
    if (i < 1 || static_cast<std::size_t>(i) >= files_.size())
      return nullptr;
    TXXFileID &f = files_[static_cast<std::size_t>(i)];
    if (j < 0 || static_cast<std::size_t>(j) >= f.stm.size())
      return nullptr;
    TXXStm &s = f.stm[static_cast<std::size_t>(j)];
    if (k < 0 || static_cast<std::size_t>(k) >= s.Log.size())
      return nullptr;
    return &s.Log[static_cast<std::size_t>(k)];
  }

  // ---- The fields of the current line ----

  // Splits a data line into exactly `n` fields, each followed by a TAB.
  void Fields(std::string_view line, std::size_t n, const char *section) {
    fields_.clear();
    // Fields are short: one walk over the line finds them all.
    std::size_t from = 0;
    for (std::size_t k = 0; k < line.size(); ++k)
      if (line[k] == '\t') {
        fields_.push_back(line.substr(from, k - from));
        from = k + 1;
      }
    if (from != line.size())
      throw Error(lineNo_,
                  std::string("the last field of the line is not followed by a TAB (section \"") + section + "\")",
                  std::string("radens sista fält följs inte av en TAB (avsnittet \"") + section + "\")");
    if (fields_.size() != n)
      throw Error(lineNo_,
                  std::to_string(fields_.size()) + " fields where a line of the section \"" + section + "\" has " +
                      std::to_string(n),
                  std::to_string(fields_.size()) + " fält där en rad i avsnittet \"" + section + "\" har " +
                      std::to_string(n));
  }

  // Field k as text in UTF-8; valid until the next call.
  std::string_view Text(std::size_t k) {
    const std::string_view text = fields_[k - 1];
    if (IsUtf8Text(text))
      return text;
    decoded_ = Windows1252ToUtf8(text);
    return decoded_;
  }

  std::string Field(std::size_t k) const { return std::to_string(k) + " (" + Quoted(fields_[k - 1]) + ")"; }

  std::int64_t Int64(std::size_t k) const {
    const std::string_view f = fields_[k - 1];
    std::int64_t v = 0;
    const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
    if (f.empty() || r.ec != std::errc() || r.ptr != f.data() + f.size())
      throw Error(lineNo_, "field " + Field(k) + " is not a whole number", "fält " + Field(k) + " är inget heltal");
    return v;
  }

  Integer Int(std::size_t k) const {
    const std::int64_t v = Int64(k);
    if (v < INT32_MIN || v > INT32_MAX)
      throw Error(lineNo_, "field " + Field(k) + " is too large", "fält " + Field(k) + " är för stort");
    return static_cast<Integer>(v);
  }

  // A count or record number: at least `low` and never more than the file has lines, so that a
  // damaged number cannot ask for more records than the file could describe.
  Integer Index(std::size_t k, int low, const char *what, const char *whatSv) const {
    const Integer v = Int(k);
    if (v < low || v > lineLimit_)
      throw Error(lineNo_,
                  std::string(what) + " " + std::to_string(v) + " (field " + std::to_string(k) + ") is out of range",
                  std::string(whatSv) + " " + std::to_string(v) + " (fält " + std::to_string(k) +
                      ") ligger utanför det tillåtna");
    return v;
  }
  // A count of records that need a line each: all counts of one kind together stay within the
  // file's lines, however the damage spreads them.
  Integer Count(std::size_t k, std::int64_t &budget, const char *what, const char *whatSv) const {
    const Integer v = Index(k, 0, what, whatSv);
    budget -= v;
    if (budget < 0)
      throw Error(lineNo_,
                  std::string(what) + " " + std::to_string(v) + " (field " + std::to_string(k) +
                      ") is more than the file has lines for",
                  std::string(whatSv) + " " + std::to_string(v) + " (fält " + std::to_string(k) +
                      ") är fler än filen har rader för");
    return v;
  }

  Single Volume(std::size_t k) const {
    const std::string_view f = fields_[k - 1];
    float v = 0;
    const auto r = std::from_chars(f.data(), f.data() + f.size(), v);
    if (f.empty() || r.ec != std::errc() || r.ptr != f.data() + f.size() || !std::isfinite(v))
      throw Error(lineNo_, "field " + Field(k) + " is not a number", "fält " + Field(k) + " är inget tal");
    return v;
  }

  bool Flag(std::size_t k) const {
    const std::string_view f = fields_[k - 1];
    if (f == "True")
      return true;
    if (f == "False")
      return false;
    return Int64(k) != 0;
  }

  TXXFileID &FileAt(std::size_t k) {
    const int i = Int(k);
    if (i < 1 || static_cast<std::size_t>(i) >= files_.size())
      throw Error(lineNo_, "file " + std::to_string(i) + " is not in the section \"File\"",
                  "fil " + std::to_string(i) + " finns inte i avsnittet \"File\"");
    return files_[static_cast<std::size_t>(i)];
  }
  TXXStm &StemAt(std::size_t k) {
    TXXFileID &f = FileAt(k);
    const int i = Int(k);
    const int j = Int(k + 1);
    if (j < 0 || static_cast<std::size_t>(j) >= f.stm.size())
      throw Error(lineNo_,
                  "stem " + std::to_string(j) + " of file " + std::to_string(i) + " is not among the file's " +
                      std::to_string(f.stm.size()) + " stems",
                  "stam " + std::to_string(j) + " i fil " + std::to_string(i) + " finns inte bland filens " +
                      std::to_string(f.stm.size()) + " stammar");
    return f.stm[static_cast<std::size_t>(j)];
  }
  TXXLog &LogAt(std::size_t k) {
    TXXStm &s = StemAt(k);
    const int l = Int(k + 2);
    if (l < 0 || static_cast<std::size_t>(l) >= s.Log.size())
      throw Error(lineNo_,
                  "log " + std::to_string(l) + " is not among the stem's " + std::to_string(s.Log.size()) + " logs",
                  "stock " + std::to_string(l) + " finns inte bland stammens " + std::to_string(s.Log.size()) +
                      " stockar");
    return s.Log[static_cast<std::size_t>(l)];
  }

  const std::string &path_;
  const std::int64_t lineLimit_;
  std::int64_t stemBudget_, logBudget_, pointBudget_;
  int maxFileNo_ = 0;
  int lineNo_ = 0;
  std::int64_t stemLines_ = 0, logLines_ = 0, pointLines_ = 0; // record lines read
  TPlace nextStem_, nextLog_, nextPoint_;                      // where the next line of each must stand

  TSection section_ = TSection::Start;
  std::vector<TXXFileID> files_;
  std::vector<std::string_view> fields_;
  std::string decoded_; // an 8-bit text of the current line, decoded
  // The log of the last point line, and that line's first three fields with their TABs.
  TXXLog *last_ = nullptr;
  std::string lastHead_;
};

// ---- Adding ----

// Two records are the same file when their names without folder and their end dates agree; a
// name is compared as the database stores it.
std::string FileIdentity(const TXXFileID &f) {
  std::string id = StoredText(FileNameWithoutFolder(f.FileName.str()));
  id.append(1, '\0').append(f.EndDate.str());
  return id;
}

std::string StemKey(const TXXStm &s, const TXXFileID &f) {
  // "number-type-date-caliper", made in one string: every stem of every file has a key.
  char numbers[48];
  char *end = std::to_chars(numbers, numbers + 24, s.StmNo).ptr;
  *end++ = '-';
  end = std::to_chars(end, numbers + sizeof numbers, s.StmType).ptr;
  *end++ = '-';
  std::string key;
  key.reserve(static_cast<std::size_t>(end - numbers) + s.Date.size() + 1 + f.Caliper.size());
  key.append(numbers, end).append(s.Date.str()).append(1, '-').append(f.Caliper.str());
  return key;
}

// One file of the table being written: the record, the description it is written with, and the
// stems left out as duplicates. The records themselves are not copied or changed until the
// database has been written.
struct TDbEntry {
  const TXXFileID *File;
  std::string Descript;
  std::vector<char> Drop; // per stem
};

// Of two equal stems the one in the later file stays: when the table has grown to files
// 1 .. last, stems of files 1 .. last - 1 that a later file also has are left out, each with its
// message, in file and stem order. Files are added one at a time and the rule applied after each,
// so every file's keys are made once and remembered with where they occur: a new file only looks
// up its own keys. A file's own stems are never later ones, and left-out stems keep their keys.
class TDuplicateStems {
public:
  // Applies the rule to the table as it is now.
  void Remove(std::vector<TDbEntry> &files) {
    std::vector<std::pair<std::size_t, std::size_t>> found; // (file, stem) of earlier equal stems
    for (; seen_ + 1 < files.size(); ++seen_) {
      const std::size_t i = seen_ + 1;
      const TXXFileID &f = *files[i].File;
      std::vector<std::string> keys;
      keys.reserve(f.stm.size());
      for (const TXXStm &s : f.stm) {
        keys.push_back(StemKey(s, f));
        if (const auto at = where_.find(keys.back()); at != where_.end())
          found.insert(found.end(), at->second.begin(), at->second.end());
      }
      for (std::size_t s = 0; s < keys.size(); ++s)
        where_[std::move(keys[s])].emplace_back(i, s);
    }
    std::sort(found.begin(), found.end());
    for (const auto &[i, s] : found) {
      TDbEntry &e = files[i];
      e.Drop.resize(e.File->stm.size());
      if (!e.Drop[s]) {
        e.Drop[s] = 1;
        ShowMessage("Stm: " + StemKey(e.File->stm[s], *e.File) + ", already in database");
      }
    }
  }

private:
  std::size_t seen_ = 0; // files 1 .. seen_ have their keys in where_
  std::unordered_map<std::string, std::vector<std::pair<std::size_t, std::size_t>>> where_;
};

// The record as written: the left-out stems gone, the description set.
void ApplyEntry(TXXFileID &f, const TDbEntry &e) {
  if (std::find(e.Drop.begin(), e.Drop.end(), 1) != e.Drop.end()) {
    std::vector<TXXStm> kept;
    kept.reserve(f.stm.size());
    for (std::size_t s = 0; s < f.stm.size(); ++s) {
      if (s < e.Drop.size() && e.Drop[s]) {
        if (static_cast<int>(s) < f.noStms) --f.noStms;
      } else {
        kept.push_back(std::move(f.stm[s]));
      }
    }
    f.stm = std::move(kept);
  }
  f.Descript = e.Descript;
}

// An open file, closed when it goes.
struct TFileDescriptor {
  explicit TFileDescriptor(int fd) : Fd(fd) {}
  TFileDescriptor(const TFileDescriptor &) = delete;
  TFileDescriptor &operator=(const TFileDescriptor &) = delete;
  ~TFileDescriptor() {
    if (Fd >= 0)
      close(Fd);
  }
  const int Fd;
};

EResultDatabaseError CannotOpen(const std::string &path) {
  return EResultDatabaseError(path + ": the file cannot be opened for reading",
                              path + ": filen kan inte öppnas för läsning");
}
EResultDatabaseError CannotRead(const std::string &path) {
  return EResultDatabaseError(path + ": the file cannot be read", path + ": filen kan inte läsas");
}

// Reads from `fd` at `offset` until `size` bytes or the end; the bytes read.
std::size_t ReadAt(int fd, char *into, std::size_t size, off_t offset, const std::string &path) {
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = pread(fd, into + got, size - got, offset + static_cast<off_t>(got));
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      throw CannotRead(path);
    if (n == 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// Whether the file at `fd` is a database to read: true when its first line is "File", false when
// it is blank to its end (an emptied database, which holds no files); else it is refused. The
// first line decides before the rest is read, so a file of gigabytes that is no database is
// refused at once; only a blank start is read on, a piece at a time, to see that it stays blank.
bool StartsAsDatabase(int fd, const std::string &path) {
  char head[16];
  std::string_view start(head, ReadAt(fd, head, sizeof head, 0, path));
  if (start.substr(0, 3) == kByteOrderMark)
    start.remove_prefix(3);
  if (start.substr(0, 4) == "File" && (start.size() == 4 || start[4] == '\r' || start[4] == '\n'))
    return true;
  if (!IsBlank(start))
    throw TDbParser::NotADatabaseError(path);
  const auto piece = std::make_unique_for_overwrite<char[]>(kResultDbReadPieceBytes);
  off_t at = start.data() == head ? 0 : 3; // past a byte-order mark
  for (;;) {
    const std::size_t got = ReadAt(fd, piece.get(), kResultDbReadPieceBytes, at, path);
    if (!IsBlank(std::string_view(piece.get(), got)))
      throw TDbParser::NotADatabaseError(path);
    if (got < kResultDbReadPieceBytes)
      return false;
    at += static_cast<off_t>(got);
  }
}

// The whole file, read a piece at a time. A line longer than any line a database holds is refused
// when it is met, so a damaged file of gigabytes is never read whole for its message.
std::string ReadWholeDatabase(const std::string &path) {
  const TFileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.Fd < 0)
    throw CannotOpen(path);
  std::string bytes;
  std::size_t lineStart = 0; // where the line being read begins
  std::int64_t line = 1;
  for (;;) {
    const std::size_t from = bytes.size();
    bytes.resize(from + kResultDbReadPieceBytes);
    const std::size_t got =
        ReadAt(file.Fd, bytes.data() + from, kResultDbReadPieceBytes, static_cast<off_t>(from), path);
    bytes.resize(from + got);
    if (from == 0 && std::string_view(bytes).substr(0, 3) == kByteOrderMark)
      lineStart = 3;
    for (std::size_t at = bytes.find('\n', from); at != std::string::npos; at = bytes.find('\n', at + 1)) {
      if (RunsOn(at - lineStart))
        throw RunawayLine(path, line);
      lineStart = at + 1;
      ++line;
    }
    if (RunsOn(bytes.size() - lineStart))
      throw RunawayLine(path, line);
    if (got < kResultDbReadPieceBytes)
      return bytes;
  }
}

// The database's table from its bytes, a byte-order mark passed over.
std::vector<TXXFileID> ParseDatabaseBytes(const std::string &bytes, const std::string &path) {
  std::string_view text(bytes);
  if (text.substr(0, 3) == kByteOrderMark)
    text.remove_prefix(3);
  return ParseResultDatabase(text, path);
}

// The file a database named `path` is: the file itself, or the file a link there names (as the
// write that replaces it follows the link), told as a database error when the link is not followed.
std::string DatabaseDestination(const std::string &path) {
  try {
    return ReplaceFileDestination(path);
  } catch (const EReplaceFileError &e) {
    throw EResultDatabaseError(e.Message(false), e.Message(true));
  }
}

// The database file's state before it is read: missing files are created empty, where a link at
// the name points when there is one, so the link stays and names the new database.
bool EnsureDatabaseFile(const std::string &path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (fs::exists(status)) {
    if (!fs::is_regular_file(status))
      throw EResultDatabaseError(path + ": not a file (a folder, a pipe or a device)",
                                 path + ": inte en fil (en mapp, en pipe eller en enhet)");
    return true;
  }
  // Created only if it is still missing: a file another writer made meanwhile is never emptied.
  const int fd = open(DatabaseDestination(path).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd >= 0) {
    close(fd);
    return false;
  }
  if (errno == EEXIST)
    return true;
  throw EResultDatabaseError(path + ": the database cannot be created (" + std::strerror(errno) + ")",
                             path + ": databasen kan inte skapas (" + std::strerror(errno) + ")");
}

// A database file that a writer created empty, removed again unless the writer keeps it: a write
// that fails leaves no file where there was none. Only that file, still empty, is removed; another
// writer may have put its database in the place meanwhile. `path` is the file created, not a link
// that names it: the link stays.
class TCreatedDatabase {
public:
  explicit TCreatedDatabase(std::string path) : path_(std::move(path)) {
    struct stat st {};
    created_ = stat(path_.c_str(), &st) == 0;
    dev_ = st.st_dev;
    ino_ = st.st_ino;
  }
  TCreatedDatabase(const TCreatedDatabase &) = delete;
  TCreatedDatabase &operator=(const TCreatedDatabase &) = delete;
  ~TCreatedDatabase() {
    struct stat st {};
    if (created_ && stat(path_.c_str(), &st) == 0 && st.st_dev == dev_ && st.st_ino == ino_ && st.st_size == 0)
      unlink(path_.c_str());
  }
  void Keep() { created_ = false; }

private:
  std::string path_;
  bool created_ = false;
  dev_t dev_ = 0;
  ino_t ino_ = 0;
};

// Writes the text of the entries 1 .. last, stems left out skipped and the rest numbered on.
void WriteEntries(const std::vector<TDbEntry> &files, TDbText &out) {
  // The stems written of each file, in order.
  std::vector<std::vector<const TXXStm *>> stems(files.size());
  for (std::size_t i = 1; i < files.size(); ++i) {
    const TDbEntry &e = files[i];
    const TXXFileID &f = *e.File;
    for (int j = 0; j < StemCountOf(f); ++j)
      if (static_cast<std::size_t>(j) >= e.Drop.size() || !e.Drop[static_cast<std::size_t>(j)])
        stems[i].push_back(&f.stm[static_cast<std::size_t>(j)]);
  }
  TLineWriter w(out);

  w.Line("File");
  for (std::size_t i = 1; i < files.size(); ++i) {
    const TXXFileID &f = *files[i].File;
    w.Begin(2, f.FileName.size() + f.MachineApplVer.size() + f.EndDate.size() + f.Machine.size() + f.Caliper.size() +
                   files[i].Descript.size(), 6);
    w.Int(static_cast<std::int64_t>(i));
    w.Text(f.FileName.str());
    w.Text(f.MachineApplVer.str());
    w.Text(f.EndDate.str());
    w.Text(f.Machine.str());
    w.Int(static_cast<std::int64_t>(stems[i].size()));
    w.Text(f.Caliper.str());
    w.Text(ShortText<80>(files[i].Descript).str());
    w.End();
  }
  w.Line("Stm");
  for (std::size_t i = 1; i < files.size(); ++i)
    for (std::size_t j = 0; j < stems[i].size(); ++j) {
      const TXXStm &s = *stems[i][j];
      w.Begin(6, s.Date.size(), 1);
      w.Int(static_cast<std::int64_t>(i));
      w.Int(static_cast<std::int64_t>(j));
      w.Int(s.StmNo);
      w.Int(s.Spcs);
      w.Int(LogCount(s));
      w.Int(s.StmType);
      w.Text(s.Date.str());
      w.End();
    }
  w.Line("Log");
  for (std::size_t i = 1; i < files.size(); ++i)
    for (std::size_t j = 0; j < stems[i].size(); ++j) {
      const TXXStm &s = *stems[i][j];
      for (int k = 0; k < LogCount(s); ++k) {
        const TXXLog &l = s.Log[static_cast<std::size_t>(k)];
        w.Begin(18, l.LogErrorTxt.size(), 1);
        w.Int(static_cast<std::int64_t>(i));
        w.Int(static_cast<std::int64_t>(j));
        w.Int(k);
        w.Int(PointCountOf(l));
        w.Int(l.LogID);
        w.Int(l.CtrToDiam);
        w.Int(l.MchToDiam);
        w.Int(l.AudToDiam);
        w.Int(l.CtrToLen);
        w.Int(l.MchToLen);
        w.Int(l.AudToLen);
        w.Volume(l.CtrVol);
        w.Volume(l.MchVol);
        w.Volume(l.AudVol);
        w.Int(l.CtrStDiam);
        w.Int(l.MchStDiam);
        w.Int(l.AudStDiam);
        w.Int(l.LogError ? -1 : 0);
        w.Text(l.LogErrorTxt.str());
        w.End();
      }
    }
  w.Line("Diam");
  for (std::size_t i = 1; i < files.size(); ++i)
    for (std::size_t j = 0; j < stems[i].size(); ++j) {
      const TXXStm &s = *stems[i][j];
      for (int k = 0; k < LogCount(s); ++k) {
        const TXXLog &l = s.Log[static_cast<std::size_t>(k)];
        // The points of a log share their first three fields: they are formatted once.
        char prefix[3 * TLineWriter::kNumberRoom];
        const std::string_view head(prefix, static_cast<std::size_t>(
                                                TLineWriter::Fields(prefix, {static_cast<std::int64_t>(i),
                                                                             static_cast<std::int64_t>(j), k}) -
                                                prefix));
        for (int m = 0; m < PointCountOf(l); ++m) {
          w.Begin(8);
          w.Raw(head);
          w.Int(m);
          w.Int(PointAt(l.CtrDiam, m));
          w.Int(PointAt(l.MchDiam, m));
          w.Int(PointAt(l.AudDiam, m));
          w.Int(PointAt(l.Height, m));
          w.End();
        }
      }
    }
  out.Hand();
}

// Runs a step of replacing the database; a file that cannot be replaced is told as a database
// error, in both languages.
template <class Step> void ReplacingDatabase(Step step) {
  try {
    step();
  } catch (const EReplaceFileError &e) {
    throw EResultDatabaseError(e.Message(false), e.Message(true));
  }
}

// Writes the entries' database text into `file`, formatted and handed on `pieceBytes` at a time,
// and puts it in the database's place.
void WriteEntriesInto(TReplaceFile &file, const std::vector<TDbEntry> &entries, std::size_t pieceBytes) {
  ReplacingDatabase([&] {
    TDbText out(pieceBytes, [&file](std::string_view bytes) { file.Write(bytes); });
    WriteEntries(entries, out);
    file.Commit();
  });
}

// Writes the entries' database text safely over `path`.
void WriteEntriesSafely(const std::string &path, const std::vector<TDbEntry> &entries, std::size_t pieceBytes) {
  std::optional<TReplaceFile> file;
  ReplacingDatabase([&] { file.emplace(path); });
  WriteEntriesInto(*file, entries, pieceBytes);
}

// The entries of a table of files as they are, each with its own description.
std::vector<TDbEntry> EntriesOf(const std::vector<TXXFileID> &files) {
  std::vector<TDbEntry> entries(std::max<std::size_t>(files.size(), 1));
  for (std::size_t i = 1; i < files.size(); ++i)
    entries[i] = TDbEntry{&files[i], files[i].Descript.str(), {}};
  return entries;
}

} // namespace

std::string ResultDatabaseText(const std::vector<TXXFileID> &files) {
  TDbText out(kResultDbWritePieceBytes);
  WriteEntries(EntriesOf(files), out);
  return std::string(out.View());
}

void WriteResultDatabaseFile(const std::string &path, const std::vector<TXXFileID> &files, std::size_t pieceBytes) {
  WriteEntriesSafely(path, EntriesOf(files), pieceBytes);
}

std::vector<TXXFileID> ParseResultDatabase(std::string_view text, const std::string &path) {
  if (IsBlank(text))
    return {};
  // The lines are counted first: every count is held to them, no line may be longer than a
  // database holds, and every line must end with a line end (a last line without one was cut off
  // while it was written).
  std::int64_t lines = 0;
  for (std::size_t at = 0;;) {
    const std::size_t lineEnd = text.find('\n', at);
    if (RunsOn((lineEnd == std::string_view::npos ? text.size() : lineEnd) - at))
      throw RunawayLine(path, lines + 1);
    if (lineEnd == std::string_view::npos)
      break;
    ++lines;
    at = lineEnd + 1;
  }
  TDbParser parser(path, lines);
  if (text.back() != '\n')
    throw parser.CutOff(static_cast<int>(lines + 1));
  parser.Feed(text);
  return parser.Finish();
}

std::vector<TXXFileID> ReadResultDatabaseInPieces(const std::string &path, std::size_t pieceBytes) {
  const TFileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
  const int fd = file.Fd;
  if (fd < 0)
    throw CannotOpen(path);
  struct stat st {};
  if (fstat(fd, &st) != 0 || st.st_size < 0)
    throw CannotRead(path);
  if (!StartsAsDatabase(fd, path))
    return {};
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

  // No line of a database with files is shorter than 11 bytes but its four section names, so
  // until the lines are counted a count beyond this bound is damage at once.
  TDbParser parser(path, 4 + static_cast<std::int64_t>(st.st_size) / 11);
  // One buffer for the whole file: a piece read, its whole lines parsed, and the start of a line
  // that the piece cut carried to the front for the next. It grows only for a line longer than it.
  std::size_t capacity = std::max<std::size_t>(pieceBytes, 1);
  auto buffer = std::make_unique_for_overwrite<char[]>(capacity);
  std::size_t held = 0;
  bool first = true;
  for (;;) {
    if (held == capacity) {
      auto larger = std::make_unique_for_overwrite<char[]>(capacity * 2);
      std::memcpy(larger.get(), buffer.get(), held);
      buffer = std::move(larger);
      capacity *= 2;
    }
    const ssize_t n = read(fd, buffer.get() + held, capacity - held);
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0)
      throw CannotRead(path);
    if (n == 0)
      break;
    // The bytes held before this read have no line end: only the new ones can end a line.
    const std::string_view added(buffer.get() + held, static_cast<std::size_t>(n));
    held += static_cast<std::size_t>(n);
    const std::size_t lastEnd = added.rfind('\n');
    if (lastEnd != std::string_view::npos) {
      const std::size_t whole = static_cast<std::size_t>(added.data() - buffer.get()) + lastEnd + 1;
      std::string_view lines(buffer.get(), whole);
      if (first && lines.substr(0, 3) == kByteOrderMark)
        lines.remove_prefix(3);
      first = false;
      ProgressStep(std::string(FileNameWithoutFolder(path)));
      parser.Feed(lines);
      std::memmove(buffer.get(), buffer.get() + whole, held - whole);
      held -= whole;
    }
    // The line begun and not ended yet: one that runs on past the bound is refused before any more
    // of it is read (a damaged file may hold gigabytes without a line end).
    const std::string_view begun(buffer.get(), held);
    if (RunsOn(held - (first && begun.substr(0, 3) == kByteOrderMark ? 3 : 0)))
      throw RunawayLine(path, parser.LineNo() + 1);
  }
  if (held != 0)
    throw parser.CutOff(parser.LineNo() + 1);
  if (!parser.Verify(parser.LineNo()))
    throw parser.Error(parser.LineNo(), "a count is more than the file has lines for",
                       "ett antal är större än filen har rader för");
  return parser.Finish();
}

std::vector<TXXFileID> ReadResultDatabaseFile(const std::string &path) {
  try {
    return ReadResultDatabaseInPieces(path, kResultDbReadPieceBytes);
  } catch (const ERunawayLine &) {
    throw;
  } catch (const EResultDatabaseError &) {
    // Damage: the whole file, read again, gives its one message, its lines counted first.
  }
  {
    // A file that is no database, or blank, is told by its start alone, never read whole below.
    const TFileDescriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Fd < 0)
      throw CannotOpen(path);
    if (!StartsAsDatabase(file.Fd, path))
      return {};
  }
  return ParseDatabaseBytes(ReadWholeDatabase(path), path);
}

bool ReadResultDatabase(TMainKtrFun &M, const std::string &path, bool intoDbTable) {
  if (!EnsureDatabaseFile(path))
    return false;
  std::vector<TXXFileID> files = ReadResultDatabaseFile(path);
  if (files.size() < 2)
    return false;
  (intoDbTable ? M.DbFileIDs : M.FileIDs) = std::move(files);
  return true;
}

void WriteResultDatabase(TMainKtrFun &M, const std::string &path) {
  // 1. The stored files; nothing is changed until the whole database has been read. The database
  // stays locked from this read to its replacement, so a second writer waits and then adds to
  // what this one wrote; and a database that cannot be replaced is refused before any question.
  std::vector<TXXFileID> stored;
  std::optional<TFileLock> lock;
  // Declared after the lock, so a file created here is removed while the lock is still held.
  std::optional<TCreatedDatabase> created;
  std::optional<TReplaceFile> file;
  ReplacingDatabase([&] {
    if (!EnsureDatabaseFile(path))
      created.emplace(DatabaseDestination(path));
    lock.emplace(path, kResultDbLockWait);
    file.emplace(path, created.has_value());
  });
  // Read under the lock: what another writer added while this one waited is kept.
  stored = ReadResultDatabaseFile(path);
  const bool newDatabase = stored.size() < 2;

  // 2. The table to write: the files being added, then the stored files they do not repeat.
  std::vector<TDbEntry> table(1);
  for (std::size_t i = 1; i < M.FileIDs.size(); ++i)
    table.push_back(TDbEntry{&M.FileIDs[i], M.FileIDs[i].Descript.str(), {}});
  const std::size_t added = table.size();
  TDuplicateStems duplicates;
  std::unordered_set<std::string> inTable; // the files of the table, as FileIdentity gives them
  for (std::size_t i = 1; i < table.size(); ++i)
    inTable.insert(FileIdentity(*table[i].File));
  if (!newDatabase)
    for (std::size_t d = 1; d < stored.size(); ++d) {
      const TXXFileID &storedFile = stored[d];
      if (!inTable.insert(FileIdentity(storedFile)).second) {
        ShowMessage(std::string(FileNameWithoutFolder(storedFile.FileName.str())) + " already in database");
        continue;
      }
      table.push_back(TDbEntry{&storedFile, storedFile.Descript.str(), {}});
      duplicates.Remove(table);
    }

  // 3. A new database is described once, by its last file.
  if (newDatabase && table.size() > 1) {
    std::string description = " ";
    if (!Dialogs().InputQuery("Beskrivning ny klave (maskin):", "Description", description))
      description = " ";
    table.back().Descript = ShortText<80>(description).str();
  }
  // 4. Every file of a caliper takes the description of the caliper's last file.
  std::unordered_map<std::string_view, std::size_t> lastOfCaliper;
  for (std::size_t k = 1; k < table.size(); ++k)
    lastOfCaliper[FileNameWithoutFolder(table[k].File->Caliper.str())] = k;
  for (std::size_t i = 1; i < table.size(); ++i)
    table[i].Descript = table[lastOfCaliper[FileNameWithoutFolder(table[i].File->Caliper.str())]].Descript;
  // 5.
  if (newDatabase)
    duplicates.Remove(table);

  // 6. Only a database that is wholly written replaces the old one, and only then does the
  // table in memory become the table written.
  WriteEntriesInto(*file, table, kResultDbWritePieceBytes);
  if (created)
    created->Keep();
  std::vector<TXXFileID> appended;
  for (std::size_t i = added; i < table.size(); ++i)
    appended.push_back(*table[i].File);
  for (std::size_t i = 1; i < added; ++i)
    ApplyEntry(M.FileIDs[i], table[i]);
  if (M.FileIDs.empty())
    M.FileIDs.resize(1);
  for (std::size_t i = added; i < table.size(); ++i) {
    M.FileIDs.push_back(std::move(appended[i - added]));
    ApplyEntry(M.FileIDs.back(), table[i]);
  }
  if (!newDatabase)
    M.DbFileIDs = std::move(stored);
}

bool MayEmptyResultDatabase(const std::string &path) {
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (!fs::exists(status))
    return true;
  if (!fs::is_regular_file(status))
    return false;
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return false;
  // The first line decides; a database's first line is "File".
  std::string first;
  char c = 0;
  while (first.size() < 16 && in.get(c) && c != '\n')
    first.push_back(c);
  if (!first.empty() && first.back() == '\r')
    first.pop_back();
  if (first == "File")
    return true;
  in.clear();
  in.seekg(0);
  std::string head(4096, '\0');
  in.read(head.data(), static_cast<std::streamsize>(head.size()));
  head.resize(static_cast<std::size_t>(in.gcount()));
  return IsBlank(head) && in.eof();
}

void EmptyResultDatabase(const std::string &path) {
  ReplacingDatabase([&] {
    EnsureDatabaseFile(path);
    const TFileLock lock(path, kResultDbLockWait);
    ReplaceFile(path, std::string_view());
  });
}
