// The HQC readers over small hand-written documents, one per schema family. Every expected value
// is worked out from the fixture's text (the comments say how).
#include "HqcTestSupport.h"
#include "core/BarkModelsAndVolumes.h"

#include <gtest/gtest.h>

using hqctest::Fixture;
using hqctest::THqcOpen;

namespace {

using Ints = std::vector<Integer>;
using Row = std::vector<std::string>;

// The first six cells of a grid row.
Row Cells(const TStringGrid &g, int row) {
  Row r;
  for (int c = 0; c < 6; ++c) r.push_back(g.Cell(c, row));
  return r;
}

// v21_four_stems.hqc with the Scots pine latitude `latitude`: in the bark function, or (without
// the bark function's own) in the first stem's coordinates.
std::filesystem::path LatitudeVariant(const testsupport::TempDir &dir, bool coordinates, const std::string &latitude) {
  std::string text = testsupport::ReadFileBytes(Fixture("v21_four_stems.hqc"));
  const std::string own = "<Latitude>6450000</Latitude>", coords = "<Latitude>58.35</Latitude>";
  const std::string mine = "<Latitude>" + latitude + "</Latitude>";
  text.replace(text.find(own), own.size(), coordinates ? "" : mine);
  if (coordinates) text.replace(text.find(coords), coords.size(), mine);
  const auto file = dir.path() / "latitude.hqc";
  testsupport::WriteFileBytes(file, text);
  return file;
}

} // namespace

// ---------------------------------------------------------------- 2.1: header and stems

TEST(HqcReaderV21, FileHeaderAndTheStemsThatAreAdmitted) {
  THqcOpen o;
  o.Open(Fixture("v21_four_stems.hqc"));
  const TXXFileID &f = o.File();
  EXPECT_FALSE(f.CorruptFile);
  EXPECT_EQ(f.FileExt.str(), "HQC");
  EXPECT_EQ(f.Machine.str(), "M21");
  EXPECT_EQ(f.MachineApplVer.str(), "App 2.1");
  // The first stem's only control measurement definition.
  EXPECT_EQ(f.Caliper.str(), "CAL-1");
  EXPECT_EQ(f.CaliperApplVer.str(), "Skalman 1.0");
  EXPECT_EQ(f.StartDate.str(), "2023-05-02");
  EXPECT_EQ(f.EndDate.str(), "2023-06-30");
  // Stems 1 and 4 of four: stem 2's reason has a trailing blank, stem 3's operator measurement
  // holds neither a diameter nor a length.
  EXPECT_EQ(f.noStms, 2);
  ASSERT_EQ(f.stm.size(), 2u);
  EXPECT_EQ(o.Stem(0).StmNo3, 17);
  EXPECT_EQ(o.Stem(1).StmNo3, 20);
  EXPECT_EQ(Cells(o.grdKtrFile, 1), (Row{"", "M21", "", "Site A", "C-9", ""}));

  // The file's block in the log starts with its path.
  const std::vector<std::string> memo(o.MemoLog.Lines().begin(), o.MemoLog.Lines().begin() + 13);
  EXPECT_EQ(memo, (std::vector<std::string>{Fixture("v21_four_stems.hqc").string(), std::string(56, '*'),
                                            "Kalibrerings-logg längd", "",
                                            "Kalibrerings-logg diameter", "StemNumber 18",
                                            "HarvestDate 2023-05-03T11:00:00", "Not rejected ", "StemNumber 19",
                                            "HarvestDate 2023-05-03T12:00:00",
                                            "Inga mätningar av förare gjorde på denna ej avvisade stam!",
                                            std::string(56, '*'), ""}));
}

TEST(HqcReaderV21, StemFields) {
  THqcOpen o;
  o.Open(Fixture("v21_four_stems.hqc"));
  const TXXStm &a = o.Stem(0);
  // Species group 1: "Tall" with SpeciesGroupInfo 2 is pine; the bark function's latitude
  // 6450000 is in 0.00001 degree already (64.5 degrees).
  EXPECT_EQ(a.Spcs, 1);
  EXPECT_EQ(a.Spcsname.str(), "Tall");
  EXPECT_EQ(a.BarkType, 3);
  EXPECT_EQ(a.BarkLat, 6450000);
  EXPECT_EQ(a.OperatorName.str(), "Anna Berg");
  EXPECT_EQ(a.OperatorID.str(), "OP5");
  EXPECT_EQ(a.Driver.str(), "PerEk") << "the control measurer's names, joined without a blank";
  EXPECT_EQ(a.Auditor.str(), "-");
  EXPECT_EQ(a.Date.str(), "2023-05-03") << "the first log's machine measurement date";
  EXPECT_EQ(a.DateOriginal.str(), "2023-05-03");
  EXPECT_EQ(a.DateFull.str(), "-");
  EXPECT_EQ(a.Site.str(), "Site A");
  EXPECT_EQ(a.CtrctNr.str(), "C-9");
  // Extension values: the own extension holds 15, the next one 12; in 2.x the own one wins.
  EXPECT_EQ(a.DblBarkBH, 15);
  EXPECT_EQ(a.TotAge, 80);
  EXPECT_EQ(a.TreeHeight_Aud, 2150) << "found in the node after the own extension";
  EXPECT_EQ(a.Omrade.str(), "Norra");
  // A random stem with a key beyond 32 bits.
  EXPECT_EQ(a.StmNo, 3000000000LL);
  EXPECT_EQ(a.StmNo1, 3000000000LL);
  EXPECT_EQ(a.StmNo2, 3000000000LL);
  EXPECT_EQ(a.StmType, 2);
  EXPECT_EQ(a.RandInt, 50) << "the first of the settings' frequencies 50 and 20";
  EXPECT_FLOAT_EQ(a.Latitude, 58.35f);
  EXPECT_FLOAT_EQ(a.Longitude, 14.5f);
  EXPECT_EQ(a.noLogs, 2);
  EXPECT_EQ(a.noObsCtr, 6) << "four operator points on log 1, two on log 2";

  const TXXStm &b = o.Stem(1);
  // Species group 2: SpeciesGroupInfo "Övrigt" is no number; Swedish Zacco.
  EXPECT_EQ(b.Spcs, 3);
  EXPECT_EQ(b.BarkType, 1);
  EXPECT_EQ(b.BarkLat, -1);
  EXPECT_EQ(b.OperatorName.str(), "") << "no operator definition has key 9";
  EXPECT_EQ(b.Driver.str(), "No driver") << "an operator measurer without names";
  EXPECT_EQ(b.Auditor.str(), "EvaLind");
  EXPECT_EQ(b.Date.str(), "2023-12-01") << "2023-13-00: month 13 is December, day 0 the first";
  EXPECT_EQ(b.StmNo2, 0) << "\"randomly selected stem\" in lower case is not the random selection";
  EXPECT_EQ(b.StmType, 1);
  EXPECT_EQ(b.RandInt, 0);
  EXPECT_EQ(b.DblBarkBH, 0);
  EXPECT_EQ(b.Omrade.str(), "");
}

TEST(HqcReaderV21, LogsOfTheRandomStem) {
  THqcOpen o;
  o.Open(Fixture("v21_four_stems.hqc"));
  const TXXLog &l1 = o.Log(0, 0), &l2 = o.Log(0, 1);
  EXPECT_EQ(l1.LogID, 1);
  EXPECT_EQ(l1.ProductName, "Timmer");
  EXPECT_EQ(l1.ProductInfo, "T1");
  EXPECT_EQ(l2.ProductName, "") << "product key 99 has no definition";
  // Four operator "Average" points, three of the machine: the machine's positions 20, 120, 220
  // are the points; the fourth point stays at 0 where no entry lies. The operator's entry at 170
  // has no point.
  EXPECT_EQ(l1.NoObsCtr, 4);
  EXPECT_EQ(l1.NoObsMch, 3);
  EXPECT_EQ(l1.NoObsAud, 0);
  EXPECT_EQ(l1.Height, (Ints{20, 120, 220, 0}));
  EXPECT_EQ(l1.MchDiam, (Ints{300, 280, 260, 0}));
  EXPECT_EQ(l1.CtrDiam, (Ints{298, 281, 259, 0}));
  EXPECT_EQ(l1.CtrDiam1, (Ints{296, 0, 0, 0}));
  EXPECT_EQ(l1.CtrDiam2, (Ints{300, 0, 0, 0}));
  EXPECT_EQ(l1.AudDiam, (Ints{0, 0, 0, 0}));
  EXPECT_EQ(l2.Height, (Ints{50, 150}));
  EXPECT_EQ(l2.MchDiam, (Ints{240, 220}));
  EXPECT_EQ(l2.CtrDiam, (Ints{238, 221}));
  // Top diameters.
  EXPECT_EQ(l1.CtrToDiam, 250);
  EXPECT_EQ(l1.CtrToDiam1, 248);
  EXPECT_EQ(l1.CtrToDiam2, 252);
  EXPECT_EQ(l1.MchToDiam, 251);
  EXPECT_EQ(l2.CtrToDiam, 187);
  EXPECT_EQ(l2.MchToDiam, 190);
  // Lengths laid end to end: machine 430 + 370, operator 432 + 368.
  EXPECT_EQ((Ints{l1.MchToLen, l1.MchButtPos, l1.MchTopPos, l2.MchToLen, l2.MchButtPos, l2.MchTopPos}),
            (Ints{430, 0, 430, 370, 430, 800}));
  EXPECT_EQ((Ints{l1.CtrToLen, l1.CtrButtPos, l1.CtrTopPos, l2.CtrToLen, l2.CtrButtPos, l2.CtrTopPos}),
            (Ints{432, 0, 432, 368, 432, 800}));
  // Volumes in dm3: 0.3125 m3 is 312.5, to the even 312; 0.25 is 250; "0,1875" is 187.5, to 188.
  // The operator's 0.5 is not read.
  EXPECT_EQ(l1.MchVol, 312.0f);
  EXPECT_EQ(l1.MchVolOrg, 312.0f);
  EXPECT_EQ(l1.MchVolUb, 250.0f);
  EXPECT_EQ(l1.CtrVol, 0.0f);
  EXPECT_EQ(l2.MchVol, 188.0f);
  EXPECT_EQ(l2.MchVolUb, 0.0f);
  // Log extension: VmfTopUb 230 and VmfStamFel 3; the rest default.
  EXPECT_EQ((Ints{l1.AudToDiamUb, l1.AudStDiamOrg, l1.AudStDiamOrgUb, l1.AudStemDefect, l1.AudStemDefectReason}),
            (Ints{230, 0, 0, 3, 0}));
  EXPECT_EQ(l2.AudStemDefect, -1);
}

// Some machines list a stem's logs from the top down. The logs are ordered butt first after
// reading, and the positions along the stem follow that order: listed either way, the butt log
// (top 251) lies from 0 to its length and the top log follows it.
TEST(HqcReaderV21, PositionsFollowTheButtToTopOrderWhicheverWayTheLogsAreListed) {
  testsupport::TempDir dir;
  std::string text = testsupport::ReadFileBytes(Fixture("v21_four_stems.hqc"));
  const std::size_t first = text.find("<Log>"), second = text.find("<Log>", first + 1);
  const std::size_t end = text.find("</Log>", second) + 6;
  ASSERT_NE(first, std::string::npos);
  const std::string butt = text.substr(first, second - first), top = text.substr(second, end - second);
  const std::string topFirst = text.substr(0, first) + top + "\n" + butt + text.substr(end);
  const auto reversed = dir.path() / "top_first.hqc";
  testsupport::WriteFileBytes(reversed, topFirst);

  for (const std::filesystem::path &file : {Fixture("v21_four_stems.hqc"), reversed}) {
    THqcOpen o;
    o.Open(file);
    ASSERT_FALSE(o.File().CorruptFile) << o.MemoErrorLog.Text();
    const TXXLog &l1 = o.Log(0, 0), &l2 = o.Log(0, 1);
    ASSERT_EQ((Ints{l1.MchToDiam, l2.MchToDiam}), (Ints{251, 190})) << file;
    // Machine 430 + 370, operator 432 + 368; the auditor measured no length.
    EXPECT_EQ((Ints{l1.MchButtPos, l1.MchTopPos, l2.MchButtPos, l2.MchTopPos}), (Ints{0, 430, 430, 800})) << file;
    EXPECT_EQ((Ints{l1.CtrButtPos, l1.CtrTopPos, l2.CtrButtPos, l2.CtrTopPos}), (Ints{0, 432, 432, 800})) << file;
    EXPECT_EQ((Ints{l1.AudButtPos, l1.AudTopPos, l2.AudButtPos, l2.AudTopPos}), (Ints{0, 0, 0, 0})) << file;
  }
}

// The bark latitude is kept in 0.00001 degree, the bark model's unit and that of a .ktr stem,
// whichever unit the document gives: the bark function's own latitude is in that unit; without
// it the first stem's coordinates give degrees. No latitude lies beyond 90 degrees, so a text of
// at most 90 in magnitude is degrees (times 100000) and a larger one is already in the unit;
// either way rounded to a whole number, a half to the even neighbour.
TEST(HqcReaderV21, TheBarkLatitudeIsInHundredThousandthsOfADegree) {
  const struct {
    bool coordinates; // the text stands in the first stem's coordinates, not in the bark function
    const char *latitude;
    Integer barkLat;
  } cases[] = {
      {false, "5600000", 5600000}, {false, "6712345.5", 6712346}, {false, "6712344.5", 6712344},
      {false, "64", 6400000},      {false, "64.1", 6410000},      {true, "58.35", 5835000},
      {true, "61.5", 6150000},     {true, "-33.5", -3350000},     {true, "90", 9000000},
      {true, "-90", -9000000},     {true, "90.5", 90},            {true, "6550000", 6550000},
  };
  for (const auto &c : cases) {
    testsupport::TempDir dir;
    THqcOpen o;
    o.Open(LatitudeVariant(dir, c.coordinates, c.latitude));
    ASSERT_FALSE(o.File().CorruptFile) << c.latitude << o.MemoErrorLog.Text();
    EXPECT_EQ(o.Stem(0).BarkType, 3) << c.latitude;
    EXPECT_EQ(o.Stem(0).BarkLat, c.barkLat) << c.latitude;
  }
}

// A pine stem of the 2004 Scots pine function gets the bark of the latitude its file gives, in
// the bark function's unit or as coordinates in degrees alike.
// Bark model, Scots pine, for dbh D (mm), height h (cm) and latitude L (whole degrees):
//   A = 0.0789 D + 72.1814 - 0.9868 L,  B = 0.0078557 - 0.0000132 D,  C = 0.0109 D + 3.5808,
//   below the break height hb = ln(A / 0.12) / B the double bark t = A e^(-B h) + C,
//   under bark = on bark - Round(t).
// D = 300, a diameter of 250 mm at h = 300:
//   B = 0.0078557 - 0.00396 = 0.0038957, C = 3.27 + 3.5808 = 6.8508,
//   e^(-B h) = e^(-1.16871) = 0.31077.
//   L = 56: A = 23.67 + 72.1814 - 55.2608 = 40.5906, hb = ln(338.26) / B = 1494.9 > 300,
//           t = 40.5906 * 0.31077 + 6.8508 = 19.465: 19 mm, under bark 231.
//   L = 67: A = 23.67 + 72.1814 - 66.1156 = 29.7358, hb = ln(247.80) / B = 1415.1 > 300,
//           t = 29.7358 * 0.31077 + 6.8508 = 16.092: 16 mm, under bark 234.
// (A latitude the model does not take as one, below 55 degrees, stands for 60: A = 36.6434,
// t = 18.238: 18 mm, under bark 232, the same at both latitudes.)
TEST(HqcReaderV21, ThePineBarkFollowsTheFilesLatitude) {
  const struct {
    bool coordinates;
    const char *latitude;
    Integer underBark;
  } cases[] = {{false, "5600000", 231}, {false, "6700000", 234}, {true, "56", 231}, {true, "67.0", 234}};
  for (const auto &c : cases) {
    testsupport::TempDir dir;
    THqcOpen o;
    o.Open(LatitudeVariant(dir, c.coordinates, c.latitude));
    ASSERT_FALSE(o.File().CorruptFile) << c.latitude << o.MemoErrorLog.Text();
    const TXXStm &pine = o.Stem(0);
    ASSERT_EQ(pine.Spcs, 1);
    EXPECT_EQ(BarkModel(300, pine.Spcs, 300, 250, BarkFunctionOfSpecies(pine.Spcs), pine.BarkLat), c.underBark)
        << c.latitude;
  }
}

TEST(HqcReaderV21, ProblemRowsSettingsAndFlags) {
  THqcOpen o;
  o.Open(Fixture("v21_four_stems.hqc"));
  // Stem 20 has no operator diameter point and only a "First" operator top diameter.
  EXPECT_EQ(o.sgSDCErrorLog.RowCount(), 4);
  EXPECT_EQ(Cells(o.sgSDCErrorLog, 1), (Row{"Inga diametermätningar på någon stock, förare (var372_t5) ",
                                            "v21_four_stems.hqc", "Site A", "2023-12-01", "20", " "}));
  EXPECT_EQ(Cells(o.sgSDCErrorLog, 2), (Row{"Alla förarens topp-diametrar är omätta (var291_t3)", "v21_four_stems.hqc",
                                            "Site A", "2023-12-01", "20", " "}));
  EXPECT_EQ(Cells(o.sgSDCErrorLog, 3), (Row{"", "", "", "", "", ""}));
  // Species group "Gran" lacks the butt-end extrapolation; stem 20 uses Swedish Zacco.
  EXPECT_FALSE(o.SppFlag);
  EXPECT_FALSE(o.ZaccoFlag);
  const auto &lines = o.MemoLog.Lines();
  auto has = [&](const std::string &l) { return std::find(lines.begin(), lines.end(), l) != lines.end(); };
  EXPECT_TRUE(has("Rot-extrapolation: spp"));
  EXPECT_TRUE(has("Rot-extrapolation saknas i filen"));
  EXPECT_TRUE(has("Trädslagsnyckel: 2"));
  EXPECT_TRUE(has("Frekvens: 20"));
  EXPECT_TRUE(has("Typ av bark-funktion: Fenwarde 2004, Scots pine"));
  EXPECT_TRUE(o.dialogs.MessageTexts().empty());
}

TEST(HqcReaderV21, EnglishHeadingsAndManualDiametersFromTheMachine) {
  THqcOpen o(false);
  o.IgnoreZeroDiam = true;
  o.Open(Fixture("v21_four_stems.hqc"));
  const auto &lines = o.MemoLog.Lines();
  EXPECT_EQ(lines.at(2), "Calibration log length");
  EXPECT_EQ(lines.at(4), "Calibration log diameter");
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Species group settings"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Sampling settings"), lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Trädslagsnamn: Tall"), lines.end()) << "the lines stay Swedish";
  // The operator's and auditor's top and point diameters become the machine's; the caliper
  // directions stay.
  const TXXLog &l1 = o.Log(0, 0);
  EXPECT_EQ(l1.CtrToDiam, 251);
  EXPECT_EQ(l1.AudToDiam, 251);
  EXPECT_EQ(l1.CtrDiam, (Ints{300, 280, 260, 0}));
  EXPECT_EQ(l1.AudDiam, (Ints{300, 280, 260, 0}));
  EXPECT_EQ(l1.CtrDiam1, (Ints{296, 0, 0, 0}));
  // Stem 20's log had no operator point: one point 20 cm short of the machine's 402 cm, with the
  // machine's top diameter 210.
  const TXXLog &p = o.Log(1, 0);
  EXPECT_EQ((Ints{p.NoObsCtr, p.NoObsMch, p.NoObsAud}), (Ints{1, 1, 1}));
  EXPECT_EQ(p.Height, (Ints{382}));
  EXPECT_EQ(p.MchDiam, (Ints{210}));
  EXPECT_EQ(p.CtrDiam, (Ints{210}));
  EXPECT_EQ(p.AudDiam, (Ints{210}));
  EXPECT_EQ(p.CtrDiam2, (Ints{0}));
}

// ---------------------------------------------------------------- 3.x

TEST(HqcReaderV3, ThreeMeasurersExtensionsAndTheVersionRules) {
  THqcOpen o;
  o.Open(Fixture("v31_three_measurers.hqc"));
  const TXXFileID &f = o.File();
  ASSERT_FALSE(f.CorruptFile) << o.MemoErrorLog.Text();
  // No machine user identity: the key, and one problem row; no application version: "-".
  EXPECT_EQ(f.Machine.str(), "MK-3");
  EXPECT_EQ(f.MachineApplVer.str(), "-");
  EXPECT_EQ(Cells(o.sgSDCErrorLog, 1), (Row{"Maskinnr (MachineUserID) saknas för alla stammar ",
                                            "v31_three_measurers.hqc", "-", "-", "-", "-"}));
  EXPECT_EQ(f.StartDate.str(), "2024-02-28") << "February 30 becomes the 28th";
  EXPECT_EQ(f.EndDate.str(), "2000-01-01") << "no EndDate";
  EXPECT_EQ(f.noStms, 2);

  const TXXStm &a = o.Stem(0);
  // The species group under Machine: SpeciesGroupInfo 7 with the name "tall" is pine.
  EXPECT_EQ(a.Spcs, 1);
  EXPECT_EQ(a.BarkType, 3);
  EXPECT_EQ(a.BarkLat, 0) << "no latitude anywhere";
  // The operator definition has neither names nor BusinessID: its user identity.
  EXPECT_EQ(a.Driver.str(), "U3");
  EXPECT_EQ(a.Auditor.str(), "Ola");
  // Extension values, 3.x: Vmf2XBarkDbh 12 after the extension beats the own 15; VmfTopplangd
  // 40, then 45 in the third node, then the own 50; TreeHeight_Aud only in the third node.
  EXPECT_EQ(a.DblBarkBH, 12);
  EXPECT_EQ(a.VMF_ToppLangd, 50);
  EXPECT_EQ(a.TreeHeight_Aud, 0);

  const TXXLog &l = o.Log(0, 0);
  EXPECT_EQ(l.ProductInfo, "M");
  EXPECT_EQ((Ints{l.NoObsCtr, l.NoObsMch, l.NoObsAud}), (Ints{3, 3, 3}));
  EXPECT_EQ(l.Height, (Ints{20, 120, 220}));
  EXPECT_EQ(l.MchDiam, (Ints{250, 240, 230}));
  EXPECT_EQ(l.CtrDiam, (Ints{249, 0, 231}));
  EXPECT_EQ(l.AudDiam, (Ints{248, 239, 229})) << "in point order, whatever the document order";
  EXPECT_EQ(l.AudDiam1, (Ints{247, 0, 0}));
  EXPECT_EQ(l.AudDiam2, (Ints{249, 0, 0}));
  EXPECT_EQ((Ints{l.AudToDiam, l.AudToDiam1, l.AudToDiam2, l.CtrToDiam, l.MchToDiam}),
            (Ints{185, 184, 186, 190, 187}));
  // The operator measurement gives no length: 3.x leaves it 0.
  EXPECT_EQ((Ints{l.CtrToLen, l.MchToLen, l.AudToLen, l.AudTopPos}), (Ints{0, 430, 428, 428}));
  // 1.0005 in single precision lies below the half: 1000; 0.1225 lies above it: 123.
  EXPECT_EQ(l.MchVol, 1000.0f);
  EXPECT_EQ(l.MchVolUb, 123.0f);
  // The node after the log's extension: VmfTopUb 88 beats 85; its VmfRotDiaPb 0 lets the own 310
  // through; its VmfStamFel 2 stands where the own extension has none.
  EXPECT_EQ((Ints{l.AudToDiamUb, l.AudStDiamOrg, l.AudStDiamOrgUb, l.AudStemDefect, l.AudStemDefectReason}),
            (Ints{88, 310, 0, 2, 4}));

  // The second stem has no machine measurement: the file's start date.
  EXPECT_EQ(o.Stem(1).Date.str(), "2024-02-28");
  EXPECT_EQ(o.Stem(1).BarkLat, 0);
  // One message for the missing latitude, for two stems of the group.
  EXPECT_EQ(o.dialogs.MessageTexts(), (std::vector<std::string>{"ScotsPine bark latitude is missing"}));
  const auto &lines = o.MemoLog.Lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "ScotsPine bark latitude is missing: v31_three_measurers.hqc"), 1);
  EXPECT_TRUE(o.SppFlag);
  EXPECT_TRUE(o.ZaccoFlag) << "every stem uses a 2004 bark function";
}

TEST(HqcReaderV3, CaliperControlsAndCalibrationGrids) {
  THqcOpen o;
  o.Open(Fixture("v31_three_measurers.hqc"));
  const TXXFileID &f = o.File();
  // Eight controls: seven are kept, the eighth is reported.
  for (int k = 0; k < 7; ++k)
    EXPECT_EQ(f.CtrlCaliperTape[static_cast<std::size_t>(k)].ControlDate, "2024-01-" + std::to_string(11 + k));
  const TCtrlCaliperTape &c = f.CtrlCaliperTape[0];
  EXPECT_EQ(c.Measurer, "Kim1");
  EXPECT_EQ(c.CaliperReferenceID, "R1");
  EXPECT_EQ(c.CaliperControlKey, "K1");
  EXPECT_EQ(c.TapeCategory, "Steel");
  EXPECT_EQ(c.TapeReferenceID, "TR1");
  // Eleven caliper pairs (reference i*10, measured i*10 + 0.5), a <Note> between the first two:
  // the first ten are kept in order.
  for (int j = 0; j < 10; ++j) {
    EXPECT_EQ(c.CaliperCtrl[static_cast<std::size_t>(j)][0], 10.0f * (j + 1)) << j;
    EXPECT_EQ(c.CaliperCtrl[static_cast<std::size_t>(j)][1], 10.0f * (j + 1) + 0.5f) << j;
  }
  EXPECT_EQ(c.TapeCtrl[1][0], 500.0f);
  EXPECT_EQ(c.TapeCtrl[1][1], 499.5f);
  EXPECT_EQ(c.TapeCtrl[2][1], 0.0f);
  EXPECT_EQ(f.CtrlCaliperTape[1].TapeID, "") << "no tape elements";
  EXPECT_EQ(f.CtrlCaliperTape[1].CaliperCtrl[0][1], 392.75f);
  const auto &lines = o.MemoLog.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Kontroll av klave 2024-01-11: 1 mätningar utöver de tio första lästes inte"),
            lines.end());
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Kontroller av klave och måttband: 1 kontroller utöver de sju första lästes inte"),
            lines.end());

  // Length calibrations: the last adjustment of each, the butt-log adjustment of the first.
  const TStringGrid &lg = o.sgLengthCalibration;
  EXPECT_EQ(lg.RowCount(), 3);
  auto first8 = [](std::vector<std::string> v) { v.resize(8); return v; };
  EXPECT_EQ(first8(lg.RowTexts(0)), (std::vector<std::string>{"CalibrationDate", "Reason", "Description", "SpeciesGroupUserID",
                                                      "Adjustment", "Position", "Butt Adjustment", "Butt Position"}));
  EXPECT_EQ(first8(lg.RowTexts(1)), (std::vector<std::string>{"2024-01-02", "Control", "First", "SE_Tall", "3", "300", "5", "50"}));
  EXPECT_EQ(first8(lg.RowTexts(2)), (std::vector<std::string>{"2024-01-03", "Other", "Second", "SE_Gran", "-3", "350", "", ""}));
  // Diameter calibration: positions 100 and 600 in columns 5 and 15; 775 has no column.
  const TStringGrid &dg = o.sgDiamCalibration;
  EXPECT_EQ(dg.Cell(4, 0), "50");
  EXPECT_EQ(dg.Cell(18, 0), "750");
  std::vector<std::string> row = dg.RowTexts(1);
  row.resize(19);
  EXPECT_EQ(row, (std::vector<std::string>{"2024-01-04", "Control", "Diam", "SE_Tall", "", "2", "", "", "", "", "", "",
                                           "", "", "", "-1", "", "", ""}));
  EXPECT_EQ(dg.ColWidth(0), 120);
}

TEST(HqcReaderV3, A2xFileAfterA3xFileLeavesTheCalibrationsAndA3xFileWithoutThemEmptiesThem) {
  THqcOpen o;
  o.Open(std::vector<std::string>{Fixture("v31_three_measurers.hqc").string(), Fixture("v21_four_stems.hqc").string()});
  EXPECT_EQ(o.sgLengthCalibration.Cell(0, 1), "2024-01-02");
  testsupport::TempDir dir;
  const auto bare = hqctest::Variant(dir, "v31_three_measurers.hqc", "<CalibrationValues>", "<NotCalibration>");
  std::string text = testsupport::ReadFileBytes(bare);
  text.replace(text.find("</CalibrationValues>"), 20, "</NotCalibration>");
  testsupport::WriteFileBytes(bare, text);
  o.Open(std::vector<std::string>{Fixture("v31_three_measurers.hqc").string(), bare.string()});
  EXPECT_FALSE(o.File(2).CorruptFile) << o.MemoErrorLog.Text();
  EXPECT_EQ(o.sgLengthCalibration.Cell(0, 1), "");
  EXPECT_EQ(o.sgDiamCalibration.Cell(5, 1), "");
  EXPECT_EQ(o.sgLengthCalibration.Cell(0, 0), "CalibrationDate");
}

TEST(HqcReaderV3, ACommentAfterTheExtensionIsTheSecondNode) {
  testsupport::TempDir dir;
  // Comment, then the third node: Vmf2XBarkDbh is found nowhere after the own extension, so the
  // own 15 stands; VmfTopplangd 45 in the third node gives way to the own 50.
  const auto p = hqctest::Variant(dir, "v31_three_measurers.hqc",
                                  "<Extension><Vmf2XBarkDbh>12</Vmf2XBarkDbh><VmfTopplangd>40</VmfTopplangd></Extension>",
                                  "<!-- checked -->");
  THqcOpen o;
  o.Open(p);
  ASSERT_FALSE(o.File().CorruptFile) << o.MemoErrorLog.Text();
  EXPECT_EQ(o.Stem(0).DblBarkBH, 15);
  EXPECT_EQ(o.Stem(0).VMF_ToppLangd, 50);
  EXPECT_EQ(o.Stem(0).TreeHeight_Aud, 0) << "the third node is not searched for it";
}

// ---------------------------------------------------------------- 2.0

TEST(HqcReaderV20, AHandWrittenDocument) {
  THqcOpen o;
  o.IgnoreZeroDiam = true;
  o.Open(Fixture("v20_two_stems.hqc"));
  const TXXFileID &f = o.File();
  ASSERT_FALSE(f.CorruptFile) << o.MemoErrorLog.Text();
  EXPECT_EQ(f.StartDate.str(), "2012-02-28") << "February 29 is read as the 28th, leap year or not";
  EXPECT_EQ(f.EndDate.str(), "2012-03-31");
  EXPECT_EQ(f.noStms, 1);
  const TXXStm &s = o.Stem(0);
  EXPECT_EQ(s.Spcs, 2) << "2.0 does not look at the name \"Tall\"";
  EXPECT_EQ(s.BarkLat, 6410000) << "the bark function's own unit";
  EXPECT_EQ(s.Driver.str(), "BIZ-1") << "the operator definition's BusinessID";
  EXPECT_EQ(s.OperatorName.str(), "Lars Ek");
  EXPECT_EQ(s.DblBarkBH, 15) << "the own extension wins in 2.x";
  EXPECT_EQ(s.Date.str(), "2012-03-01");
  const TXXLog &l = o.Log(0, 0);
  EXPECT_EQ(l.AudToDiamUb, 85) << "2.x reads the log's first extension alone";
  // The operator took no point: one point from the machine, at 15 - 20 cm, kept at the butt.
  EXPECT_EQ(l.Height, (Ints{0}));
  EXPECT_EQ(l.MchDiam, (Ints{200}));
  EXPECT_EQ(l.CtrDiam, (Ints{200}));
  EXPECT_EQ(l.CtrToDiam, 200);
  const auto &lines = o.MemoLog.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Inga förardata registrerade på denna ej avvisade stam!"), lines.end());
}

TEST(HqcReaderV20, TheScotsPineLatitudeHasNoFallbackIn20) {
  testsupport::TempDir dir;
  // Without the bark function's latitude, 2.1 takes the first stem's coordinates; 2.0 fails.
  std::string text = testsupport::ReadFileBytes(Fixture("v20_two_stems.hqc"));
  text.replace(text.find("<Latitude>6410000</Latitude>"), 28, "");
  text.replace(text.find("<Extension><Vmf2XBarkDbh>15"), 0,
               "<StemCoordinates><Latitude>6550000</Latitude><Longitude>1500000</Longitude></StemCoordinates>");
  const auto v20 = dir.path() / "v20.hqc", v21 = dir.path() / "v21.hqc";
  testsupport::WriteFileBytes(v20, text);
  text.replace(text.find("version=\"2.0\""), 13, "version=\"2.1\"");
  testsupport::WriteFileBytes(v21, text);
  THqcOpen o;
  o.Open(std::vector<std::string>{v20.string(), v21.string()});
  EXPECT_TRUE(o.File(1).CorruptFile);
  EXPECT_TRUE(o.ErrorLogHas("Fenwarde2004ScotsPine/Latitude")) << o.MemoErrorLog.Text();
  ASSERT_FALSE(o.File(2).CorruptFile) << o.MemoErrorLog.Text();
  EXPECT_EQ(o.Stem(0, 2).BarkLat, 6550000) << "beyond 90: in 0.00001 degree already";
}


TEST(HqcReaderV20, TheVersionDifferences) {
  THqcOpen o;
  testsupport::TempDir dir;
  // The 2.1 document declared 2.0: no name test (SpeciesGroupInfo 2 stays 2), and the stem
  // without operator data gets the 2.0 wording.
  const auto path = hqctest::Variant(dir, "v21_four_stems.hqc", "version=\"2.1\"", "version=\"2.0\"");
  o.Open(path);
  ASSERT_FALSE(o.File().CorruptFile) << o.MemoErrorLog.Text();
  EXPECT_EQ(o.Stem(0).Spcs, 2);
  EXPECT_EQ(o.Stem(0).DblBarkBH, 15);
  const auto &lines = o.MemoLog.Lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Inga förardata registrerade på denna ej avvisade stam!"), lines.end());
  EXPECT_EQ(o.sgLengthCalibration.Cell(0, 0), "") << "2.x files leave the calibration grids alone";
}
