// The MemoLog texts of the .ktr interpretation: languages, batch mode and the bark lines.
#include "KtrTestSupport.h"

#include <gtest/gtest.h>

using namespace ktrtest;

namespace {

// Compares each element of the JSON array with the whole string, so a line matches only if it is
// exactly equal.
bool Has(const json &lines, const std::string &line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The fixed label of the bark-type line; the tests append the tab, the variable tag and the value.
const std::string kBarkType = " - Typ av bark-funktion 1=VMR 2=Tysk (HKS) 3=SF Tall 4=SF Gran";

TEST(KtrTexts, BatchModeKeepsThePathTheEmptyLineAndTheBarkGuess) {
  Files f;
  const std::string path = f.Add(Ktr(Header() + Vars{{40, 1, {"3"}}} + Stem(1)));
  ktrdump::DumpOptions opt;
  // Batch mode is a flag of the main window; the dump runs without it, so build the run here.
  TMainKtrFun M;
  TKtrVarGrid grid;
  TStringGrid grd("grdKtrFile", 6, 3), sdc("sgSDCErrorLog", 7, 2);
  TMemo log, errors;
  Integer stemCount = 0;
  std::string p2, p13;
  TKtrContext ctx{M, grid, grd, log, errors, sdc, stemCount, p2, p13, false, false, true, true};
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  TKtrReader reader;
  KtrReaderInit(reader);
  int error = 0;
  // Allocates room for one file; `FileIDs` is resized to 2 so that index 1, the `CurFileNo` used
  // here, exists.
  KtrReaderAllocFiles(1, error, reader);
  M.CurFileNo = 1;
  M.FileIDs.resize(2);
  ASSERT_TRUE(ReadAndInterpretKtrFile(reader, ctx, path));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{path, "", kBarkType + "\t (var112_t1): \tTroligen 3"}));
  EXPECT_TRUE(dialogs.MessageTexts().empty());
}

TEST(KtrTexts, LanguageOfTheHeadings) {
  const std::string text = Ktr(Header() + Stem(1) + Stem(2, 1, 2));
  const json sv = ReadOne(text)["MemoLog"];
  // The English headings number stems from 0, while the Swedish ones count from 1, so stems 1 and
  // 2 appear as "stam 0" and "stam 1".
  const json en = ReadOne(text, {.English = true})["MemoLog"];
  for (const char *line : {"Avvisnings-logg", "Kalibrerings-logg längd", "Kalibrerings-logg diameter",
                           "Inställningar barkfunktion, stam 1", "Inställningar slumpning stam 1",
                           "Inställningar barkfunktion, stam 2"})
    EXPECT_TRUE(Has(sv, line)) << line;
  for (const char *line : {"Rejection log", "Calibration log length", "Calibration log diameter", "Bark settings, stam 0",
                           "Sampling / frequency settings, stam 0", "Bark settings, stam 1"})
    EXPECT_TRUE(Has(en, line)) << line;
  // Each stem gets its own guessed bark-type line, so two stems give two guesses.
  EXPECT_TRUE(Has(sv, kBarkType + "\t (var112_t1): \tTroligen 3"));
  EXPECT_TRUE(Has(sv, kBarkType + "\t (var112_t1): \tTroligen 4"));
  // The log ends with a line of 56 asterisks followed by an empty line.
  EXPECT_EQ(sv.back(), "");
  EXPECT_EQ(sv[sv.size() - 2], std::string(56, '*'));
}

TEST(KtrTexts, BarkLinesFromTheStemWhenItHasItsOwnSettings) {
  // The file's 112_1 says 5 parameters; the stem's own 112_1 says 0.
  const Vars stem = Stem(1) + Vars{{112, 1, {"0"}}, {113, 1, {"7"}}};
  // The file-level 113_1 value 9 must not appear: the stem's own settings replace the file's.
  const json log = ReadOne(Ktr(Header() + Vars{{112, 1, {"5"}}, {113, 1, {"9"}}} + stem))["MemoLog"];
  EXPECT_TRUE(Has(log, std::string(" - Barkparametrar, VMR                       ") + "\t (var113_t1): \t7\t"));
  EXPECT_FALSE(Has(log, std::string(" - Barkparametrar, VMR                       ") + "\t (var113_t1): \t9\t"));
  EXPECT_TRUE(Has(log, kBarkType + "\t (var112_t1): \tTroligen 3"));
  // With 113_7 the bark type is a variable line.
  const json typed = ReadOne(Ktr(Header() + Vars{{113, 7, {"1", "2"}}} + Stem(1)))["MemoLog"];
  EXPECT_TRUE(Has(typed, kBarkType + "\t (var113_t7): \t1\t2\t"));
}

} // namespace
