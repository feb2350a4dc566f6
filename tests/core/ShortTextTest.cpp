// Tests of the fixed-capacity texts.
#include "core/Records.h"

#include <gtest/gtest.h>

TEST(ShortText, CutsToCapacityInCharacters) {
  struct Case { const char *name; std::string in; std::size_t cap; std::string out; };
  const Case cases[] = {
      {"short stays", "Tall", 80, "Tall"},
      {"ascii cut", std::string(90, 'x'), 80, std::string(80, 'x')},
      {"multibyte counts once", "ÅÄÖåäö", 3, "ÅÄÖ"},
      {"empty", "", 10, ""},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(CutToCharacters(c.in, c.cap), c.out) << c.name;
  }
  TXXFileID f;
  // A path is never cut: a cut path would name another file or none.
  f.FileName = std::string(5000, 'p');
  f.FileExt = "HQCHQCHQCHQC";
  f.Gpx = std::string(25, 'g');
  EXPECT_EQ(f.FileName.size(), 5000u);
  EXPECT_EQ(f.FileExt.str(), "HQCHQCHQCH");
  EXPECT_EQ(f.Gpx.size(), 20u);
  f.SdcGpx = std::string(21, 's');
  EXPECT_EQ(f.SdcGpx.size(), 20u);
  f.Machine = std::string(81, 'm');
  EXPECT_EQ(f.Machine.size(), 80u);
  TXXLog log;
  log.LogErrorTxt = std::string(79, 'e') + "ÅÄ"; // the 80th character is two bytes long
  EXPECT_EQ(log.LogErrorTxt.str(), std::string(79, 'e') + "Å");
  TXXStm s;
  s.Spcsname = std::string(80, 'n');
  EXPECT_EQ(s.Spcsname.size(), 80u);
  // Assigning one capacity to another cuts to the target's.
  ShortText<10> ext = f.FileName;
  EXPECT_EQ(ext.str(), std::string(10, 'p'));
}
