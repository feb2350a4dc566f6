// The .ktr reader: value-list forms, line ends, continuation rows, bad numbers and files.
#include "ktr/KtrReader.h"

#include "core/TextCodec.h"
#include "ktr/KtrInterpret.h"

#include "KtrTestSupport.h"
#include "ui/DialogService.h"

#include <gtest/gtest.h>

namespace {

// One grid row as text: the number from column 0, the type from column 1 and the value count from
// column 3. Column 2 is left out here and checked separately.
struct Row {
  std::string Number, Type, Count;
  std::vector<std::string> Values; // columns 4 ...
};

// Runs ParseKtrText with a TScriptedDialogs installed by the scope, so any message the parse shows
// goes to that object; the scope ends before the grid is returned. The message text and record
// count are dropped, and code gets the return value only when a pointer is passed.
TKtrVarGrid Parse(const std::string &text, int *code = nullptr) {
  TScriptedDialogs dialogs;
  TDialogServiceScope scope(dialogs);
  TKtrVarGrid g;
  std::string message;
  int records = 0;
  const int c = ParseKtrText(text, g, "x.ktr", message, records);
  if (code)
    *code = c;
  return g;
}

// Starts at row 1, as row 0 holds no variable. Values run from column 4 up to the last non-empty
// column, so empty values between others are kept but trailing empty cells are not, and a row with
// no values yields an empty list.
std::vector<Row> Rows(const TKtrVarGrid &g) {
  std::vector<Row> out;
  for (int r = 1; r < g.RowCount(); ++r) {
    Row row{g.Cell(0, r), g.Cell(1, r), g.Cell(3, r), {}};
    int last = 3;
    for (int c = 4; c < TKtrVarGrid::ColCount; ++c)
      if (!g.Cell(c, r).empty())
        last = c;
    for (int c = 4; c <= last; ++c)
      row.Values.push_back(g.Cell(c, r));
    out.push_back(row);
  }
  return out;
}

TEST(KtrReader, ValueListForms) {
  struct Case {
    const char *name;
    std::string text;
    std::vector<Row> rows;
  };
  // Each text goes through DecodeFileText first, so the Latin-1 byte 0xD6 comes out as UTF-8. The
  // line form keeps each line whole, trailing blank included, and LF and CR LF ends read alike.
  // 991 takes no type, so everything after its number is a value. A list with no closing '~' still
  // gives its row.
  const Case cases[] = {
      {"line form", "120 2\nTall\nGran\n~\n", {{"120", "2", "2", {"Tall", "Gran"}}}},
      {"blank form", "120 2 Tall Gran~", {{"120", "2", "2", {"Tall", "Gran"}}}},
      {"machine name on one line", "3 2 Ponsse~", {{"3", "2", "1", {"Ponsse"}}}},
      {"line form keeps blanks", "121 1\nSCANPOLE \nBANGLA~", {{"121", "1", "2", {"SCANPOLE ", "BANGLA"}}}},
      {"blank after type, then a line", "1 2 \nKTR~1 3 \niso~", {{"1", "2", "1", {"KTR"}}, {"1", "3", "1", {"iso"}}}},
      {"empty line, LF", "120 2\nTall\n\nGran\n~", {{"120", "2", "3", {"Tall", "", "Gran"}}}},
      // The same file with CR LF line ends reads alike: the empty line is an empty value.
      {"empty line, CR LF", "120 2\r\nTall\r\n\r\nGran\r\n~", {{"120", "2", "3", {"Tall", "", "Gran"}}}},
      {"blank form, CR LF", "110 1 2~\r\n270 1 37~\r\n", {{"110", "1", "1", {"2"}}, {"270", "1", "1", {"37"}}}},
      {"type on the next line", "38 \n6 0~", {{"38", "6", "1", {"0"}}}},
      {"no values", "3 2 \n~5 1 X~", {{"3", "2", "0", {}}, {"5", "1", "1", {"X"}}}},
      {"variables without type", "991 a b~992 c~", {{"991", "", "2", {"a", "b"}}, {"992", "", "1", {"c"}}}},
      {"list without end", "16 1 230415", {{"16", "1", "1", {"230415"}}}},
      {"Latin-1 text decoded", "120 1 L\xd6V~", {{"120", "1", "1", {"L\xc3\x96V"}}}},
  };
  for (const Case &c : cases) {
    TKtrVarGrid g;
    {
      TScriptedDialogs dialogs;
      TDialogServiceScope scope(dialogs);
      std::string message;
      int records = 0;
      ParseKtrText(DecodeFileText(c.text), g, "x.ktr", message, records);
    }
    const auto rows = Rows(g);
    ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].Number, c.rows[i].Number) << c.name << " row " << i + 1;
      EXPECT_EQ(rows[i].Type, c.rows[i].Type) << c.name << " row " << i + 1;
      EXPECT_EQ(rows[i].Count, c.rows[i].Count) << c.name << " row " << i + 1;
      EXPECT_EQ(rows[i].Values, c.rows[i].Values) << c.name << " row " << i + 1;
      // Column 2 stays empty for every row read.
      EXPECT_EQ(g.Cell(2, static_cast<int>(i) + 1), "") << c.name;
    }
  }
}

TEST(KtrReader, LongListsGoOnInContinuationRowsAndEveryValueIsKept) {
  // One 373_t3 list of 600 values, followed by a short 110 variable.
  std::string text = "373 3";
  for (int i = 1; i <= 600; ++i)
    text += " " + std::to_string(i);
  text += "~110 1 1~";
  const TKtrVarGrid g = Parse(text);
  // Column 3 holds the full count, 600. Row 1 holds values 1 to 297 in columns 4 to 300, and each
  // continuation row holds 297 more with its number, type and count cells empty. Row 2 starts at
  // 298 and row 3 at 595, so 600 lands in column 4 + 5 = 9.
  EXPECT_EQ(g.Cell(3, 1), "600");
  EXPECT_EQ(g.Cell(300, 1), "297");
  EXPECT_EQ(g.Cell(0, 2), "");
  EXPECT_EQ(g.Cell(1, 2), "");
  EXPECT_EQ(g.Cell(3, 2), "");
  EXPECT_EQ(g.Cell(4, 2), "298");
  EXPECT_EQ(g.Cell(4, 3), "595");
  EXPECT_EQ(g.Cell(9, 3), "600");
  EXPECT_EQ(g.Cell(0, 4), "110"); // the next variable starts after the continuation rows
  // Value(1, n) reads the n-th value of the variable on row 1 across its continuation rows, and
  // gives "" past the count.
  EXPECT_EQ(g.Value(1, 298), "298");
  EXPECT_EQ(g.Value(1, 600), "600");
  EXPECT_EQ(g.Value(1, 601), "");
  // Variable 110 is found at row 4, after the two continuation rows.
  EXPECT_EQ(FindKtrVarRow(g, 110, 0, 1), 4);
}

TEST(KtrReader, ReadsFilesOfAnyNumberOfVariables) {
  std::string text;
  for (int i = 0; i < 4000; ++i)
    text += "38 6 " + std::to_string(i) + "~\n";
  text += "991 1~\n";
  int code = -1;
  // 4000 rows plus the closing 991 make 4001 rows after row 0. Row r holds i = r - 1, so row 4000
  // holds "3999".
  const TKtrVarGrid g = Parse(text, &code);
  EXPECT_EQ(code, krcOk);
  EXPECT_EQ(g.RowCount() - 1, 4001);
  EXPECT_EQ(g.Cell(4, 4000), "3999");
}

TEST(KtrReader, BadNumbersAskWhetherToContinue) {
  struct Case {
    const char *name;
    std::string text;
    std::deque<int> answers;
    int code;
    std::vector<std::string> messages;
    std::vector<Row> rows;
  };
  // Answers are handed to the dialogs in order. With none, the parse goes on past the error,
  // writes -1 in the bad cell and returns the error's code. With mrOk then mrNo, it stops with
  // krcUserStopped, leaving "Fel" in the bad cell and no rows after it. The variable message names
  // only the file name of "/data/x.ktr", and the type message names no file. A type cut off by '~'
  // shows no dialog and gives type -1 and count 0.
  const Case cases[] = {
      {"bad variable, go on",
       "3 2 A~q1 5 B~5 4 C~991 1~",
       {},
       krcBadVariable,
       {"Error, variable on row 2  (x.ktr)", "Continue?"},
       {{"3", "2", "1", {"A"}}, {"-1", "5", "1", {"B"}}, {"5", "4", "1", {"C"}}, {"991", "", "1", {"1"}}}},
      {"bad variable, stop",
       "3 2 A~q1 B C~5 4 D~991 1~",
       {mrOk, mrNo},
       krcUserStopped,
       {"Error, variable on row 2  (x.ktr)", "Continue?"},
       {{"3", "2", "1", {"A"}}, {"Fel", "", "2", {"B", "C"}}}},
      {"bad type, go on",
       "3 q A~5 4 C~991 1~",
       {},
       krcBadType,
       {"Error, variable type on row 1", "Continue?"},
       {{"3", "-1", "1", {"A"}}, {"5", "4", "1", {"C"}}, {"991", "", "1", {"1"}}}},
      {"bad type, stop",
       "3 2 A~5 q C~16 1 D~991 1~",
       {mrOk, mrNo},
       krcUserStopped,
       {"Error, variable type on row 2", "Continue?"},
       {{"3", "2", "1", {"A"}}, {"5", "Fel", "1", {"C"}}}},
      {"type ended by tilde",
       "3 Ponsse~5 4 C~991 1~",
       {},
       krcTypeAtTilde,
       {},
       {{"3", "-1", "0", {}}, {"5", "4", "1", {"C"}}, {"991", "", "1", {"1"}}}},
  };
  for (const Case &c : cases) {
    TScriptedDialogs dialogs;
    dialogs.MessageAnswers = c.answers;
    TDialogServiceScope scope(dialogs);
    TKtrVarGrid g;
    std::string message;
    int records = 0;
    EXPECT_EQ(ParseKtrText(c.text, g, "/data/x.ktr", message, records), c.code) << c.name;
    EXPECT_EQ(dialogs.MessageTexts(), c.messages) << c.name;
    const auto rows = Rows(g);
    ASSERT_EQ(rows.size(), c.rows.size()) << c.name;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(rows[i].Number, c.rows[i].Number) << c.name << " row " << i + 1;
      EXPECT_EQ(rows[i].Type, c.rows[i].Type) << c.name << " row " << i + 1;
      EXPECT_EQ(rows[i].Values, c.rows[i].Values) << c.name << " row " << i + 1;
    }
  }
}

TEST(KtrReader, ReadKtrFileFindsQuotedPathsAndReportsMissingFiles) {
  testsupport::TempDir dir;
  const auto path = dir.path() / "a b.ktr";
  // The bytes start with the UTF-8 byte-order mark, and the file name holds a blank.
  testsupport::WriteFileBytes(path, "\xEF\xBB\xBF" "110 1 2~110 2 3~991 1~");
  TKtrReader reader;
  KtrReaderInit(reader);
  int error = -1;
  // Slots are counted from 1, so one file fills Slots[1].
  KtrReaderAllocFiles(1, error, reader);
  EXPECT_EQ(error, 0);
  TKtrVarGrid g;
  SizeKtrVarGrid(g);

  // The name is wrapped in double quotes; the read strips them, as the check of Name.str() below
  // shows.
  reader.Slots[1]->Name = "\"" + path.string() + "\"";
  int code = -1;
  std::string message = "old";
  ReadKtrFile(reader, g, -1, true, code, message);
  EXPECT_EQ(code, krcOk);
  EXPECT_EQ(message, "");
  EXPECT_EQ(reader.Slots[1]->Name.str(), path.string());
  EXPECT_EQ(g.Cell(0, 1), "110"); // the byte-order mark is not part of the first number
  // The file holds two 110 rows and two records are counted; record 2 asked for below is the
  // second 110 row.
  EXPECT_EQ(reader.KtrRecordsRead, 2);
  EXPECT_EQ(reader.LastRecord, 0);

  reader.Slots[1]->Name = (dir.path() / "none.ktr").string();
  // A missing file gives krcNoFile and leaves the grid with no rows at all.
  ReadKtrFile(reader, g, -1, true, code, message);
  EXPECT_EQ(code, krcNoFile);
  EXPECT_EQ(g.RowCount(), 0);

  // Record mode: nothing sets the record counts, so no record is found; with counts set, the
  // header and the one record asked for are read.
  reader.Slots[1]->Name = path.string();
  ReadKtrFile(reader, g, 1, true, code, message);
  EXPECT_EQ(code, krcNoRecord);
  reader.Slots[1]->RecordCount = 2;
  ReadKtrFile(reader, g, 2, true, code, message);
  EXPECT_EQ(code, krcOk);
  EXPECT_EQ(g.RowCount() - 1, 2); // the last record, with the closing variable after it
  EXPECT_EQ(g.Cell(4, 1), "3");
  EXPECT_EQ(g.Cell(0, 2), "991");

  // After the free, the slot is null, and a read reports krcNoSlot instead of using it.
  KtrReaderFree(error, reader);
  EXPECT_EQ(reader.Slots[1], nullptr);
  ReadKtrFile(reader, g, -1, true, code, message);
  EXPECT_EQ(code, krcNoSlot);

  // Asking for 2001 files is refused with error 1.
  KtrReaderAllocFiles(2001, error, reader);
  EXPECT_EQ(error, 1);
}

TEST(KtrReader, ErrorBit) {
  // ErrorBit(n) is 1 << (n - 1) for n from 1 to 31, so 31 gives 2^30 = 1073741824; 0, 32 and -3
  // give 0.
  const std::pair<int, int> cases[] = {{1, 1}, {2, 2}, {31, 1073741824}, {0, 0}, {32, 0}, {-3, 0}};
  for (auto [n, expected] : cases)
    EXPECT_EQ(ErrorBit(n), expected) << n;
}

} // namespace
