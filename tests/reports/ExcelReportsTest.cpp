// The two Excel reports over a hand-made table, written to .xlsx and read back.
#include "reports/ExcelReports.h"

#include "core/Dates.h"
#include "reports/XlsxTestReader.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <regex>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Stem 11: operator-selected spruce; points 200/203 and 0/190 (the operator's value missing),
// top 150/149; lengths 400/402; volumes 0.1/0.2 dm3.
// Stem 12345678901234567: random pine, its only log in error and excluded: point 220/221,
// top 180/181, lengths 500/497, no operator volume.
TMainKtrFun Table() {
  TMainKtrFun m;
  m.FileIDs.resize(2);
  m.FileIDs[1].FileName = "/data/a.ktr";
  TXXStm s1;
  s1.Date = "2024-03-05";
  s1.StmType = 1;
  s1.Spcs = 2;
  s1.StmNo = 11;
  TXXLog l1;
  l1.LogID = 1;
  l1.NoObsCtr = l1.NoObsMch = 2;
  l1.Height = {20, 120};
  l1.CtrDiam = {200, 0};
  l1.MchDiam = {203, 190};
  l1.CtrToDiam = 150;
  l1.MchToDiam = 149;
  l1.CtrToLen = 400;
  l1.MchToLen = 402;
  l1.CtrVol = 0.1f;
  l1.MchVol = 0.2f;
  s1.Log = {l1};
  s1.noLogs = 1;
  TXXStm s2 = s1;
  s2.StmType = 2;
  s2.Spcs = 1;
  s2.StmNo = 12345678901234567;
  TXXLog l2;
  l2.LogID = 3;
  l2.NoObsCtr = l2.NoObsMch = 1;
  l2.Height = {20};
  l2.CtrDiam = {220};
  l2.MchDiam = {221};
  l2.CtrToDiam = 180;
  l2.MchToDiam = 181;
  l2.CtrToLen = 500;
  l2.MchToLen = 497;
  l2.CtrVol = 0;
  l2.MchVol = 60;
  l2.LogError = l2.LogExcl = true;
  s2.Log = {l2};
  m.FileIDs[1].stm = {s1, s2};
  m.FileIDs[1].noStms = 2;
  m.SelCrit.BeginDate = StrToDate("2024-03-01");
  m.SelCrit.EndDate = StrToDate("2024-03-31");
  return m;
}

struct Report {
  TMainKtrFun M = Table();
  TAlarmState Alarm;
  TStringGrid grdAlarm{"grdAlarm", 16, 19}, grdSummary{"grdSummary", 16, 19}, grdAlarmId{"grdAlarmId", 7, 2};
  std::string Path;

  Report() {
    TAlarmResults &r = Alarm.AlarmResults;
    r.MeanDev[0][0] = -3.5f; // red: beyond 3
    r.MeanDev[1][0] = 1.5f;  // below the length's red level 2
    r.MeanDev[2][1] = 3.25f; // red
    r.ZeroShare[0][0] = 45;  // red: below 50
    r.FitShare[0][0] = 60;   // potential 15: red
    r.ZeroShare[1][0] = 70;
    r.FitShare[1][0] = 75;   // potential 5: not red
    r.NoStems[0] = 2;
    r.NoStems[1] = 2; // period 2 has no stems
    r.SelRandClassDiff[0].fill(99);
    FormatAlarmGrids(grdAlarm, grdSummary, grdAlarmId, Alarm, M.SelCrit);
    grdSummary.SetCell(3, 0, "Medel");
    grdSummary.SetCell(4, 0, " Mar 24 ");
    Path = (fs::temp_directory_path() / ("ardolin-xlreport-" + std::to_string(::testing::UnitTest::GetInstance()
                                                                                    ->random_seed()) +
                                         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
                                         ".xlsx"))
               .string();
  }
  ~Report() { fs::remove(Path); }
  TExcelReportContext Context() {
    TExcelReportContext ctx{M, grdSummary, Alarm};
    ctx.SpcsText = "Alla trädslag";
    ctx.StmTypeText = "Alla stammar";
    return ctx;
  }
};

using Reader = TXlsxTestReader;

std::string Num(const Reader::Cell &c) { return c.Present && !c.Text ? c.Value : "<" + c.Value + ">"; }
std::string Txt(const Reader::Cell &c) { return c.Present && c.Text ? c.Value : "<no text " + c.Value + ">"; }

} // namespace

TEST(ExcelReport, OverviewSheetCopiesTheGridWithRedMarksAndCharts) {
  Report r;
  TExcelReportContext ctx = r.Context();
  const TInterval before = r.M.ClassResult;
  ExcelReport(ctx).WriteXlsx(r.Path);
  EXPECT_EQ(r.M.ClassResult.Classes, before.Classes) << "the report keeps the user's class result";
  Reader x(r.Path);
  ASSERT_EQ(x.SheetNames(), (std::vector<std::string>{"Översikt", "Diameter, senaste perioden",
                                                      "Längd, senaste perioden", "Volym, senaste perioden"}));
  EXPECT_EQ(Txt(x.At(1, "A1")), "Inställningar: Alla trädslag, Alla stammar");
  EXPECT_TRUE(x.FontOf(x.At(1, "A1")).Bold);
  EXPECT_EQ(x.FontOf(x.At(1, "A1")).Size, 12);
  // Headings stay texts; " Mar 24 " is no date.
  EXPECT_EQ(Txt(x.At(1, "C2")), "Medel");
  EXPECT_EQ(Txt(x.At(1, "D2")), " Mar 24 ");
  EXPECT_EQ(Txt(x.At(1, "B5")), "Potential, %");
  EXPECT_EQ(Txt(x.At(1, "A38")), "Stockar kan förkastas pga saknade diametrar, längd eller stigande diametrar");

  struct Mark { const char *cell, *value; bool red; } marks[] = {
      {"C3", "-3.5", true},  {"D3", "0", false},   {"C4", "45", true},  {"C5", "15", true},
      {"C9", "1.5", false},  {"C10", "70", false}, {"C11", "5", false}, {"D15", "3.25", true},
      {"C17", "2", false},
  };
  for (const Mark &m : marks) {
    const Reader::Cell c = x.At(1, m.cell);
    EXPECT_EQ(Num(c), m.value) << m.cell;
    EXPECT_EQ(x.FontOf(c).Color, m.red ? "FFFF0000" : "") << m.cell;
  }
  // The class difference rows are empty where no class had enough values.
  EXPECT_FALSE(x.At(1, "C6").Present);
  // A period without stems is empty, not a perfect machine.
  for (const char *cell : {"E3", "E4", "E5", "E9", "E10", "E11", "E15", "E17"}) EXPECT_FALSE(x.At(1, cell).Present) << cell;

  const std::vector<std::string> charts = x.ChartsOf(1);
  ASSERT_EQ(charts.size(), 2u);
  EXPECT_EQ(Reader::All(charts[0], R"re(<c:val><c:numRef><c:f>([^<]*)</c:f>)re"),
            (std::vector<std::string>{"'Översikt'!$C$3:$O$3", "'Översikt'!$C$9:$O$9", "'Översikt'!$C$15:$O$15"}));
  EXPECT_EQ(Reader::All(charts[0], R"re(<c:cat>\w*<c:\w+Ref><c:f>([^<]*)</c:f>)re").front(), "'Översikt'!$C$2:$O$2");
  EXPECT_EQ(Reader::All(charts[0], R"re(<c:tx><c:v>([^<]*)</c:v>)re"),
            (std::vector<std::string>{"Diam, mm", "Längd, cm", "Volume, %"}));
  EXPECT_EQ(Reader::All(charts[0], R"re(<c:(?:min|max) val="([^"]*)")re"), (std::vector<std::string>{"8", "-8"}));
  EXPECT_EQ(Reader::All(charts[1], R"re(<c:val><c:numRef><c:f>([^<]*)</c:f>)re"),
            (std::vector<std::string>{"'Översikt'!$C$4:$O$4", "'Översikt'!$C$10:$O$10"}));
  EXPECT_NE(charts[1].find("Andel inom +/-4 &amp; +/-2 från 0"), std::string::npos);
}

TEST(ExcelReport, DataSheetsListTheComparedValuesPerStemKind) {
  Report r;
  TExcelReportContext ctx = r.Context();
  ExcelReport(ctx).WriteXlsx(r.Path);
  Reader x(r.Path);

  EXPECT_EQ(Txt(x.At(2, "A1")), "Inställningar: Diameter, Alla trädslag, 2024-03-01 - 2024-03-31");
  EXPECT_EQ(Txt(x.At(2, "N23")), "Diametervärden, förarvalda träd");
  EXPECT_EQ(Txt(x.At(2, "W24")), "X");
  // Operator-selected stem 11 in columns N to U: points, then the top.
  struct Row { const char *cells[8]; } diameter[] = {
      {{"N25", "11", "O25", "1", "P25", "2", "Q25", "203"}},
      {{"R25", "200", "S25", "3", "Q26", "190", "R26", "0"}},
      {{"Q27", "149", "R27", "150", "S27", "-1", "N27", "11"}},
  };
  for (const Row &row : diameter)
    for (int i = 0; i < 8; i += 2) EXPECT_EQ(Num(x.At(2, row.cells[i])), row.cells[i + 1]) << row.cells[i];
  EXPECT_FALSE(x.At(2, "S26").Present) << "no difference without the operator's value";
  EXPECT_EQ(Txt(x.At(2, "T26")), "Värde saknas");
  // The random stem: a 17-digit stem number stays text, its rejected log has no differences.
  EXPECT_EQ(Txt(x.At(2, "A25")), "12345678901234567");
  EXPECT_EQ(Num(x.At(2, "D25")), "221");
  EXPECT_EQ(Num(x.At(2, "E25")), "220");
  EXPECT_FALSE(x.At(2, "F25").Present);
  EXPECT_EQ(Txt(x.At(2, "G25")), "Förkastad stock");
  EXPECT_EQ(Txt(x.At(2, "G26")), "Förkastad stock");
  EXPECT_EQ(Txt(x.At(2, "A27")), "2") << "the numbers 1 to 10 from A26 on, below the rows written";
  EXPECT_TRUE(x.FontOf(x.At(2, "A27")).Bold);
  // No best fit for a stem kind without values: the zeros of row 25 stay.
  EXPECT_EQ(Num(x.At(2, "J25")), "0");
  EXPECT_EQ(Num(x.At(2, "K25")), "0");
  // The operator-selected best fit by class medians of 50 mm: -1 at 150 (class 150 to 200), 3 at
  // 200, each drawn as a step to the next class start, with its count.
  const char *fit[][4] = {{"W25", "150", "X25", "-1"}, {"W26", "200", "X26", "-1"}, {"W27", "200", "X27", "3"},
                          {"W28", "250", "X28", "3"},  {"Y25", "1", "Y28", "1"}};
  for (const auto &f : fit) {
    EXPECT_EQ(Num(x.At(2, f[0])), f[1]) << f[0];
    EXPECT_EQ(Num(x.At(2, f[2])), f[3]) << f[2];
  }

  // Length and volume rows.
  EXPECT_EQ(Num(x.At(3, "Q25")), "402");
  EXPECT_EQ(Num(x.At(3, "S25")), "2");
  EXPECT_EQ(Num(x.At(3, "D25")), "497");
  EXPECT_EQ(Txt(x.At(3, "G25")), "Förkastad stock");
  EXPECT_EQ(Num(x.At(4, "R25")), "0.100000001490116") << "a single-precision volume as its digits";
  EXPECT_EQ(Num(x.At(4, "Q25")), "0.200000002980232");
  EXPECT_EQ(Num(x.At(4, "S25")), "100");
  EXPECT_EQ(Txt(x.At(4, "G25")), "Förkastad stock");
  EXPECT_FALSE(x.At(4, "F25").Present);

  // Scatter charts: random first, then operator-selected with its spruce points in blue.
  const std::vector<std::string> charts = x.ChartsOf(2);
  ASSERT_EQ(charts.size(), 2u);
  const std::string sheet = "'Diameter, senaste perioden'!";
  EXPECT_EQ(Reader::All(charts[0], R"re(<c:yVal><c:numRef><c:f>([^<]*)</c:f>)re"),
            (std::vector<std::string>{sheet + "$F$25:$F$1025", sheet + "$K$25:$K$100"}));
  EXPECT_EQ(Reader::All(charts[0], R"re(<c:xVal><c:numRef><c:f>([^<]*)</c:f>)re"),
            (std::vector<std::string>{sheet + "$E$25:$E$1025", sheet + "$J$25:$J$100"}));
  EXPECT_EQ(Reader::All(charts[1], R"re(<c:yVal><c:numRef><c:f>([^<]*)</c:f>)re"),
            (std::vector<std::string>{sheet + "$S$25:$S$1025", sheet + "$X$25:$X$100"}));
  EXPECT_EQ(Reader::All(charts[1], R"re(<c:dPt><c:idx val="(\d+)"/><c:marker>)re"),
            (std::vector<std::string>{"0", "2"}));
  EXPECT_NE(charts[1].find("Avvikelse (maskin - förare) förarvalda träd"), std::string::npos);
  // The volume sheet has no best-fit series.
  const std::vector<std::string> volume = x.ChartsOf(4);
  ASSERT_EQ(volume.size(), 2u);
  EXPECT_EQ(Reader::All(volume[0], R"re(<c:yVal><c:numRef><c:f>([^<]*)</c:f>)re").size(), 1u);
}

TEST(ExcelReport2, PeriodSheetsSetOperatorSelectedAgainstRandomStems) {
  Report r;
  TAlarmResults &a = r.Alarm.AlarmResults;
  a.NoObsSel[0][0] = 10;
  a.MeanDevSel[0][0] = 1.25f;
  a.ZeroShareSel[0][0] = 80;
  a.NoObsSel[0][1] = 5;
  a.NoObsRand[0][1] = 6;
  a.MeanDevSel[0][1] = 1.25f;
  a.MeanDevRand[0][1] = -0.5f;
  a.ZeroShareSel[0][1] = 80;
  a.ZeroShareRand[0][1] = 50;
  a.NoObsRand[1][2] = 4;
  a.MeanDevRand[1][2] = 0.75f;
  TExcelReportContext ctx = r.Context();
  ExcelReport2(ctx).WriteXlsx(r.Path);
  Reader x(r.Path);
  ASSERT_EQ(x.SheetNames(),
            (std::vector<std::string>{"Diameter", "Längd", "Anpassning diameter", "Anpassning längd"}));

  EXPECT_EQ(Txt(x.At(1, "D2")), " Mar 24 ");
  EXPECT_EQ(Txt(x.At(1, "B5")), "Inom +/-4 mm, %");
  EXPECT_EQ(Txt(x.At(2, "B5")), "Inom +/-2 cm, %");
  // Whole span: operator-selected values only, so no random values and no differences.
  EXPECT_EQ(Num(x.At(1, "C3")), "10");
  EXPECT_EQ(Num(x.At(1, "C9")), "0");
  EXPECT_EQ(Num(x.At(1, "C4")), "1.25");
  EXPECT_EQ(x.NumberFormatOf(x.At(1, "C4")), "0.00");
  EXPECT_EQ(Num(x.At(1, "C5")), "80");
  EXPECT_EQ(x.NumberFormatOf(x.At(1, "C5")), "0.0");
  EXPECT_FALSE(x.At(1, "C10").Present);
  EXPECT_FALSE(x.At(1, "C15").Present);
  EXPECT_FALSE(x.At(1, "C16").Present);
  // Period 1: both kinds, differences 1.25 - (-0.5) and 80 - 50.
  EXPECT_EQ(Num(x.At(1, "D15")), "1.75");
  EXPECT_EQ(x.NumberFormatOf(x.At(1, "D15")), "0.00");
  EXPECT_EQ(Num(x.At(1, "D16")), "30");
  EXPECT_EQ(x.NumberFormatOf(x.At(1, "D16")), "0.0");
  // Length, period 2: random values only.
  EXPECT_EQ(Num(x.At(2, "E9")), "4");
  EXPECT_EQ(Num(x.At(2, "E10")), "0.75");
  EXPECT_FALSE(x.At(2, "E4").Present);

  const std::vector<std::string> charts = x.ChartsOf(1);
  ASSERT_EQ(charts.size(), 2u);
  EXPECT_EQ(Reader::All(charts[0], R"re(<c:val><c:numRef><c:f>([^<]*)</c:f>)re"),
            (std::vector<std::string>{"Diameter!$C$4:$O$4", "Diameter!$C$10:$O$10"}));
  EXPECT_EQ(Reader::All(charts[1], R"re(<c:tx><c:v>([^<]*)</c:v>)re"),
            (std::vector<std::string>{"Förarvalda", "Slumpade"}));
  EXPECT_NE(charts[0].find(R"re(formatCode="0")re"), std::string::npos);

  // The operator-selected fit by the regression y = k + m*x through (150, -1) and (200, 3):
  // m = 0.08, k = -13, taken at the class starts 150 and 200 of classes of 5 mm.
  // The fit is computed in single precision.
  const struct { const char *cell; double value; } fit[] = {{"F25", 150}, {"G25", -1}, {"H25", 1}, {"F26", 155},
                                                            {"G26", -1},  {"F27", 200}, {"G27", 3},  {"F28", 205},
                                                            {"G28", 3}};
  for (const auto &f : fit) {
    const Reader::Cell c = x.At(3, f.cell);
    ASSERT_TRUE(c.Present && !c.Text) << f.cell;
    EXPECT_NEAR(std::stod(c.Value), f.value, 1e-5) << f.cell;
  }
  const std::vector<std::string> fitChart = x.ChartsOf(3);
  ASSERT_EQ(fitChart.size(), 1u);
  EXPECT_EQ(Reader::All(fitChart[0], R"re(<c:yVal><c:numRef><c:f>([^<]*)</c:f>)re"),
            (std::vector<std::string>{"'Anpassning diameter'!$B$25:$B$100", "'Anpassning diameter'!$G$25:$G$100"}));
}

// The shares within +-4 mm (+-2 cm for length) of zero of each stem kind: the operator-selected
// stems' in row 5, the random stems' ("Slumpad") in row 11, their difference in row 16, and the
// second chart drawn from rows 5 and 11. In every column below the two kinds' shares differ, so a
// row taken from the other kind, another period or the other dimension is seen.
TEST(ExcelReport2, EachStemKindsZeroShareIsInItsOwnRow) {
  Report r;
  TAlarmResults &a = r.Alarm.AlarmResults;
  const struct {
    int d, p;
    Integer nSel, nRand;
    Single sel, rand;
  } values[] = {
      {0, 0, 12, 8, 75, 62.5f},  // the whole span
      {0, 1, 6, 2, 50, 0},       // two random values: a share of 0, still written
      {0, 3, 4, 9, 37.5f, 87.5f},
      {1, 0, 10, 5, 90, 40},
      {1, 3, 0, 3, 20, 55},      // no operator-selected logs: that kind's share is not written
  };
  for (const auto &v : values) {
    a.NoObsSel[v.d][v.p] = v.nSel;
    a.NoObsRand[v.d][v.p] = v.nRand;
    a.ZeroShareSel[v.d][v.p] = v.sel;
    a.ZeroShareRand[v.d][v.p] = v.rand;
  }
  TExcelReportContext ctx = r.Context();
  ExcelReport2(ctx).WriteXlsx(r.Path);
  Reader x(r.Path);
  const struct {
    int sheet;
    const char *cell;
    const char *value; // nullptr: the cell is empty
  } cells[] = {
      {1, "C5", "75"},   {1, "C11", "62.5"}, {1, "C16", "12.5"},
      {1, "D5", "50"},   {1, "D11", "0"},    {1, "D16", "50"},
      {1, "E5", nullptr}, {1, "E11", nullptr}, {1, "E16", nullptr},
      {1, "F5", "37.5"}, {1, "F11", "87.5"}, {1, "F16", "-50"},
      {2, "C5", "90"},   {2, "C11", "40"},   {2, "C16", "50"},
      {2, "D11", nullptr},
      {2, "F5", nullptr}, {2, "F11", "55"},  {2, "F16", nullptr},
  };
  for (const auto &c : cells) {
    const Reader::Cell got = x.At(c.sheet, c.cell);
    if (!c.value) {
      EXPECT_FALSE(got.Present) << "sheet " << c.sheet << " " << c.cell << ": " << got.Value;
      continue;
    }
    EXPECT_EQ(Num(got), c.value) << "sheet " << c.sheet << " " << c.cell;
    EXPECT_EQ(x.NumberFormatOf(got), "0.0") << "sheet " << c.sheet << " " << c.cell;
  }
  EXPECT_EQ(Txt(x.At(1, "A9")), "Slumpad");
  EXPECT_EQ(Txt(x.At(1, "B11")), "Inom +/-4 mm, %");
  EXPECT_EQ(Txt(x.At(2, "B11")), "Inom +/-2 cm, %");
  for (int sheet : {1, 2}) {
    const std::vector<std::string> charts = x.ChartsOf(sheet);
    ASSERT_EQ(charts.size(), 2u) << sheet;
    const std::string name = sheet == 1 ? "Diameter" : "'Längd'";
    EXPECT_EQ(Reader::All(charts[1], R"re(<c:val><c:numRef><c:f>([^<]*)</c:f>)re"),
              (std::vector<std::string>{name + "!$C$5:$O$5", name + "!$C$11:$O$11"}))
        << sheet;
  }
}

// The length fit of the first report over classes of 5 cm up to 2300: the last class that gets
// rows starts at 2290; the class from 2295 to 2300 is only the end of the table. A second
// operator-selected stem with a log of 2297 cm (machine 2299) lies in that class.
TEST(ExcelReport, FitRowsStopBeforeTheLastClassOfTheTable) {
  Report r;
  TXXStm tall = r.M.FileIDs[1].stm[0];
  tall.StmNo = 12;
  TXXLog &log = tall.Log[0];
  log.LogID = 1;
  log.NoObsCtr = log.NoObsMch = 0;
  log.Height.clear();
  log.CtrDiam.clear();
  log.MchDiam.clear();
  log.CtrToDiam = log.MchToDiam = 0;
  log.CtrToLen = 2297;
  log.MchToLen = 2299;
  r.M.FileIDs[1].stm.push_back(tall);
  r.M.FileIDs[1].noStms = 3;
  TExcelReportContext ctx = r.Context();
  ExcelReport(ctx).WriteXlsx(r.Path);
  Reader x(r.Path);
  // Both lengths are data rows of the operator-selected block.
  EXPECT_EQ(Num(x.At(3, "Q26")), "2299");
  EXPECT_EQ(Num(x.At(3, "R26")), "2297");
  // The line through the origin over (400, 2) and (2297, 2): m = 5394 / 5436209 = 0.000992235;
  // its value at the class start 400 is 0.396894, held to 405. No rows follow.
  ASSERT_EQ(Num(x.At(3, "W25")), "400");
  EXPECT_EQ(Num(x.At(3, "W26")), "405");
  for (const char *cell : {"X25", "X26"}) EXPECT_NEAR(std::stod(Num(x.At(3, cell))), 0.396894, 2e-6) << cell;
  for (const char *cell : {"W27", "X27", "W28", "X28"}) EXPECT_FALSE(x.At(3, cell).Present) << cell;
}

// The lines of the second report's fit charts: random stems in colour 41 of the palette
// (#3366FF), operator-selected stems in colour 3 (red, #FF0000), on both fit sheets.
TEST(ExcelReport2, FitChartLinesInTheirColours) {
  Report r;
  TExcelReportContext ctx = r.Context();
  ExcelReport2(ctx).WriteXlsx(r.Path);
  Reader x(r.Path);
  for (int sheet : {3, 4}) {
    const std::vector<std::string> charts = x.ChartsOf(sheet);
    ASSERT_EQ(charts.size(), 1u) << "sheet " << sheet;
    // Each series: its name, then the colour of its line.
    EXPECT_EQ(Reader::All(charts[0], R"re(<c:ser>.*?<c:tx>.*?<c:v>([^<]*)</c:v>)re"),
              (std::vector<std::string>{"Slumpade", "Förarvalda"}))
        << "sheet " << sheet;
    EXPECT_EQ(Reader::All(charts[0], R"re(<c:ser>.*?<a:ln[^>]*>\s*<a:solidFill>\s*<a:srgbClr val="([0-9A-F]{6})")re"),
              (std::vector<std::string>{"3366FF", "FF0000"}))
        << "sheet " << sheet << "\n" << charts[0];
  }
}

// The data charts of the first report: random stems' markers in colour 3 of the palette (red,
// #FF0000), operator-selected stems' in colour 41 (#3366FF), spruce points in colour 5 (blue,
// #0000FF) in either; on every data sheet.
TEST(ExcelReport, DataChartMarkersInTheirColours) {
  Report r;
  r.M.FileIDs[1].stm[1].Log[0].LogError = r.M.FileIDs[1].stm[1].Log[0].LogExcl = false;
  r.M.FileIDs[1].stm[1].Log[0].CtrVol = 50;
  TXXStm spruce = r.M.FileIDs[1].stm[1]; // a random spruce after the random pine
  spruce.StmNo = 13;
  spruce.Spcs = 2;
  r.M.FileIDs[1].stm.push_back(spruce);
  r.M.FileIDs[1].noStms = 3;
  TExcelReportContext ctx = r.Context();
  ExcelReport(ctx).WriteXlsx(r.Path);
  Reader x(r.Path);
  const char *firstSeriesMarker = R"re(<c:ser>.*?<c:marker>.*?<a:ln[^>]*>\s*<a:solidFill>\s*<a:srgbClr val="([0-9A-F]{6})")re";
  const char *pointMarker = R"re(<c:dPt><c:idx val="(\d+)"/><c:marker>.*?<a:srgbClr val="([0-9A-F]{6})")re";
  for (int sheet : {2, 3, 4}) {
    const std::vector<std::string> charts = x.ChartsOf(sheet);
    ASSERT_EQ(charts.size(), 2u) << "sheet " << sheet;
    EXPECT_EQ(Reader::All(charts[0], firstSeriesMarker).front(), "FF0000") << "sheet " << sheet << "\n" << charts[0];
    EXPECT_EQ(Reader::All(charts[1], firstSeriesMarker).front(), "3366FF") << "sheet " << sheet << "\n" << charts[1];
    // The random spruce's rows follow the pine's: its first point is point 2 on the diameter
    // sheet (pine point and top before it), point 1 on the others.
    const std::vector<std::string> randomSpruce = Reader::All(charts[0], pointMarker);
    ASSERT_FALSE(randomSpruce.empty()) << "sheet " << sheet;
    EXPECT_EQ(randomSpruce.front(), sheet == 2 ? "2" : "1") << "sheet " << sheet;
    const std::regex colour(R"re(<c:dPt><c:idx val="\d+"/><c:marker>.*?<a:srgbClr val="0000FF")re");
    EXPECT_TRUE(std::regex_search(charts[0], colour)) << "sheet " << sheet;
    EXPECT_TRUE(std::regex_search(charts[1], colour)) << "sheet " << sheet;
  }
}

// A log is rejected ("Förkastad stock", no difference) only when it is both in error and
// excluded: one of the two marks alone leaves its rows as they are.
TEST(ExcelReport, OnlyALogInErrorAndExcludedIsRejected) {
  struct Case {
    const char *name;
    bool error, excluded, rejected;
  } cases[] = {{"in error only", true, false, false},
               {"excluded only", false, true, false},
               {"both", true, true, true},
               {"neither", false, false, false}};
  for (const Case &c : cases) {
    Report r;
    TXXLog &log = r.M.FileIDs[1].stm[1].Log[0]; // random pine: point 221/220, top 181/180, 497/500
    log.LogError = c.error;
    log.LogExcl = c.excluded;
    TExcelReportContext ctx = r.Context();
    ExcelReport(ctx).WriteXlsx(r.Path);
    Reader x(r.Path);
    const struct { int sheet; const char *diffCell, *diff, *commentCell; } rows[] = {
        {2, "F25", "1", "G25"}, {2, "F26", "1", "G26"}, {3, "F25", "-3", "G25"}};
    for (const auto &row : rows) {
      if (c.rejected) {
        EXPECT_FALSE(x.At(row.sheet, row.diffCell).Present) << c.name << " " << row.diffCell;
        EXPECT_EQ(Txt(x.At(row.sheet, row.commentCell)), "Förkastad stock") << c.name << " " << row.commentCell;
      } else {
        EXPECT_EQ(Num(x.At(row.sheet, row.diffCell)), row.diff) << c.name << " " << row.diffCell;
        EXPECT_FALSE(x.At(row.sheet, row.commentCell).Present) << c.name << " " << row.commentCell;
      }
    }
  }
}

TEST(ShowWorkbook, WritesANewFileAndHandsItToTheOpener) {
  std::vector<std::string> opened;
  SetWorkbookOpener([&](const std::string &p) { opened.push_back(p); });
  TXlWorkbook wb;
  wb.AddSheet("S").SetNumber(1, 1, 5);
  const std::string a = ShowWorkbook(wb, "ardolin-test");
  const std::string b = ShowWorkbook(wb, "ardolin-test");
  SetWorkbookOpener(nullptr);
  EXPECT_NE(a, b) << "a second report never overwrites the first";
  EXPECT_EQ(opened, (std::vector<std::string>{a, b}));
  EXPECT_EQ(fs::path(a).parent_path(), fs::temp_directory_path());
  EXPECT_TRUE(fs::exists(a));
  fs::remove(a);
  fs::remove(b);
}

// The report goes to the shared temporary folder under a name no one can guess: a link placed
// there under any name the report might take is never followed, and the file is the user's alone.
TEST(ShowWorkbook, NeverWritesThroughALinkPlacedInTheTemporaryFolder) {
  testsupport::TempDir dir;
  const std::string previous = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  setenv("TMPDIR", dir.path().c_str(), 1);
  const fs::path victim = dir.path() / "victim";
  const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  for (long long ms = now; ms < now + 3000; ++ms)
    fs::create_symlink(victim, dir.path() / ("Excel-rapport-" + std::to_string(ms) + ".xlsx"));
  TXlWorkbook wb;
  wb.AddSheet("S").SetNumber(1, 1, 5);
  SetWorkbookOpener([](const std::string &) {});
  const std::string path = ShowWorkbook(wb, "Excel-rapport");
  SetWorkbookOpener(nullptr);
  if (previous.empty())
    unsetenv("TMPDIR");
  else
    setenv("TMPDIR", previous.c_str(), 1);
  EXPECT_FALSE(fs::exists(victim)) << "written through a link";
  EXPECT_FALSE(fs::is_symlink(path));
  EXPECT_EQ(fs::path(path).parent_path(), dir.path());
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

// A report in a full temporary folder: the user is told, in the user's language, that the folder
// is full, not the library's "Zip generic error". The folder is a small file system of a child
// process's own, which needs the right to mount one; without it the test is skipped.
TEST(ShowWorkbook, AFullTemporaryFolderIsNamedAsSuch) {
  std::string folder;
  const std::optional<std::string> told = testsupport::OnSmallFileSystem(
      "16k",
      [](const std::string &disk) -> std::string {
        setenv("TMPDIR", disk.c_str(), 1);
        TXlWorkbook wb;
        TXlSheet &sheet = wb.AddSheet("S");
        for (int r = 1; r <= 3000; ++r) sheet.SetText(r, 1, "row " + std::to_string(r * 7919));
        try {
          WriteTemporaryWorkbook(wb, "Excel-rapport");
          return "written";
        } catch (const EXlWriteError &e) {
          return e.Message(true) + "\n" + e.what();
        } catch (const std::exception &e) {
          return std::string("other: ") + e.what();
        }
      },
      folder);
  if (!told) GTEST_SKIP() << "no right to mount a small file system";
  EXPECT_EQ(*told, folder + ": den tillfälliga mappen är full; rapporten skrevs inte\n" + folder +
                      ": the temporary folder is full; the report was not written");
}

// Another reason of the system is given as it stands, in a message in the user's language.
TEST(ShowWorkbook, AnotherReasonOfTheSystemIsGiven) {
  TXlWorkbook wb;
  TXlSheet &sheet = wb.AddSheet("S");
  for (int r = 1; r <= 3000; ++r) sheet.SetText(r, 1, "row " + std::to_string(r * 7919));
  std::string english, swedish;
  testsupport::WithFileSizeLimit(4096, [&] {
    try {
      wb.XlsxBytes();
    } catch (const EXlWriteError &e) {
      english = e.what();
      swedish = e.Message(true);
    }
  });
  const std::string folder = TemporaryFolder(), reason = std::strerror(EFBIG);
  EXPECT_EQ(english, folder + ": the report cannot be written in the temporary folder (" + reason + ")");
  EXPECT_EQ(swedish, folder + ": rapporten kan inte skrivas i den tillfälliga mappen (" + reason + ")");
}

TEST(XlWorkbook, AFailedWriteLeavesNoFile) {
  TXlWorkbook wb;
  wb.AddSheet("S").SetNumber(1, 1, 5);
  const fs::path missing = fs::temp_directory_path() / "ardolin-no-such-folder" / "x.xlsx";
  EXPECT_THROW(wb.WriteXlsx(missing.string()), EXlWriteError);
  EXPECT_FALSE(fs::exists(missing));
  TXlWorkbook bad;
  bad.AddSheet("a/b"); // a name the spreadsheet refuses
  const fs::path path = fs::temp_directory_path() / "ardolin-bad-sheet.xlsx";
  EXPECT_THROW(bad.WriteXlsx(path.string()), EXlWriteError);
  EXPECT_FALSE(fs::exists(path));
}
