// The walk every analysis routine shares over the files, stems and logs a selection takes.
#include "core/AnalysisWalk.h"

namespace analysis_detail {

// Defaults of fileFrom 1 and fileTo 0 make an out-of-range FileNo walk nothing: FileNo 5 with
// HighFile 3 leaves the loop from 1 to 0 empty.
TWalkScope FileScope(const TMainKtrFun &m, Integer FileNo, Integer StemNo) {
  TWalkScope w;
  w.stemNo = StemNo;
  if (FileNo == 0) {
    w.fileTo = m.HighFile();
  } else if (FileNo > 0 && FileNo <= m.HighFile()) {
    w.fileFrom = FileNo;
    w.fileTo = FileNo;
  }
  return w;
}

bool StemTaken(TMainKtrFun &m, int file, int stem, Integer Spcs, Integer StmType, const std::string &Operator) {
  const TXXStm &s = m.FileIDs[static_cast<std::size_t>(file)].stm[static_cast<std::size_t>(stem)];
  // Species is tested before the costlier selection lookup, so StemOfKind below gets Spcs 0 and
  // does not test it again.
  if (Spcs != 0 && Spcs != s.Spcs)
    return false;
  if (!StemSelected(m, file, stem))
    return false;
  return StemOfKind(s, 0, StmType, Operator);
}

bool StemOfKind(const TXXStm &s, Integer Spcs, Integer StmType, const std::string &Operator) {
  if (Spcs != 0 && Spcs != s.Spcs)
    return false;
  if (StmType != 0 && StmType != s.StmType)
    return false;
  // "All" takes every driver; any other text must equal the stem's driver exactly.
  return Operator == "All" || Operator == s.Driver.str();
}

} // namespace analysis_detail
