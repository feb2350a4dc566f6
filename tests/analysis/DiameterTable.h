// A hand-made table of two stems for the diameter views; its expected cells are worked out by
// hand in the tests that use it.
//
// File a.ktr (spp id S1, type T1).
// Stem A: StmNo 7 (70, 0, 3), species 1, random, DBH M1 251 / M2 250 / M3 249, bark type 4,
//   latitude 64, harvester-measured.
//   Log A0 (id 11, 400 cm): points at 130 and 230 cm, M2 250 240, M1 252 243, no auditor;
//     caliper readings of the first point 252/248; top M2 214, M1 220, readings 216/212.
//   Log A1 (id 12, 350 cm): points at 50 and 150 cm, M2 200 205, M1 200 205; top M2 180, M1 181.
// Stem B: StmNo 8 (80, 81, 0), species 1, operator-selected.
//   Log B0 (id 21, 300 cm), marked with the error "Short log": point at 100 cm, M2 300, M1 305;
//     top M2 280, M1 0.
//   Log B1 (id 22, 200 cm): point at 20 cm without an operator value, M1 150; no top values.
#pragma once
#include "ResultsFixture.h"

namespace results_test {

inline TMainKtrFun DiameterTable() {
  LogData a0;
  a0.ctr = {250, 240};
  a0.mch = {252, 243};
  a0.ctrTo = 214;
  a0.mchTo = 220;
  TXXLog logA0 = MakeLog(a0);
  logA0.LogID = 11;
  logA0.Height = {130, 230};
  logA0.CtrDiam1 = {252, 0};
  logA0.CtrDiam2 = {248, 0};
  logA0.CtrToDiam1 = 216;
  logA0.CtrToDiam2 = 212;
  logA0.AudStDiamOrg = 262;
  logA0.AudStDiamOrgUb = 250;

  LogData a1;
  a1.ctr = {200, 205};
  a1.mch = {200, 205};
  a1.ctrTo = 180;
  a1.mchTo = 181;
  a1.ctrLen = 350;
  TXXLog logA1 = MakeLog(a1);
  logA1.LogID = 12;
  logA1.Height = {50, 150};

  TXXStm stemA = MakeStem({logA0, logA1}, 1, 2);
  stemA.StmNo = 7;
  stemA.StmNo1 = 70;
  stemA.StmNo3 = 3;
  stemA.MchDBH = 251;
  stemA.CtrDBH = 250;
  stemA.AudDBH = 249;
  stemA.DblBarkBH = 14;
  stemA.BarkType = 4;
  stemA.BarkLat = 64;
  stemA.HarvMeas = true;
  stemA.Latitude = 63.5f;
  stemA.Longitude = 17.25f;
  stemA.Spcsname = "Tall";
  stemA.TotAge = 85;
  stemA.Auditor = "Rev";
  stemA.CtrctNr = "VO1";
  stemA.Omrade = "Norr";
  stemA.TreeHeight_Aud = 2150;

  LogData b0;
  b0.ctr = {300};
  b0.mch = {305};
  b0.ctrTo = 280;
  b0.ctrLen = 300;
  TXXLog logB0 = MakeLog(b0);
  logB0.LogID = 21;
  logB0.Height = {100};
  logB0.LogError = true;
  logB0.LogErrorTxt = "Short log";
  logB0.LogExclTxt = "Excl";

  LogData b1;
  b1.ctr = {0};
  b1.mch = {150};
  b1.ctrLen = 200;
  TXXLog logB1 = MakeLog(b1);
  logB1.LogID = 22;
  logB1.Height = {20};

  TXXStm stemB = MakeStem({logB0, logB1}, 1, 1);
  stemB.StmNo = 8;
  stemB.StmNo1 = 80;
  stemB.StmNo2 = 81;

  TXXFileID file = MakeFile("a.ktr", {stemA, stemB});
  file.sppId = "S1";
  file.sppType = "T1";
  std::vector<TXXFileID> files;
  files.push_back(std::move(file));
  return MakeTable(std::move(files));
}

// Settings of the diameter tests: best-fit limit 2, band +/-1 (-1.5 .. 1.5), total limit 5.
inline void DiameterSettings(TResultsContext &ctx) {
  ctx.OutlierIntText = "2";
  ctx.DevText = "1";
  ctx.OutlierTot = 5;
}

} // namespace results_test
