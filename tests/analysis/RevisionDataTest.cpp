// Tests of the revision data grids.
#include "analysis/RevisionData.h"

#include "ViewTables.h"
#include "core/Numbers.h"

#include <gtest/gtest.h>

using namespace view_test;

namespace {

struct Grids {
  TStringGrid stm{"sgRevStm", 18, 200}, log{"sgRevLog", 14, 200}, dia{"sgRevDia", 12, 1000};
  void Fill(const TMainKtrFun &m) {
    PrepareRevisionGrids(stm, log, dia);
    FillRevisionGrids(m, stm, log, dia);
  }
};

void ExpectRow(const TStringGrid &g, int row, const std::vector<std::string> &cells) {
  for (int c = 0; c < static_cast<int>(cells.size()); ++c)
    EXPECT_EQ(g.Cell(c, row), cells[static_cast<std::size_t>(c)]) << g.Name << " row " << row << " column " << c;
}

// One stem with a butt log of 498 cm (butt end, two points, top) and a second log of 412 cm,
// one stem without logs, and one stem whose first point lies at 131 cm.
TMainKtrFun AuditorTable() {
  TXXLog butt = PointLog({125, 225}, {{300, 290}, {}, {260, 250}, 0, 0, 240});
  butt.LogID = 1;
  butt.AudStDiamOrg = 310;
  butt.AudStDiamOrgUb = 290;
  butt.AudToDiamUb = 228;
  butt.AudToLen = 498;
  butt.AudVol = 123.456f;
  butt.AudVolTB = 0;
  butt.MchVolOrgUb = 100;
  butt.AudVolTBUb = 95.5f;
  butt.AudStemDefect = -1;
  TXXLog second = PointLog({100}, {{280}, {}, {220}, 0, 0, 200});
  second.LogID = 2;
  second.AudButtPos = 498;
  second.AudToLen = 412;
  second.AudStemDefect = 0;
  TXXLog high = PointLog({131}, {{280}, {}, {230}, 0, 0, 210});
  high.LogID = 7;
  high.AudStDiamOrg = 300;
  high.AudToLen = 400;
  high.AudStemDefect = 5;

  std::vector<TXXStm> stems;
  stems.push_back(MakeStem({butt, second}));
  stems.push_back(MakeStem({}));
  stems.push_back(MakeStem({high}));
  TXXStm &s = stems[0];
  s.StmNo = 100;
  s.Spcsname = "Tall";
  s.Auditor = "Rev";
  s.TotAge = 80;
  s.AudDBH = 250;
  s.DblBarkBH = 12;
  s.VMF_ToppLangd = 150;
  s.TopLength_Aud = 140;
  s.Latitude = 59.5f;
  s.Longitude = 17.25f;
  s.TopVol_ub_Aud = 1.5f;
  s.TopVol_pb_Aud = 0.25f;
  s.StemVolSektion_ub_Aud = 2;
  s.StemVolSektion_pb_Aud = 2.125f;
  s.StemVolMachine_ub = 3;
  s.StemVolMachine_pb = 3.5f;
  s.StemVolToppRot_ub_Aud = 0.75f;
  stems[1].StmNo = 101;
  stems[2].StmNo = 102;
  stems[2].DblBarkBH = 14;
  std::vector<TXXFileID> files;
  files.push_back(MakeFile("r.ktr", std::move(stems)));
  files[0].Machine = "M7";
  // Stems outside the period are listed too.
  files[0].stm[2].Date = "2001-01-01";
  return MakeTable(std::move(files));
}

TEST(RevisionData, StemLogAndDiameterRows) {
  TMainKtrFun m = AuditorTable();
  Grids g;
  g.dia.SetCell(4, 500, "left from before");
  g.Fill(m);

  ASSERT_EQ(g.stm.RowCount(), 4);
  ExpectRow(g.stm, 0, {"Filnamn", "MachineKey", "StemKey", "Trsl", "Ålder", "DBH", "Bark_BH", "VMFTopplangd",
                       "Beräkn topplangd", "Latitude", "Longitude", "TopVol_ub", "TopVol_pb", "StemVolSektion_ub",
                       "StemVolSektion_pb", "StemVolMachine_ub", "StemVolMachine_pb", "StemVolToppRot_ub"});
  ExpectRow(g.stm, 1, {"r.ktr", "M7", "100", "Tall", "80", "250", "12", "150", "140", "59.5", "17.25", "1.5", "0.25",
                       "2", "2.125", "3", "3.5", "0.75"});
  ExpectRow(g.stm, 2, {"r.ktr", "M7", "101"});
  ExpectRow(g.stm, 3, {"r.ktr", "M7", "102"});

  // The stem without logs has no log rows.
  ASSERT_EQ(g.log.RowCount(), 4);
  EXPECT_EQ(g.log.Cell(13, 0), "Stamfel");
  ExpectRow(g.log, 1, {"r.ktr", "M7", "100", "1", "123.46", "", "100.00", "95.50", "498", "240", "228", "Tall", "Rev",
                       "Ej def"});
  ExpectRow(g.log, 2, {"r.ktr", "M7", "100", "2", "0.00", "", "0.00", "", "412", "200", "0", "Tall", "Rev",
                       "Ej sågbar"});
  ExpectRow(g.log, 3, {"r.ktr", "M7", "102", "7"});
  EXPECT_EQ(g.log.Cell(13, 3), "");

  // Butt end, points and top per log; positions along the stem by the auditor's lengths.
  ASSERT_EQ(g.dia.RowCount(), 10);
  const std::vector<std::vector<std::string>> dia = {
      {"r.ktr", "M7", "100", "1", "310", "20", "290", "50", "Butt-end", "Tall", "Rev", "Ej def"},
      {"r.ktr", "M7", "100", "1", "260", "12", "248", "125", "DBH", "Tall", "Rev", "Ej def"},
      {"r.ktr", "M7", "100", "1", "250", "", "", "225", "", "Tall", "Rev", "Ej def"},
      {"r.ktr", "M7", "100", "1", "240", "12", "228", "488", "Log_top", "Tall", "Rev", "Ej def"},
      // The second log has no butt end of the auditor's.
      {"r.ktr", "M7", "100", "2", "220", "", "", "598", "", "Tall", "Rev", "Ej sågbar"},
      {"r.ktr", "M7", "100", "2", "200", "", "", "900", "Log_top", "Tall", "Rev", "Ej sågbar"},
      {"r.ktr", "M7", "102", "7", "300", "", "", "50", "Butt-end", "", "", ""},
      // Above 130 cm: the first point is named but has no double bark.
      {"r.ktr", "M7", "102", "7", "230", "", "", "131", "DBH", "", "", ""},
      {"r.ktr", "M7", "102", "7", "210", "", "", "390", "Log_top", "", "", ""}};
  for (std::size_t i = 0; i < dia.size(); ++i) ExpectRow(g.dia, static_cast<int>(i) + 1, dia[i]);
}

TEST(RevisionData, GridsGrowToHoldEveryRow) {
  // 250 stems of one log with five points: more stems and logs than 200 rows and more
  // diameter rows (250 x 6) than 1000.
  std::vector<TXXStm> stems;
  for (int i = 0; i < 250; ++i) {
    stems.push_back(MakeStem({MakeLog({{300, 290, 280, 270, 260}, {}, {301, 291, 281, 271, 261}, 250, 0, 251})}));
    stems.back().StmNo = 1000 + i;
  }
  std::vector<TXXFileID> files;
  files.push_back(MakeFile("big.ktr", std::move(stems)));
  TMainKtrFun m = MakeTable(std::move(files));
  Grids g;
  g.Fill(m);
  EXPECT_EQ(g.stm.RowCount(), 251);
  EXPECT_EQ(g.log.RowCount(), 251);
  EXPECT_EQ(g.dia.RowCount(), 1501);
  EXPECT_EQ(g.stm.Cell(2, 250), "1249");
  EXPECT_EQ(g.log.Cell(2, 250), "1249");
  ExpectRow(g.dia, 1500, {"big.ktr", "", "1249", "0", "251", "", "", "390", "Log_top"});

  // A later, smaller table leaves nothing of the earlier rows.
  TMainKtrFun small = AuditorTable();
  g.Fill(small);
  EXPECT_EQ(g.stm.RowCount(), 4);
  EXPECT_EQ(g.dia.RowCount(), 10);
}

TEST(RevisionData, EmptyTable) {
  TMainKtrFun m = MakeTable({});
  Grids g;
  g.stm.SetCell(0, 1, "old");
  g.Fill(m);
  for (TStringGrid *grid : {&g.stm, &g.log, &g.dia}) {
    EXPECT_EQ(grid->RowCount(), 2) << grid->Name;
    EXPECT_EQ(grid->Cell(0, 1), "") << grid->Name;
    EXPECT_EQ(grid->Cell(0, 0), "Filnamn") << grid->Name;
    EXPECT_EQ(grid->ColWidth(1), 80) << grid->Name;
  }
  for (int c : {2, 8, 11}) EXPECT_EQ(g.log.ColWidth(c), 50) << c;
}

} // namespace
