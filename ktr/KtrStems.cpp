// The stems of a .ktr file: which stem blocks are kept, and the fields of each kept stem.
#include "core/Numbers.h"
#include "core/TextCodec.h"
#include "ktr/KtrInterpreter.h"

#include <limits>

namespace {
// Organisation names by the file's Gpx code.
struct TGpxOrg {
  const char *Gpx;
  const char *Org;
};
const TGpxOrg kGpxOrgs[] = {
    {"gpx106", "Sveaskog syd"}, {"gpx110", "Södra"}, {"gpx111", "Sveaskog nord"},
    {"gpx113", "Vida"},         {"gpx103", "Holmen"}, {"gpx146", "Tornhed"},
};

// The last `n` characters (UTF-8) of a text.
std::string LastCharacters(const std::string &s, int n) {
  std::size_t i = s.size();
  while (i > 0 && n > 0) {
    --i;
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
      --n;
  }
  return s.substr(i);
}

// The date of 12_4 or 18_4: "yyyy-mm-dd", two blanks and "hh:nn:ss" from the value.
std::string DateWithTime(const std::string &value) {
  auto copy = [&](std::size_t from1, std::size_t count) {
    return from1 <= value.size() ? value.substr(from1 - 1, count) : std::string();
  };
  std::string date;
  KtrDateToStr(value, 4, date);
  return date + "  " + copy(9, 2) + ":" + copy(11, 2) + ":" + copy(13, 2);
}
} // namespace

void TKtrInterpreter::Stems() {
  TXXFileID &e = E();
  Integer &stemCount = ctx_.StemCount;
  stemCount = 0;
  const int end = grid_.RowCount(); // the block end after the last stem
  stemRow_ = Find(110, 0, 1);
  if (stemRow_ == -1) {
    e.noStms = 0;
    AddSdcRow("Inga stammar i filen, troligen ren kalibreringsfil ", "-", e.StartDate.str(), "-");
    return;
  }
  auto blockEndOf = [&](int stemRow) {
    const int next = Find(110, 0, stemRow + 1);
    return next == -1 ? end : next;
  };
  blockEnd_ = blockEndOf(stemRow_);
  e.stm.reserve(static_cast<std::size_t>(grid_.VariableCount(110)));
  for (;;) {
    // Keep test: a stem with operator or auditor diameters summing above 0 (or without any
    // auditor row from here on) is kept; the others are passed over.
    for (;;) {
      int opRow = Find(373, ctx_.IgnoreZeroDiam ? 5 : 3, stemRow_);
      if (opRow == -1)
        opRow = Find(373, 4, stemRow_);
      if (opRow == -1) {
        // No operator diameters from here to the end: the remaining stems cannot be kept.
        ErrorLog("No operator diameters (var373_t3/t4) from row " + std::to_string(stemRow_) +
                 " on; the stems from there were passed over");
        return;
      }
      const std::int64_t opSum = RowSum(opRow);
      std::int64_t audSum = 999;
      if (const int audRow = Find(373, 7, stemRow_); audRow != -1)
        audSum = RowSum(audRow);
      if (opSum > 0 || audSum > 0)
        break;
      stemRow_ = Find(110, 0, stemRow_ + 1);
      if (stemRow_ == -1)
        return;
      blockEnd_ = blockEndOf(stemRow_);
    }
    const Integer spcs = IntAt(stemRow_, 1);
    e.stm.resize(static_cast<std::size_t>(stemCount) + 1);
    TXXStm &S = e.stm[static_cast<std::size_t>(stemCount)];
    S = TXXStm{};
    S.Spcs = spcs;
    StemFields(S);
    Logs(S);
    StemLogBlocks(S);
    const int searchRow = stemRow_ + 1;
    stemCount = stemCount + 1;
    stemRow_ = Find(110, 0, searchRow);
    if (stemRow_ == -1)
      return;
    blockEnd_ = blockEndOf(stemRow_);
  }
}

std::int64_t TKtrInterpreter::RowSum(int row) {
  // Stems without their own row meet the same later row; its sum is taken once. A row in the
  // stem's own block is met by no other stem.
  const bool shared = !InBlock(row);
  if (shared)
    if (const auto it = rowSums_.find(row); it != rowSums_.end())
      return it->second;
  std::int64_t sum = 0;
  for (int k = 1; k <= grid_.ValueCount(row); ++k)
    sum += IntAt(row, k);
  if (shared)
    rowSums_[row] = sum;
  return sum;
}

void TKtrInterpreter::StemFields(TXXStm &S) {
  TXXFileID &e = E();
  const int cur = ctx_.M.CurFileNo;
  const int sr = stemRow_;
  int r = Find(120, 2, sr);
  S.Spcsname = r != -1 ? CutToCharacters(Val(r, 1), 10) : std::string("Okänd");

  // Bark type: 113_7 per species, else from the number of bark parameters (112_1).
  const auto fallback = [&] { return S.Spcs == 1 ? 3 : 4; };
  r = Find(113, 7, 1);
  if (r != -1 && Filled(r, S.Spcs)) {
    S.BarkType = IntAt(r, S.Spcs);
  } else if (const int r112 = Find(112, 1, 1); r112 != -1) {
    S.BarkType = -1;
    std::int32_t parameters = 0;
    if (!TryStrToInt(Val(r112, S.Spcs), parameters))
      parameters = 0;
    if (parameters == 0)
      S.BarkType = fallback();
  } else {
    S.BarkType = fallback();
  }
  r = Find(113, 4, 1);
  if (r != -1) {
    const std::int32_t lat = IntAt(r, 1);
    S.BarkLat = lat > 100000000 ? static_cast<Integer>(Round(static_cast<Extended>(lat) / 100)) : lat;
  } else {
    S.BarkLat = -1;
  }

  S.Date = e.StartDate;
  r = Find(12, 1, sr);
  if (r != -1) {
    std::string d;
    KtrDateToStr(Val(r, 1), 1, d);
    S.Date = d;
  }
  for (int var : {12, 18}) {
    S.DateFull = "-";
    r = Find(var, 4, sr);
    if (r != -1)
      S.Date = DateWithTime(Val(r, 1));
  }
  // The date as read, so that a stem excluded and included again gets it back.
  S.DateOriginal = S.Date;

  r = Find(21, 1, sr);
  S.Site = r != -1 ? Val(r, 1) : std::string("-");
  ctx_.grdKtrFile.SetCell(3, cur, S.Site.str());
  r = Find(31, 1, sr);
  S.Org = r != -1 ? Val(r, 1) : std::string("-");
  for (const TGpxOrg &g : kGpxOrgs)
    if (e.Gpx == g.Gpx)
      S.Org = g.Org;
  ctx_.grdKtrFile.SetCell(5, cur, S.Org.str());
  r = Find(35, 2, sr);
  S.CtrctNr = r != -1 ? Val(r, 1) : std::string("-");
  ctx_.grdKtrFile.SetCell(4, cur, S.CtrctNr.str());
  const std::string tail = LowerCase(LastCharacters(S.CtrctNr.str(), 2));
  S.HarvMeas = tail == "ss" || tail == "+s" || tail == "tv";
  r = Find(38, 1, sr);
  S.Driver = r != -1 ? Val(r, 1) : std::string("-");
  r = Find(38, 2, sr);
  S.Auditor = r != -1 ? Val(r, 1) : std::string("-");
  r = Find(2281, 3, sr);
  S.DblBarkBH = r != -1 ? IntAt(r, 1) : 0;
  for (int type : {1, 3}) {
    Single position = 0;
    r = Find(523, type, sr);
    if (r != -1) {
      position = static_cast<Single>(static_cast<Extended>(IntAt(r, 1)) / 100000);
      if (position > 1000)
        position = static_cast<Single>(Round(static_cast<Extended>(position) / 100));
    }
    (type == 1 ? S.Latitude : S.Longitude) = position;
  }
  r = Find(660, 1, sr);
  S.TotAge = r != -1 ? IntAt(r, 1) : 0;

  // Stem numbers: 270_1, then 270_2 (random when above 0) and 270_3 on one of the next two rows.
  r = Require(270, 1, sr, "stem number");
  S.StmNo1 = Int64At(r, 1);
  S.StmNo2 = 0;
  S.StmNo3 = 0;
  std::int64_t current = S.StmNo1;
  bool random = false;
  for (int next : {r + 1, r + 2}) {
    if (grid_.RowIs(next, 270, 2)) {
      current = Int64At(next, 1);
      S.StmNo2 = current;
      random = current > 0;
      break;
    }
  }
  for (int next : {r + 1, r + 2}) {
    if (grid_.RowIs(next, 270, 3)) {
      current = IntAt(next, 1);
      S.StmNo3 = current;
      break;
    }
  }
  S.StmType = random ? 2 : 1;
  S.StmNo = current;

  r = Require(290, 1, sr, "number of logs");
  S.noLogs = IntAt(r, 1);
  if (S.noLogs < 0)
    throw EKtrFileError("stem " + std::to_string(S.StmNo) + ": var290_t1 gives a negative number of logs (" +
                        std::to_string(S.noLogs) + ")");
  pointBudget_ -= S.noLogs;
  if (S.noLogs > grid_.TotalValues() || pointBudget_ < 0)
    throw EKtrFileError("stem " + std::to_string(S.StmNo) + ": var290_t1 gives more logs (" +
                        std::to_string(S.noLogs) + ") than the file has values");
  r = Find(372, 3, sr);
  text_ = "var372_t3 (row " + std::to_string(r) + ")";

  S.RandInt = 0;
  if (S.StmType == 2) {
    r = Find(361, 3, sr);
    if (r != -1)
      S.RandInt = IntAt(r, 1);
  }
}
