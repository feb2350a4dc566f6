// The measurement records: a file holds its stems, a stem its logs. Records are values:
// copying a stem or a log copies all of its fields, arrays included.
#pragma once
#include "core/ShortText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

using Integer = std::int32_t;
using Single = float;
using Extended = long double;

// A missing value the volume's log check filled by extrapolation: the value it wrote and the one it
// replaced, so that a later check that does not ask for it gives the field back.
struct TExtrapolated {
  bool Written = false;
  Integer Value = 0, Replaced = 0;

  bool operator==(const TExtrapolated &) const = default;
};

// One log, fields in the order of the record. Mch = machine (M1), Ctr = operator (M2),
// Aud = auditor (M3).
struct TXXLog {
  Integer NoObsCtr = 0;
  Integer NoObsAud = 0;
  Integer NoObsMch = 0;
  Integer LogID = 0;
  std::vector<Integer> CtrDiam;
  std::vector<Integer> MchDiam;
  std::vector<Integer> AudDiam;
  std::vector<Integer> CtrDiam1, CtrDiam2;
  std::vector<Integer> AudDiam1, AudDiam2;
  std::vector<Integer> Height;
  Integer CtrToDiam = 0, MchToDiam = 0, AudToDiam = 0;
  Integer CtrToDiam1 = 0, CtrToDiam2 = 0;
  Integer AudToDiam1 = 0, AudToDiam2 = 0;
  Integer AudToDiamUb = 0;
  Integer CtrToLen = 0, MchToLen = 0, AudToLen = 0;
  Single CtrVol = 0, MchVol = 0, MchVolOrg = 0, AudVol = 0;
  Single CtrVolUb = 0, MchVolUb = 0, MchVolOrgUb = 0, AudVolUb = 0;
  Single CtrVolTB = 0, MchVolTB = 0, AudVolTB = 0;
  Single CtrVolTBUb = 0, MchVolTBUb = 0, AudVolTBUb = 0;
  Integer CtrStDiam = 0, MchStDiam = 0, AudStDiam = 0;
  Integer AudStDiamOrg = 0;
  Integer CtrSpp50Diam = 0, MchSpp50Diam = 0, AudSpp50Diam = 0;
  Integer CtrStDiamUb = 0, MchStDiamUb = 0, AudStDiamUb = 0;
  Integer AudStDiamOrgUb = 0;
  Integer CtrButtPos = 0, CtrTopPos = 0, MchButtPos = 0, MchTopPos = 0, AudButtPos = 0, AudTopPos = 0;
  std::string ProductName, ProductInfo;
  Integer AudStemDefect = 0, AudStemDefectReason = 0;
  bool LogError = false;
  ShortText<80> LogErrorTxt;
  bool LogExcl = false;
  ShortText<80> LogExclTxt;
  TExtrapolated CtrToDiamExtrapolated; // CtrToDiam filled for one volume check

  bool operator==(const TXXLog &) const = default;
};

// A control-stem setting of the machine.
struct TXXCtrlStmSetting {
  Integer Freq = 0;
  std::string FreqCat;
  Integer MinDBH = 0;
  Integer MinL = 0;
  Integer LogNotification = 0;
  std::string StartTime, EndTime, SettingTime;
  std::string SpscGrpUserID;

  bool operator==(const TXXCtrlStmSetting &) const = default;
};

// One control of a caliper and a measuring tape: up to ten (reference, measured) pairs each.
struct TCtrlCaliperTape {
  std::string ControlDate, Measurer, CaliperApplication, CaliperID, CaliperReferenceID, CaliperControlKey,
      TapeCategory, TapeID, TapeReferenceID;
  std::array<std::array<Single, 2>, 10> CaliperCtrl{};
  std::array<std::array<Single, 2>, 10> TapeCtrl{};
};

// One stem, fields in the order of the record.
struct TXXStm {
  std::int64_t StmNo = 0, StmNo1 = 0, StmNo2 = 0, StmNo3 = 0;
  std::string SpcsGrpUserID;
  Integer Spcs = 0;
  ShortText<80> Spcsname;
  ShortText<80> OperatorName, OperatorID;
  Integer MchDBH = 0, CtrDBH = 0, AudDBH = 0;
  Integer DblBarkBH = 0;
  Integer VMF_ToppLangd = 0;
  Integer noLogs = 0;
  std::vector<TXXLog> Log;
  Integer StmType = 0;
  ShortText<80> RejectReason;
  ShortText<80> Date;
  ShortText<80> DateOriginal, DateFull, DateMeasure, DateHarvest;
  Integer RandInt = 0;
  Integer BarkType = 0;
  Integer BarkLat = 0;
  ShortText<80> SppType;
  Integer noObsCtr = 0;
  bool ObsCtr_Zero = false, ObsAud_Zero = false;
  Integer noObsMch = 0, noObsAud = 0;
  Single Latitude = 0, Longitude = 0;
  Integer TotAge = 0;
  Integer TreeHeight_Aud = 0, TopLength_Aud = 0;
  Single TopVol_ub_Aud = 0, TopVol_pb_Aud = 0;
  Single StemVolSektion_ub_Aud = 0, StemVolSektion_pb_Aud = 0;
  Single StemVolMachine_ub = 0, StemVolMachine_pb = 0;
  Single StemVolToppRot_ub_Aud = 0;
  ShortText<80> Omrade;
  ShortText<80> Driver;
  ShortText<80> Auditor;
  ShortText<80> Site;
  ShortText<80> CtrctNr;
  ShortText<80> Org;
  bool HarvMeas = false;
  TXXCtrlStmSetting CtrlStmSetting;
  bool DuplicateStem = false;
  std::vector<Integer> stemDiam, stemDiamFirst, stemDiamSecond, stemDiamPos;
  TExtrapolated CtrDBHExtrapolated; // CtrDBH set from the butt log for one volume check

  bool operator==(const TXXStm &) const = default;
};

// The logs of a stem that count: the first noLogs, never more than the stem holds.
inline int LogCount(const TXXStm &s) { return std::clamp(s.noLogs, 0, static_cast<int>(s.Log.size())); }

// One read file.
struct TXXFileID {
  WholeText FileName; // the full path, never cut: only displays shorten it
  ShortText<10> FileExt;
  ShortText<20> Gpx, SdcGpx;
  ShortText<80> sppName, sppId, sppType;
  ShortText<80> Caliper;
  ShortText<80> CaliperApplVer;
  ShortText<80> MachineApplVer;
  ShortText<80> StartDate, EndDate;
  ShortText<80> Machine;
  ShortText<80> Org;
  std::vector<TXXStm> stm;
  Integer noStms = 0;
  ShortText<80> CaliperAppl, MachineAppl;
  ShortText<80> Descript;
  std::vector<TXXCtrlStmSetting> CtrlStmSetting;
  std::array<TCtrlCaliperTape, 7> CtrlCaliperTape{};
  bool CorruptFile = false;
};

// Index of the last element of a dynamic array (-1 when empty), as the loops 1..High use it.
template <class T> inline int High(const std::vector<T> &v) { return static_cast<int>(v.size()) - 1; }

// Element i of a point array, or 0 when the array is too short: a missing point is a missing value.
inline Integer PointAt(const std::vector<Integer> &a, int i) {
  return (i >= 0 && static_cast<std::size_t>(i) < a.size()) ? a[static_cast<std::size_t>(i)] : 0;
}
