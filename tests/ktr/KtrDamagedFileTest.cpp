// Files as they come from the field: cut off, empty, not .ktr at all, or not a file. Each is
// reported once by name and problem; all but a cut-off file are marked corrupt; the other files
// of the run are read.
#include "KtrTestSupport.h"
#include "ktr/KtrReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

using namespace ktrtest;

namespace {

// The one message box of a problem with file1.ktr.
std::string Problem(const std::string &problem) {
  return "Problem med filen: file1.ktr\r\n\r\nProblem\r\n" + problem;
}

// Two sound stems: the header is rows 1 to 10, stem 1 rows 11 to 20, stem 2 rows 21 to 30, and
// the file ends with stem 2's machine diameters "300 290 280 270~" and the closing variable 991
// on row 31. TwoStemsBody() is the same file without its closing variable.
std::string TwoStemsBody() { return KtrBody(Header() + Stem(1) + Stem(2, 2)); }
std::string TwoStems() { return Ktr(Header() + Stem(1) + Stem(2, 2)); }

// A file without its closing variable was cut off: it is told as such, and it stays in use,
// ticked, with the stems that lie wholly before the cut; the stem the cut falls in is left out.
TEST(KtrDamagedFile, AFileCutOffStaysInUseWithTheStemsBeforeTheCut) {
  const std::string body = TwoStemsBody();
  ASSERT_EQ(body.substr(body.size() - 18), " 300 290 280 270~\n");
  // Stem 2 up to its operator diameters (var291_t3 is its row 26).
  const Vars stem2 = Stem(2, 2);
  const std::string stem2Part = KtrBody(Header() + Stem(1) + Vars(stem2.begin(), stem2.begin() + 6));
  const std::string inside = "filen är avkortad: den slutar inne i ";
  const std::string after = "filen är avkortad: den slutar efter ";
  const std::string noClosing = " utan slutvariabeln var991";
  const std::string used = "; filen används med stammarna som lästes före avbrottet (";
  const std::string lastLeftOut = "), utan den sista, ofullständiga stammen";
  struct Case {
    const char *name;
    std::string text;
    std::string problem; // the whole problem as told
    int stems;
  } cases[] = {
      {"last list not closed", body.substr(0, body.size() - 2), inside + "var373_t5 (rad 30)" + used + "1" + lastLeftOut, 1},
      {"inside the last number", body.substr(0, body.size() - 3), inside + "var373_t5 (rad 30)" + used + "1" + lastLeftOut,
       1},
      {"after a variable number", body + "374", inside + "var374_t0 (rad 31)" + used + "1" + lastLeftOut, 1},
      {"after the type, line form", body + "374 5\n100\n", inside + "var374_t5 (rad 31)" + used + "1" + lastLeftOut, 1},
      // Cut right after a "~": every variable read is whole, only the closing variable tells.
      {"right after the last ~", body, after + "var373_t5 (rad 30)" + noClosing + used + "1" + lastLeftOut, 1},
      {"right after the last ~, no line end", body.substr(0, body.size() - 1),
       after + "var373_t5 (rad 30)" + noClosing + used + "1" + lastLeftOut, 1},
      {"right after a ~ inside a stem", stem2Part, after + "var291_t3 (rad 26)" + noClosing + used + "1" + lastLeftOut, 1},
  };
  for (const Case &c : cases) {
    Files f;
    f.Add(c.text);
    f.Add(TwoStems());
    const json doc = f.Read();
    const json &cut = doc["files"][0];
    EXPECT_FALSE(cut["CorruptFile"].get<bool>()) << c.name;
    EXPECT_EQ(cut["noStms"], c.stems) << c.name;
    ASSERT_EQ(cut["stm"].size(), static_cast<std::size_t>(c.stems)) << c.name;
    if (c.stems > 0) {
      // The stem before the cut is whole: its two machine diameters were read.
      EXPECT_EQ(cut["stm"][0]["StmNo"], 1) << c.name;
      EXPECT_EQ(cut["stm"][0]["Log"][0]["MchDiam"], json::array({300, 290})) << c.name;
    }
    EXPECT_EQ(doc["messages"], json::array({Problem(c.problem)})) << c.name;
    const std::vector<std::string> memo = doc["MemoErrorLog"];
    const auto at = std::find(memo.begin(), memo.end(), "Problem med filen: " + f.Paths()[0]);
    ASSERT_TRUE(at != memo.end() && at + 1 != memo.end()) << c.name << ": " << doc["MemoErrorLog"].dump();
    EXPECT_EQ(at[1], c.problem) << c.name;
    // The next file of the run reads whole.
    EXPECT_FALSE(doc["files"][1]["CorruptFile"].get<bool>()) << c.name;
    EXPECT_EQ(doc["files"][1]["noStms"], 2) << c.name;
  }
}

// The real harvester file cut inside its sixth stem: the five stems before the cut are read as
// the whole file has them.
TEST(KtrDamagedFile, ARealFileCutInsideAStemKeepsTheStemsBeforeItAsTheWholeFileHasThem) {
  ARDOLIN_SKIP_WITHOUT_SAMPLES();
  const auto path = testsupport::SamplesDir() / "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr";
  const std::string bytes = testsupport::ReadFileBytes(path);
  // The sixth stem begins at the sixth variable 110 (the file runs its variables together).
  std::size_t at = 0;
  for (int stem = 1; stem <= 6; ++stem) {
    at = bytes.find("~110 ", at + 1);
    ASSERT_NE(at, std::string::npos) << stem;
  }
  const json whole = ReadOne(bytes);
  const json cut = ReadOne(bytes.substr(0, at + 200));
  const json &e = cut["files"][0];
  EXPECT_FALSE(e["CorruptFile"].get<bool>());
  ASSERT_EQ(e["noStms"], 5);
  ASSERT_EQ(e["stm"].size(), 5u);
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_EQ(e["stm"][i], whole["files"][0]["stm"][i]) << "stem " << i << ": "
                                                         << json::diff(whole["files"][0]["stm"][i], e["stm"][i]).dump();
  ASSERT_EQ(cut["messages"].size(), 1u) << cut["messages"].dump();
  EXPECT_NE(cut["messages"][0].get<std::string>().find("(5), utan den sista, ofullständiga stammen"), std::string::npos)
      << cut["messages"][0];
}

// Once the end mark 991 has begun, every stem before it is whole: a cut inside it, or inside a
// variable after it (a real file ends "~991 19~992 976~993 2666~"), loses no stem, and only the
// cut variable is left out, so none of its values reaches a stem. A cut inside the number 991
// itself cannot be told from one inside another variable and loses the last stem as before.
TEST(KtrDamagedFile, AFileCutAfterItsEndMarkKeepsAllItsStems) {
  const std::string body = TwoStemsBody(); // rows 1 to 30
  const std::string end = "991 19~992 976~993 2666~";
  const json whole = ReadOne(body + end);
  ASSERT_TRUE(whole["messages"].empty()) << whole["messages"].dump();
  ASSERT_EQ(whole["files"][0]["noStms"], 2);
  struct Case {
    const char *name;
    std::string text;
    std::string variable; // where the cut is told
    int row;
    bool afterStems;
  } cases[] = {
      {"right after 991", body + end.substr(0, 3), "var991_t", 31, true},
      {"inside 991's value", body + end.substr(0, 5), "var991_t", 31, true},
      {"before 991's ~", body + end.substr(0, 6), "var991_t", 31, true},
      {"inside the number 992", body + end.substr(0, 8), "var9_t0", 32, true},
      {"right after 992", body + end.substr(0, 10), "var992_t", 32, true},
      {"inside 992's value", body + end.substr(0, 13), "var992_t", 32, true},
      {"inside the number 993", body + end.substr(0, 17), "var99_t0", 33, true},
      {"before 993's ~", body + end.substr(0, 23), "var993_t", 33, true},
      // Stem 2 has no auditor diameters: a cut 373_7 after the end mark would give it some.
      {"inside a variable a stem reads", body + "991 19~373 7 3", "var373_t7", 32, true},
      {"inside the number 991", body + "99", "var99_t0", 31, false},
  };
  for (const Case &c : cases) {
    for (const bool english : {false, true}) {
      const std::string name = std::string(c.name) + (english ? ", English" : ", Swedish");
      const json doc = ReadOne(c.text, {.English = english});
      const json &e = doc["files"][0];
      EXPECT_FALSE(e["CorruptFile"].get<bool>()) << name;
      const std::string where = c.variable + (english ? " (row " : " (rad ") + std::to_string(c.row) + ")";
      std::string problem;
      if (c.afterStems)
        problem = english ? "the file is cut off after its stems: it ends inside " + where +
                                "; the file is used with all its stems (2)"
                          : "filen är avkortad efter sina stammar: den slutar inne i " + where +
                                "; filen används med alla sina stammar (2)";
      else
        problem = english ? "the file is cut off: it ends inside " + where +
                                "; the file is used with the stems read before the cut (1), without the last, "
                                "unfinished stem"
                          : "filen är avkortad: den slutar inne i " + where +
                                "; filen används med stammarna som lästes före avbrottet (1), utan den sista, "
                                "ofullständiga stammen";
      EXPECT_EQ(doc["messages"], json::array({Problem(problem)})) << name;
      const std::size_t stems = c.afterStems ? 2 : 1;
      EXPECT_EQ(e["noStms"], stems) << name;
      ASSERT_EQ(e["stm"].size(), stems) << name;
      for (std::size_t i = 0; i < stems; ++i)
        EXPECT_EQ(e["stm"][i], whole["files"][0]["stm"][i])
            << name << ", stem " << i << ": " << json::diff(whole["files"][0]["stm"][i], e["stm"][i]).dump();
    }
  }
  // A whole variable after the end mark, and nothing after it: the file lacks no closing variable.
  const json after = ReadOne(body + "991 19~5 1 x~");
  EXPECT_FALSE(after["files"][0]["CorruptFile"].get<bool>());
  EXPECT_EQ(after["files"][0]["noStms"], 2);
  EXPECT_EQ(after["messages"], json::array({Problem("filen är avkortad efter sina stammar: den slutar efter var5_t1 "
                                                    "(rad 32); filen används med alla sina stammar (2)")}));
}

// The real harvester file cut by its last two bytes (the "~" of its end mark "991 52~" and the
// line end): all ten stems are used, as the whole file has them. 991 is its 608th variable
// (608 "~" in the file, none of its variables holds more than one row of values).
TEST(KtrDamagedFile, ARealFileCutInsideItsEndMarkKeepsAllItsStems) {
  ARDOLIN_SKIP_WITHOUT_SAMPLES();
  const std::string bytes =
      testsupport::ReadFileBytes(testsupport::SamplesDir() / "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr");
  ASSERT_TRUE(bytes.ends_with("~991 52~\n"));
  const json whole = ReadOne(bytes);
  const json cut = ReadOne(bytes.substr(0, bytes.size() - 2));
  const json &e = cut["files"][0];
  EXPECT_FALSE(e["CorruptFile"].get<bool>());
  EXPECT_EQ(e["noStms"], 10);
  EXPECT_EQ(e["stm"], whole["files"][0]["stm"]);
  EXPECT_EQ(cut["messages"], json::array({Problem("filen är avkortad efter sina stammar: den slutar inne i var991_t "
                                                   "(rad 608); filen används med alla sina stammar (10)")}));
}

TEST(KtrDamagedFile, AFileWithoutItsClosingVariableIsToldInEnglishToo) {
  const json doc = ReadOne(TwoStemsBody(), {.English = true});
  EXPECT_EQ(doc["messages"], json::array({Problem("the file is cut off: it ends after var373_t5 (row 30) without the "
                                                  "closing variable var991; the file is used with the stems read "
                                                  "before the cut (1), without the last, unfinished stem")}));
  EXPECT_FALSE(doc["files"][0]["CorruptFile"].get<bool>());
  EXPECT_EQ(doc["files"][0]["noStms"], 1);
}

// A file cut before its first stem is whole has nothing to use: it is told as cut off and as not
// used, in the user's language, and it is marked corrupt as a file that cannot be read is. The
// other files of the run are read.
TEST(KtrDamagedFile, AFileCutBeforeItsFirstWholeStemIsNotUsed) {
  const Vars stem1 = Stem(1);
  struct Case {
    const char *name;
    std::string text;
    std::string swedish, english; // the cut as told
  } cases[] = {
      // "1 2 KTR~", "3 2 M1~", "3 4 CAL~", "5 1 MV~" and then "5 4 C" of "5 4 CV~".
      {"inside a variable of the header", Ktr(Header()).substr(0, 40),
       "filen är avkortad: den slutar inne i var5_t4 (rad 5)", "the file is cut off: it ends inside var5_t4 (row 5)"},
      {"right after a ~ in the header", KtrBody(Header()),
       "filen är avkortad: den slutar efter var2990_t12 (rad 10) utan slutvariabeln var991",
       "the file is cut off: it ends after var2990_t12 (row 10) without the closing variable var991"},
      // Stem 1 up to its operator diameters (var291_t3 on row 16).
      {"inside the first stem", KtrBody(Header() + Vars(stem1.begin(), stem1.begin() + 6)),
       "filen är avkortad: den slutar efter var291_t3 (rad 16) utan slutvariabeln var991",
       "the file is cut off: it ends after var291_t3 (row 16) without the closing variable var991"},
  };
  for (const Case &c : cases) {
    for (const bool english : {false, true}) {
      Files f;
      f.Add(c.text);
      f.Add(TwoStems());
      const json doc = f.Read({.English = english});
      const json &cut = doc["files"][0];
      EXPECT_TRUE(cut["CorruptFile"].get<bool>()) << c.name;
      EXPECT_EQ(cut["noStms"], 0) << c.name;
      const std::string problem =
          english ? c.english + "; no stem was read before the cut, and the file is not used"
                  : c.swedish + "; ingen stam lästes före avbrottet, och filen används inte";
      EXPECT_EQ(doc["messages"], json::array({Problem(problem)})) << c.name;
      EXPECT_FALSE(doc["files"][1]["CorruptFile"].get<bool>()) << c.name;
      EXPECT_EQ(doc["files"][1]["noStms"], 2) << c.name;
    }
  }
}

// The real harvester file cut inside its header (its first 400 bytes) is not used either.
TEST(KtrDamagedFile, ARealFileCutInItsHeaderIsNotUsed) {
  ARDOLIN_SKIP_WITHOUT_SAMPLES();
  const std::string bytes =
      testsupport::ReadFileBytes(testsupport::SamplesDir() / "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr");
  ASSERT_EQ(bytes.find("~110 "), bytes.find("~110 ", 400)) << "the first stem begins after the cut";
  const json doc = ReadOne(bytes.substr(0, 400));
  EXPECT_TRUE(doc["files"][0]["CorruptFile"].get<bool>());
  EXPECT_EQ(doc["files"][0]["noStms"], 0);
  ASSERT_EQ(doc["messages"].size(), 1u) << doc["messages"].dump();
  const std::string message = doc["messages"][0];
  EXPECT_NE(message.find("filen är avkortad: den slutar "), std::string::npos) << message;
  EXPECT_TRUE(message.ends_with("; ingen stam lästes före avbrottet, och filen används inte")) << message;
}

// A cut file whose stems before the cut cannot be read is corrupt for that: it is told with its
// own problem and the cut, and it is not used; nothing says that its stems were read.
TEST(KtrDamagedFile, ACutFileThatCannotBeReadIsNotUsed) {
  const std::string text = KtrBody(Header() + Set(Stem(1), 270, 1, {"x"}) + Stem(2));
  for (const bool english : {false, true}) {
    const json doc = ReadOne(text, {.English = english});
    EXPECT_TRUE(doc["files"][0]["CorruptFile"].get<bool>());
    ASSERT_EQ(doc["messages"].size(), 2u) << doc["messages"].dump();
    EXPECT_EQ(doc["messages"][1],
              Problem(english ? "the file is cut off: it ends after var373_t5 (row 30) without the closing variable "
                                "var991; the file is not used"
                              : "filen är avkortad: den slutar efter var373_t5 (rad 30) utan slutvariabeln var991; "
                                "filen används inte"));
  }
}

TEST(KtrDamagedFile, SoundEndingsAreNotCutOff) {
  const std::string whole = TwoStems();
  struct Case {
    const char *name;
    std::string text;
  } cases[] = {
      {"no line end after the last ~", whole.substr(0, whole.size() - 1)},
      {"blank lines after the last ~", whole + "\n  \r\n\n"},
      {"end-of-file mark and zero padding", whole + "\x1a" + std::string(16, '\0')},
      // The other variables without a type may follow the closing variable.
      {"variables without a type after the closing variable", whole + "992 1~\n993 1~\n"},
  };
  for (const Case &c : cases) {
    const json doc = ReadOne(c.text);
    EXPECT_FALSE(doc["files"][0]["CorruptFile"].get<bool>()) << c.name << ": " << doc["messages"].dump();
    EXPECT_EQ(doc["files"][0]["noStms"], 2) << c.name;
    EXPECT_TRUE(doc["messages"].empty()) << c.name;
  }
}

TEST(KtrDamagedFile, AnEmptyFileIsToldAsEmptyInBothLanguages) {
  for (const std::string &text : {std::string(), std::string("\r\n  \n\t\n")}) {
    for (const bool english : {false, true}) {
      const json doc = ReadOne(text, {.English = english});
      const std::string problem = english ? "the file is empty" : "filen är tom";
      EXPECT_EQ(doc["messages"], json::array({Problem(problem)})) << english;
      const json &e = doc["files"][0];
      EXPECT_TRUE(e["CorruptFile"].get<bool>());
      EXPECT_EQ(e["FileExt"], "KTR");
      EXPECT_EQ(e["noStms"], 0);
      // Told as empty, not as a calibration file without stems.
      EXPECT_TRUE(SdcReasons(doc).empty()) << SdcReasons(doc).front();
    }
  }
}

TEST(KtrDamagedFile, AFileThatIsNotKtrIsToldOnceWithoutAQuestion) {
  const std::string ktr = TwoStems();
  std::string utf16;
  for (char ch : ktr.substr(0, 200)) {
    utf16.push_back(ch);
    utf16.push_back('\0');
  }
  struct Case {
    const char *name;
    std::string bytes;
  } cases[] = {
      {"picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20) + ktr},
      {"zip archive", std::string("PK\x03\x04\x14\0\x08\0", 8) + ktr},
      {"text without a variable on its first line", "Harvester report 2017\n" + ktr},
      {"control bytes on the first line", "1 2 K\x01\x02TR~\n" + ktr},
      {"UTF-16 text", utf16},
  };
  for (const Case &c : cases) {
    Files f;
    f.Add(c.bytes);
    f.Add(ktr);
    const json doc = f.Read();
    EXPECT_EQ(doc["messages"],
              json::array({Problem("inte en ktr-fil: den börjar inte med en StanForD-variabel")}))
        << c.name;
    const json &e = doc["files"][0];
    EXPECT_TRUE(e["CorruptFile"].get<bool>()) << c.name;
    EXPECT_EQ(e["noStms"], 0) << c.name;
    EXPECT_EQ(doc["files"][1]["noStms"], 2) << c.name;
  }
  // A sound file whose first line is a variable still asks about a bad token further on.
  const json later = ReadOne(KtrBody(Header()) + "q1 5 B~\n" + Ktr(Stem(1)));
  ASSERT_FALSE(later["messages"].empty());
  EXPECT_EQ(later["messages"][0], "Error, variable on row 11  (file1.ktr)");
}

TEST(KtrDamagedFile, SomethingThatIsNotAFileIsNeverRead) {
  Files f;
  testsupport::TempDir dir;
  const auto folder = dir.path() / "folder.ktr";
  std::filesystem::create_directory(folder);
  const auto pipe = dir.path() / "pipe.ktr";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  f.Add(TwoStems());
  const std::vector<std::string> paths = {folder.string(), pipe.string(), f.Paths()[0]};
  // Opening the pipe for reading would wait for a writer: the run must finish on its own.
  auto run = std::async(std::launch::async, [&] { return ktrdump::DumpKtrFiles(paths, {}); });
  if (run.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    const int writer = open(pipe.c_str(), O_WRONLY | O_NONBLOCK); // lets a blocked reader go on
    run.wait();
    if (writer >= 0)
      close(writer);
    FAIL() << "reading a named pipe blocked the run";
  }
  const json doc = run.get();
  const std::string problem = "inte en fil (en mapp, en pipe eller en enhet); den läses inte";
  EXPECT_EQ(doc["messages"], json::array({"Problem med filen: folder.ktr\r\n\r\nProblem\r\n" + problem,
                                          "Problem med filen: pipe.ktr\r\n\r\nProblem\r\n" + problem}));
  for (int i : {0, 1}) {
    EXPECT_TRUE(doc["files"][i]["CorruptFile"].get<bool>()) << paths[static_cast<std::size_t>(i)];
    EXPECT_EQ(doc["files"][i]["FileName"], paths[static_cast<std::size_t>(i)]);
  }
  EXPECT_FALSE(doc["files"][2]["CorruptFile"].get<bool>());
  EXPECT_EQ(doc["files"][2]["noStms"], 2);
}

TEST(KtrDamagedFile, ALongPathIsKeptWholeAndRead) {
  testsupport::TempDir dir;
  // Folders of 100 characters each take the path past 255 characters, and the file name itself
  // is longer than 200.
  auto folder = dir.path();
  for (char c : {'a', 'b', 'c'})
    folder /= std::string(100, c);
  std::filesystem::create_directories(folder);
  const auto path = folder / (std::string(220, 'n') + ".ktr");
  testsupport::WriteFileBytes(path, TwoStems());
  ASSERT_GT(path.string().size(), 530u);
  const json doc = ktrdump::DumpKtrFiles({path.string()}, {});
  const json &e = doc["files"][0];
  EXPECT_EQ(e["FileName"], path.string());
  EXPECT_FALSE(e["CorruptFile"].get<bool>()) << doc["messages"].dump();
  EXPECT_EQ(e["noStms"], 2);
}

// The bytes this process has read so far, or -1 where the system does not tell.
long long BytesRead() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value)
    if (key == "rchar:") return value;
  return -1;
}

// A file far larger than any harvester's (sparse here, so it costs no disk) is refused by its
// size, named with it, without being read; the next file of the run is read.
TEST(KtrDamagedFile, AFileFarLargerThanAnyHarvestersIsRefusedBySize) {
  const std::string size = std::to_string(KtrMaxFileBytes + 1), cap = std::to_string(KtrMaxFileBytes);
  for (const bool english : {false, true}) {
    Files f;
    const std::string huge = f.Add("1 2 KTR~\n");
    ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(KtrMaxFileBytes + 1)), 0);
    f.Add(TwoStems());
    const long long before = BytesRead();
    const json doc = f.Read({.English = english});
    if (before >= 0) {
      EXPECT_LT(BytesRead() - before, 1 << 20) << "bytes read";
    }
    EXPECT_EQ(doc["messages"],
              json::array({Problem(english ? "the file is too large: " + size +
                                                 " bytes, where a .ktr file of at most " + cap + " bytes is read"
                                           : "filen är för stor: " + size + " byte, där en ktr-fil på högst " + cap +
                                                 " byte läses")}));
    EXPECT_TRUE(doc["files"][0]["CorruptFile"].get<bool>());
    EXPECT_EQ(doc["files"][0]["noStms"], 0);
    EXPECT_EQ(doc["files"][1]["noStms"], 2);
  }
}

// A value holding a NUL is quoted in the problem with the NUL shown, not cut off at it.
TEST(KtrDamagedFile, ANulInAValueIsShownInTheProblem) {
  const json doc = ReadOne(Ktr(Header() + Set(Stem(1), 270, 1, {std::string("1\0" "2", 3)})));
  ASSERT_EQ(doc["messages"].size(), 1u) << doc["messages"].dump();
  const std::string message = doc["messages"][0];
  EXPECT_EQ(message.find('\0'), std::string::npos);
  EXPECT_NE(message.find("'1\\x002'"), std::string::npos) << message;
  const std::vector<std::string> memo = doc["MemoErrorLog"];
  EXPECT_TRUE(std::any_of(memo.begin(), memo.end(),
                          [](const std::string &l) { return l.find("'1\\x002'") != std::string::npos; }))
      << doc["MemoErrorLog"].dump();
}

} // namespace
