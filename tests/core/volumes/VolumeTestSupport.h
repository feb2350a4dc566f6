// Small builders and an independent frustum oracle for the volume tests.
#pragma once
#include "core/BarkModelsAndVolumes.h"

#include <initializer_list>
#include <utility>
#include <vector>

namespace voltest {

constexpr Integer kLat60 = 6000000;

using SectionFn = Single (*)(const Integer &, const Single &, Single &, const Single &, const Integer &,
                             const Integer &, TXXLog &, Integer, bool, bool);
using TopRootFn = Single (*)(const Integer &, const Single &, Single &, Single &, const Integer &, const Integer &,
                             TXXLog &, Integer, bool, bool);

// One measurer: its two routines and the log fields they write.
struct Measurer {
  const char *Name;
  SectionFn Section;
  TopRootFn TopRoot;
  Integer TXXLog::*StDiam;
  Integer TXXLog::*Spp50Diam;
};

inline const Measurer kMeasurers[] = {
    {"M2", CalcSectionVolumeM2, CalcTopRootVolumeM2, &TXXLog::CtrStDiam, &TXXLog::CtrSpp50Diam},
    {"M3", CalcSectionVolumeM3, CalcTopRootVolumeM3, &TXXLog::AudStDiam, &TXXLog::AudSpp50Diam},
    {"M1", CalcSectionVolumeM1, CalcTopRootVolumeM1, &TXXLog::MchStDiam, &TXXLog::MchSpp50Diam},
};

// A log whose three measurers share the points, the top diameter and the length.
inline TXXLog SharedLog(std::vector<Integer> heights, std::vector<Integer> diams, Integer top, Integer length) {
  TXXLog l;
  l.NoObsCtr = static_cast<Integer>(heights.size());
  l.Height = std::move(heights);
  l.CtrDiam = diams;
  l.AudDiam = diams;
  l.MchDiam = std::move(diams);
  l.CtrToDiam = l.AudToDiam = l.MchToDiam = top;
  l.CtrToLen = l.AudToLen = l.MchToLen = length;
  return l;
}

// Frustum volume (dm3) between diameters da, db (mm) over L dm, pi as 3.14159.
inline Extended Frustum(Extended da, Extended db, Extended L) {
  const Extended ra = da / 200, rb = db / 200;
  return 3.14159L / 3 * L * (ra * ra + ra * rb + rb * rb);
}

struct Section {
  Section(Extended da, Extended db, Extended l) : Da(da), Db(db), L(l) {}
  Extended Da, Db, L;
};

// The volume as a running Single total, one section after the other.
inline Single SingleSum(std::initializer_list<Section> sections) {
  Single v = 0;
  for (const Section &s : sections)
    v = static_cast<Single>(static_cast<Extended>(v) + Frustum(s.Da, s.Db, s.L));
  return v;
}

// Top-root volume by its formula, alpha given.
inline Single TopRoot(Single alpha, Integer dr, Integer dt, Integer length) {
  const Extended a = alpha, rr = dr / 100.0L, rt = dt / 100.0L;
  return static_cast<Single>((a * rr * rr + (1 - a) * rt * rt) * (length * 0.7853975L / 10));
}

} // namespace voltest
