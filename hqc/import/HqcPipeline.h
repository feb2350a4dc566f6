// The reader pipeline over the typed document classes of one schema version: the file header,
// the caliper-and-tape controls, the stem loop with its per-stem and per-log steps, the settings
// logs and (3.x) the calibration grids. Written once; the version policy V says where the
// versions differ. Internal to the HQC import: HqcReader.cpp instantiates it per version.
#pragma once
#include "hqc/import/HqcConvert.h"
#include "hqc/import/HqcReader.h"
#include "hqc/model/XmlBinding.h"

#include "core/LogOrdering.h"
#include "core/Selection.h"
#include "core/TextCodec.h"
#include "reports/GridTextFiles.h"
#include "ui/DialogService.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace hqcread {

using xmlbind::IXMLNode;
using xmlbind::Ref;

// A line of 56 asterisks that separates blocks in the memo log: it closes the stem block after the
// stem loop and opens each species group and sampling settings block.
inline const std::string kStars(56, '*');

// ---- Node look-ups that never create what the document lacks.

// The first child element of the name, or nothing.
inline Ref<IXMLNode> Child(const Ref<IXMLNode> &n, const char *name) {
  // A null parent gives a null child, so chained look-ups such as Child(Child(stem, "A"), "B")
  // need no checks in between.
  if (!n) return nullptr;
  return n->ChildNodes()->FindNode(name);
}
inline bool Has(const Ref<IXMLNode> &n, const char *name) { return static_cast<bool>(Child(n, name)); }
// The text of the first child element of the name; empty when there is none.
inline std::string ChildText(const Ref<IXMLNode> &n, const char *name) {
  Ref<IXMLNode> c = Child(n, name);
  return c ? c->Text() : std::string();
}
// A null node and an absent attribute both give "", so callers cannot tell an empty attribute from
// a missing one.
inline std::string Attr(const Ref<IXMLNode> &n, const char *name) {
  if (!n) return {};
  return n->GetAttribute(name).value_or(std::string());
}
// A member the document classes read unsigned (`value`, of the child `tag` or the attribute
// `name`) as a 32-bit integer, checked against the text the classes read it from: they keep only
// the number's low 32 bits, and the message quotes the number as the file has it.
inline Integer CheckedChild(const Ref<IXMLNode> &n, std::uint32_t value, const char *tag) {
  // The node is dereferenced, so `n` must not be null; callers pass nodes whose typed accessor has
  // already produced `value`.
  return HqcCheckedInteger(value, n->GetChildText(tag), tag);
}
inline Integer CheckedAttr(const Ref<IXMLNode> &n, std::uint32_t value, const char *name) {
  return HqcCheckedInteger(value, n->GetAttrText(name), name);
}
// The text of a member, whether the version types it as text or as an element with attributes.
inline std::string TextOf(const std::string &s) { return s; }
// A null reference reads as "", the same as the plain-text overload gives for an empty string.
template <class T> std::string TextOf(const Ref<T> &r) { return r ? r->Text() : std::string(); }

// One row of the SDC problem grid: written into the last row, which then stays empty below it.
inline void AppendSdcRow(TStringGrid &grid, const std::vector<std::string> &cells) {
  // The grid always keeps an empty last row: with RowCount 3 the cells go into row 2, and RowCount
  // becomes 4, so row 3 is free for the next append.
  const int row = grid.RowCount() - 1;
  for (std::size_t c = 0; c < cells.size(); ++c) grid.SetCell(static_cast<int>(c), row, cells[c]);
  grid.SetRowCount(grid.RowCount() + 1);
}

// Measurement categories of a LogMeasurement: the measurer whose fields a value fills.
enum class TMeasurer { None, Operator, Machine, Auditor };
// The match is exact and case-sensitive; any other text, including the "" of a missing attribute,
// gives None, which later look-ups skip.
inline TMeasurer MeasurerOf(const std::string &category) {
  if (category == "Operator") return TMeasurer::Operator;
  if (category == "Machine") return TMeasurer::Machine;
  if (category == "Auditor") return TMeasurer::Auditor;
  return TMeasurer::None;
}
// Caliper directions of a diameter entry: the mean and the two directions.
enum class TDirection { None, Average, First, Second };
// As with MeasurerOf, an unknown or missing category gives None, and TopField and PointArray
// return no field for it.
inline TDirection DirectionOf(const std::string &category) {
  if (category == "Average") return TDirection::Average;
  if (category == "First") return TDirection::First;
  if (category == "Second") return TDirection::Second;
  return TDirection::None;
}

// Runs one step; a failure is passed on with the step's place in the document in front of it.
template <class F> void Within(const std::string &where, F &&step) {
  // Only std::exception descendants are caught and rewrapped; the original exception type is
  // replaced by EHqcReadError, and the message keeps the original text after the place.
  try {
    step();
  } catch (const std::exception &e) {
    throw EHqcReadError(where + ": " + e.what());
  }
}

// V supplies the typed Root and compile-time flags (CalibrationGrids, SpeciesNameTest,
// LatitudeFallback, SpeciesUnderMachine, OwnExtensionWeak, OperatorLengthOptional,
// LogFollowingNode) plus NoOperatorDataLine; every result goes into the record
// M.FileIDs[M.CurFileNo], the grids and the memo log of the context.
template <class V> class THqcPipeline {
public:
  using Root = typename V::Root;

  // The members are declared in the order ctx_, M_, root_, fileName_, so M_ is bound before File()
  // is called for fileName_; File() uses at(), so a CurFileNo outside FileIDs throws here.
  THqcPipeline(THqcContext &ctx, const Ref<Root> &root)
      : ctx_(ctx), M_(ctx.M), root_(root), fileName_(FileNameWithoutFolder(File().FileName.str())) {}

  void Run() {
    // 1. The headings are in the language the window shows: a switch is stored only later.
    swedish_ = ctx_.SwedishLanguage;
    // Set before any check, so even a document that returns early is marked as an HQC file.
    File().FileExt = "HQC";
    auto machines = root_->Machine();
    // Only the first Machine element is read; any further ones are ignored.
    if (machines->Count() == 0) throw EHqcReadError("the document has no Machine element");
    machine_ = machines->Items(0);
    // 4. Without control values there is nothing to read.
    if (!Has(machine_, "ControlValues")) return;
    // Past this point cv_ is known to exist, which every later step dereferences without checking.
    cv_ = machine_->ControlValues();
    // The header must come before the stems: it sets StartDate, which ReadNames uses as each
    // stem's default date.
    Within("file header", [&] { ReadHeader(); });
    Within("root Extension", [&] { ReadCaliperControls(); });

    auto stems = cv_->Stem();
    const int count = stems->Count();
    for (int s = 0; s < count; ++s) {
      auto stem = stems->Items(s);
      // The place reads "Stem 2 of 5" for the second stem element, counting every stem, admitted
      // or not.
      Within("Stem " + std::to_string(s + 1) + " of " + std::to_string(count), [&] { ReadStem(stem); });
    }
    ctx_.MemoLog.Add(kStars);
    ctx_.MemoLog.Add("");
    // counter_ starts at -1 and rises by one per admitted stem, so three admitted stems give
    // counter_ 2 and noStms 3; this overwrites whatever ReadStem's increments left.
    File().noStms = counter_ + 1;
    SortStemLogs(M_);

    // After the stem loop because WriteSettings reads the BarkType of every admitted stem to clear
    // ZaccoFlag.
    Within("settings", [&] { WriteSettings(); });
    // if constexpr drops the call entirely for versions without calibration grids.
    if constexpr (V::CalibrationGrids) Within("CalibrationValues", [&] { WriteCalibrationGrids(); });
  }

private:
  // Throws std::out_of_range when CurFileNo is not an index of FileIDs.
  TXXFileID &File() { return M_.FileIDs.at(M_.CurFileNo); }

  // ---------------------------------------------------------------- file header

  void ReadHeader() {
    TXXFileID &F = File();
    const std::string userId = TextOf(machine_->MachineUserID());
    // Column 1 of the file's own row in the file grid shows the user ID, blank when the file has
    // none.
    ctx_.grdKtrFile.SetCell(1, M_.CurFileNo, userId);
    // Without a user ID the machine key stands in as the machine name.
    F.Machine = userId.empty() ? machine_->MachineKey() : userId;
    if (userId.empty())
      AppendSdcRow(ctx_.sgSDCErrorLog, {"Maskinnr (MachineUserID) saknas för alla stammar ", fileName_, "-", "-", "-", "-"});
    const std::string applVer = machine_->MachineApplicationVersion();
    // "-" stands for an empty application version, so the field is never blank.
    F.MachineApplVer = applVer.empty() ? std::string("-") : applVer;

    auto stems = cv_->Stem();
    if (stems->Count() > 0) {
      auto first = stems->Items(0);
      if (Has(first, "ControlMeasurementDefinition")) {
        // Caliper ID and application come only from the first ControlMeasurementDefinition of the
        // first stem, whatever the later stems declare.
        auto cmd = first->ControlMeasurementDefinition()->Items(0);
        F.Caliper = cmd->CaliperID();
        F.CaliperApplVer = cmd->CaliperApplication();
      }
    }
    auto objects = cv_->ObjectDefinition();
    // Later code (ReadNames) takes Items(0) of ObjectDefinition without checking, relying on this
    // throw.
    if (objects->Count() == 0) throw EHqcReadError("ControlValues has no ObjectDefinition");
    auto object = objects->Items(0);
    Within("ObjectDefinition/StartDate", [&] { F.StartDate = HqcDateToDateStr(object->StartDate()); });
    Within("ObjectDefinition/EndDate", [&] {
      // A missing EndDate is read as the fixed date "2000-01-01" rather than left empty.
      F.EndDate = HqcDateToDateStr(Has(object, "EndDate") ? object->EndDate() : std::string("2000-01-01"));
    });

    // The file's block in the log starts with its name: the log holds every file of an opening.
    ctx_.MemoLog.Add(File().FileName.str());
    // The calibration headings follow swedish_, while later lines in the log use fixed Swedish or
    // English text.
    ctx_.MemoLog.Add(kStars);
    ctx_.MemoLog.Add(swedish_ ? "Kalibrerings-logg längd" : "Calibration log length");
    ctx_.MemoLog.Add("");
    ctx_.MemoLog.Add(swedish_ ? "Kalibrerings-logg diameter" : "Calibration log diameter");
  }

  // ---------------------------------------------------------------- caliper-and-tape controls

  // Fills ten (reference, measured) pairs from the children of the name, in document order.
  // Pairs past the tenth are reported, not read.
  int ReadPairs(const Ref<IXMLNode> &control, const char *name, const char *referenceAttr,
                std::array<std::array<Single, 2>, 10> &pairs) {
    // Comments, text and elements of other names are skipped, so the count of j follows only the
    // matching elements.
    auto children = control->ChildNodes();
    int j = 0, extra = 0;
    for (int i = 0; i < children->Count(); ++i) {
      auto c = children->Nodes(i);
      if (c->NodeType() != xmlbind::TNodeType::Element || c->NodeName() != name) continue;
      // Past ten the element is only counted; neither its text nor its attribute is read, so it
      // cannot fail.
      if (j >= 10) { ++extra; continue; }
      const std::string where = std::string(name) + " " + std::to_string(j + 1);
      Within(where, [&] {
        // Index 1 holds the measured value from the element text, index 0 the reference from the
        // attribute; a failing conversion is reported as, for example, "CaliperControlDiameter 3:
        // ...".
        pairs[static_cast<std::size_t>(j)][1] = static_cast<Single>(StrToFloat(c->Text()));
        const auto reference = c->GetAttribute(referenceAttr);
        if (!reference) throw EConvertError(std::string("the attribute ") + referenceAttr + " is missing");
        pairs[static_cast<std::size_t>(j)][0] = static_cast<Single>(StrToFloat(*reference));
      });
      // Pairs after the last matching child keep whatever the array held before the call.
      ++j;
    }
    return extra;
  }

  void ReadCaliperControls() {
    Ref<IXMLNode> ext = Child(root_, "Extension");
    // Has on a null extension is false, so a root without Extension returns here too.
    if (!Has(ext, "CaliperControl")) return;
    auto children = ext->ChildNodes();
    std::size_t k = 0;
    int extraControls = 0;
    for (int i = 0; i < children->Count(); ++i) {
      auto c = children->Nodes(i);
      // Only the maker's controls are controls; anything else under the root extension is not.
      if (c->NodeType() != xmlbind::TNodeType::Element || c->NodeName() != "CaliperControl") continue;
      // Controls past the record's capacity are only counted and reported once after the loop.
      if (k >= File().CtrlCaliperTape.size()) { ++extraControls; continue; }
      TCtrlCaliperTape &t = File().CtrlCaliperTape[k];
      Within("CaliperControl " + std::to_string(k + 1), [&] {
        // A required child must be present and have a node value; either lack throws, naming the
        // child.
        auto required = [&](const char *name) {
          Ref<IXMLNode> e = Child(c, name);
          if (!e) throw EConvertError(std::string(name) + " is missing");
          auto v = e->NodeValue();
          if (!v) throw EConvertError(std::string(name) + " has no value");
          return *v;
        };
        // An absent optional child leaves the field as it was; a present child without a value
        // still throws.
        auto optional = [&](const char *name, std::string &field) {
          if (Ref<IXMLNode> e = Child(c, name)) {
            auto v = e->NodeValue();
            if (!v) throw EConvertError(std::string(name) + " has no value");
            field = *v;
          }
        };
        t.ControlDate = required("CaliperControlDate");
        Ref<IXMLNode> measurer = Child(c, "Measurer");
        // Only the measurer's first name is kept, and it is required even though the controls'
        // last names are not read.
        if (!measurer) throw EConvertError("Measurer is missing");
        {
          Ref<IXMLNode> first = Child(measurer, "FirstName");
          auto v = first ? first->NodeValue() : std::nullopt;
          if (!v) throw EConvertError("Measurer/FirstName has no value");
          t.Measurer = *v;
        }
        t.CaliperApplication = required("CaliperApplication");
        t.CaliperID = required("CaliperID");
        t.CaliperReferenceID = required("CaliperReferenceID");
        t.CaliperControlKey = required("CaliperControlKey");
        optional("MeasuringTapeCategory", t.TapeCategory);
        optional("MeasuringTapeID", t.TapeID);
        optional("MeasuringTapeReferenceID", t.TapeReferenceID);
        const int caliperExtra = ReadPairs(c, "CaliperControlDiameter", "controlReferenceDiameter", t.CaliperCtrl);
        const int tapeExtra = ReadPairs(c, "MeasuringTapeControlLength", "controlReferenceLength", t.TapeCtrl);
        // These messages are always Swedish, whatever the window's language.
        if (caliperExtra > 0)
          ctx_.MemoLog.Add("Kontroll av klave " + t.ControlDate + ": " + std::to_string(caliperExtra) +
                           " mätningar utöver de tio första lästes inte");
        if (tapeExtra > 0)
          ctx_.MemoLog.Add("Kontroll av måttband " + t.ControlDate + ": " + std::to_string(tapeExtra) +
                           " mätningar utöver de tio första lästes inte");
      });
      ++k;
    }
    if (extraControls > 0)
      ctx_.MemoLog.Add("Kontroller av klave och måttband: " + std::to_string(extraControls) +
                       " kontroller utöver de sju första lästes inte");
  }

  // ---------------------------------------------------------------- stem loop

  template <class Stem> void ReadStem(const Stem &stem) {
    // Pre-scan: operator measurements that carry a diameter or a length.
    bool hasOperatorData = false, incomplete = false;
    // A stem without SingleTreeProcessedStem has no operator data and is never admitted.
    if (Has(stem, "SingleTreeProcessedStem")) {
      auto logs = stem->SingleTreeProcessedStem()->Log();
      for (int i = 0; i < logs->Count(); ++i) {
        auto ms = logs->Items(i)->LogMeasurement();
        for (int j = 0; j < ms->Count(); ++j) {
          auto m = ms->Items(j);
          if (Attr(m, "logMeasurementCategory") != "Operator") continue;
          hasOperatorData = true;
          // One operator measurement with neither a diameter nor a non-empty length spoils the
          // whole stem: with two operator measurements, one with a diameter and one with neither,
          // the stem is rejected.
          if (!Has(m, "LogDiameter") && (!Has(m, "LogLength") || ChildText(m, "LogLength").empty())) incomplete = true;
        }
      }
    }
    if (incomplete) hasOperatorData = false;

    // Admission.
    const std::string reason = ChildText(Child(stem, "ControlStemInfo"), "RandomControlStemRejectedReason");
    if (reason != "Not rejected" || !hasOperatorData) {
      ctx_.MemoLog.Add("StemNumber " + IntToStr(stem->StemNumber()));
      ctx_.MemoLog.Add("HarvestDate " + ChildText(stem, "HarvestDate"));
      ctx_.MemoLog.Add(reason != "Not rejected" ? reason : std::string(V::NoOperatorDataLine));
      return;
    }
    // counter_ is the index of the stem being read: the first admitted stem gets 0, stm is resized
    // to 1, and S refers to stm[0].
    ++counter_;
    ++File().noStms;
    File().stm.resize(static_cast<std::size_t>(counter_) + 1);
    TXXStm &S = File().stm[static_cast<std::size_t>(counter_)];

    // The order matters: ReadNames fills site, date and operator and ReadIdentity fills StmNo and
    // noLogs, all of which ReadLogs and its SDC rows use.
    ReadSpecies(stem, S);
    ReadNames(stem, S);
    ReadStemExtension(stem, S);
    ReadIdentity(stem, S);
    ReadLogs(stem, S);
  }

  // Species and bark function from the stem's species group definition.
  template <class Stem> void ReadSpecies(const Stem &stem, TXXStm &S) {
    const std::uint32_t key = stem->SpeciesGroupKey();
    // The key itself is the species until a definition with the same key supplies something else.
    S.Spcs = CheckedChild(stem, key, "SpeciesGroupKey");
    auto defs = SpeciesGroupDefinitions();
    for (int i = 0; i < defs->Count(); ++i) {
      auto d = defs->Items(i);
      // Every definition with the key is applied in turn, so the last matching one decides.
      if (d->SpeciesGroupKey() != key) continue;
      const std::string name = d->SpeciesGroupName();
      S.Spcsname = name;
      const std::string info = TextOf(d->SpeciesGroupInfo());
      if (IsWholeNumber(info)) {
        // A numeric info gives the species; with SpeciesNameTest the names "tall" and "gran" in
        // any case then force 1 and 2.
        S.Spcs = StrToInt(info);
        if constexpr (V::SpeciesNameTest) {
          const std::string lower = LowerCase(name);
          if (lower == "tall") S.Spcs = 1;
          else if (lower == "gran") S.Spcs = 2;
        }
      } else {
        // Any info that is not a whole number, including an empty one, gives species 3.
        S.Spcs = 3;
      }
      Ref<IXMLNode> bark = Child(d, "BarkFunction");
      const std::string category = Attr(bark, "barkFunctionCategory");
      // A bark category other than the four named leaves BarkType and BarkLat as they were.
      if (category == "Swedish Zacco") { S.BarkType = 1; S.BarkLat = -1; }
      else if (category == "German") { S.BarkType = 2; S.BarkLat = -1; }
      else if (category == "Fenwarde 2004, Norway spruce") { S.BarkType = 4; S.BarkLat = -1; }
      else if (category == "Fenwarde 2004, Scots pine") {
        S.BarkType = 3;
        ReadScotsPineLatitude(bark, S);
      }
    }
  }

  static bool IsWholeNumber(const std::string &t) {
    // An optional sign followed by at least one digit: "+" alone, "" and " 12" are all rejected.
    std::size_t i = (!t.empty() && (t[0] == '+' || t[0] == '-')) ? 1 : 0;
    if (i >= t.size()) return false;
    for (; i < t.size(); ++i)
      if (t[i] < '0' || t[i] > '9') return false;
    return true;
  }

  // The stem's bark latitude in 0.00001 degree, the unit of the bark model and of a .ktr stem.
  // The bark function gives that unit; stem coordinates give degrees. No latitude is beyond 90
  // degrees, so a value of at most 90 in magnitude is degrees, and anything larger is already in
  // the bark model's unit.
  static Integer BarkLatitude(Extended value) {
    // 59.5 degrees gives 5950000; a value of 5950000 is already in the unit and is rounded as it
    // stands; the sign is kept either way.
    return HqcRoundToInteger(std::fabs(value) <= 90 ? value * 100000 : value, "the Scots pine latitude");
  }

  void ReadScotsPineLatitude(const Ref<IXMLNode> &bark, TXXStm &S) {
    Ref<IXMLNode> pine = Child(bark, "Fenwarde2004ScotsPine");
    std::string text;
    bool fromCoordinates = false;
    // With the fallback, a missing pine latitude is taken from the StemCoordinates of the first
    // stem in ControlValues, not of the stem being read.
    if constexpr (V::LatitudeFallback) {
      if (Has(pine, "Latitude")) {
        text = ChildText(pine, "Latitude");
      } else {
        auto stems = cv_->Stem();
        Ref<IXMLNode> first = stems->Count() > 0 ? Ref<IXMLNode>(stems->Items(0)) : Ref<IXMLNode>();
        if (Ref<IXMLNode> coords = Child(first, "StemCoordinates")) {
          text = ChildText(coords, "Latitude");
          fromCoordinates = true;
        } else {
          // One message for the file, not one per stem.
          if (!latitudeReported_) {
            latitudeReported_ = true;
            ctx_.MemoLog.Add("ScotsPine bark latitude is missing: " + fileName_);
            // BarkLat is left unchanged, so the stem keeps whatever value it had before.
            WarnWhileReadingHqc(ctx_, "ScotsPine bark latitude is missing", File().FileName.str());
          }
          return;
        }
      }
    } else {
      // Without the fallback a missing latitude gives "", which goes to StrToFloat as is.
      text = ChildText(pine, "Latitude");
    }
    Within(fromCoordinates ? "StemCoordinates/Latitude" : "Fenwarde2004ScotsPine/Latitude", [&] {
      S.BarkLat = BarkLatitude(StrToFloat(text));
    });
  }

  auto SpeciesGroupDefinitions() {
    // The return type is deduced from whichever branch the version keeps, so the two locations may
    // have different typed collections.
    if constexpr (V::SpeciesUnderMachine) return machine_->SpeciesGroupDefinition();
    else return cv_->SpeciesGroupDefinition();
  }

  // Name of a control measurer: first and last name joined without a blank, each when present.
  static std::string MeasurerName(const Ref<IXMLNode> &measurer, const char *none) {
    // A first name "X" and a last name "Y" give "XY"; an absent Measurer gives the `none` text.
    std::string name;
    if (Ref<IXMLNode> f = Child(measurer, "FirstName")) name = f->Text();
    if (Ref<IXMLNode> l = Child(measurer, "LastName")) name += l->Text();
    return name.empty() ? std::string(none) : name;
  }

  // Operator, date, site and measurers of the stem.
  template <class Stem> void ReadNames(const Stem &stem, TXXStm &S) {
    const std::uint32_t operatorKey = stem->OperatorKey();
    // The checked value is discarded: the call is there for its range check on the key.
    CheckedChild(stem, operatorKey, "OperatorKey");
    auto operators = machine_->OperatorDefinition();
    std::string driver = "No operator";
    for (int i = 0; i < operators->Count(); ++i) {
      auto o = operators->Items(i);
      if (o->OperatorKey() != operatorKey) continue;
      auto ci = o->ContactInformation();
      // Each matching operator definition overwrites the name, ID and driver, so the last match
      // wins; with no match they keep their earlier values and driver stays "No operator".
      S.OperatorName = ci->FirstName() + " " + ci->LastName();
      S.OperatorID = TextOf(o->OperatorUserID());
      driver = ci->BusinessID();
      if (driver.empty()) driver = ci->FirstName() + " " + ci->LastName();
      // Two empty names join to " ", which is the case that falls back to the operator's user ID.
      if (driver == " ") driver = TextOf(o->OperatorUserID());
    }

    S.Date = File().StartDate;
    if (Has(stem, "SingleTreeProcessedStem")) {
      auto logs = stem->SingleTreeProcessedStem()->Log();
      if (logs->Count() > 0) {
        // Only the first log's machine measurements can give the date; with several, the last one
        // wins.
        auto ms = logs->Items(0)->LogMeasurement();
        for (int j = 0; j < ms->Count(); ++j) {
          auto m = ms->Items(j);
          if (Attr(m, "logMeasurementCategory") != "Machine") continue;
          Within("MeasurementDate", [&] { S.Date = HqcDateToDateStr(ChildText(m, "MeasurementDate")); });
        }
      }
    }
    S.DateOriginal = S.Date;
    S.DateFull = "-";

    // ReadHeader has already required at least one ObjectDefinition.
    auto object = cv_->ObjectDefinition()->Items(0);
    const std::string site = ChildText(object, "ObjectUserID"), contract = ChildText(object, "ContractNumber");
    ctx_.grdKtrFile.SetCell(3, M_.CurFileNo, site);
    S.Site = site;
    ctx_.grdKtrFile.SetCell(4, M_.CurFileNo, contract);
    S.CtrctNr = contract;

    // The driver from the operator definitions is the default; an Operator control measurement
    // definition replaces it.
    S.Driver = driver;
    S.Auditor = "-";
    auto defs = stem->ControlMeasurementDefinition();
    for (int i = 0; i < defs->Count(); ++i) {
      auto c = defs->Items(i);
      const std::string category = Attr(c, "logMeasurementCategory");
      if (category == "Operator") S.Driver = MeasurerName(Child(c, "Measurer"), "No driver");
      else if (category == "Auditor") S.Auditor = MeasurerName(Child(c, "Measurer"), "No auditor");
    }
  }

  // ---------------------------------------------------------------- stem extension values

  template <class T> static void Convert(const Ref<IXMLNode> &keyNode, const char *key, T &field) {
    // Integer and Single go through the Hqc value helpers; any other field type takes the text and
    // needs a value.
    Within(key, [&] {
      auto v = keyNode->NodeValue();
      if constexpr (std::is_same_v<T, Integer>) field = HqcIntValue(v, key);
      else if constexpr (std::is_same_v<T, Single>) field = HqcFloatValue(v, key);
      else {
        if (!v) throw EConvertError(std::string(key) + " has no value");
        field = *v;
      }
    });
  }

  template <class Stem> void ReadStemExtension(const Stem &stem, TXXStm &S) {
    const Ref<IXMLNode> own = Child(stem, "Extension");
    // second and third are simply the next two sibling nodes of the stem's extension, whatever
    // their names.
    const Ref<IXMLNode> second = own ? own->NextSibling() : Ref<IXMLNode>();
    const Ref<IXMLNode> third = second ? second->NextSibling() : Ref<IXMLNode>();
    // Rows 1 and 2: the nodes after the extension first; the own extension only where they left 0
    // (3.x) or always (2.x). Row 3: the own extension is strongest.
    auto outer = [&](const char *key, auto &field, bool ownWeak) {
      using T = std::remove_reference_t<decltype(field)>;
      // Each field is reset first, so a value absent from every node reads as zero or empty, never
      // as a value left by an earlier stem.
      field = T{};
      if (Ref<IXMLNode> k = Child(second, key)) Convert(k, key, field);
      if (Ref<IXMLNode> k = Child(third, key)) Convert(k, key, field);
      if (Ref<IXMLNode> k = Child(own, key))
        if (!ownWeak || field == T{}) Convert(k, key, field);
    };
    outer("Vmf2XBarkDbh", S.DblBarkBH, V::OwnExtensionWeak);
    outer("VmfAge", S.TotAge, V::OwnExtensionWeak);
    outer("VmfTopplangd", S.VMF_ToppLangd, false);
    // Rows 4 to 13: the own extension, else the node after it.
    auto inner = [&](const char *key, auto &field) {
      using T = std::remove_reference_t<decltype(field)>;
      field = T{};
      // Read second first and own last, so the stem's own extension wins when both have the key.
      if (Ref<IXMLNode> k = Child(second, key)) Convert(k, key, field);
      if (Ref<IXMLNode> k = Child(own, key)) Convert(k, key, field);
    };
    inner("TreeHeight_Aud", S.TreeHeight_Aud);
    inner("TopLength_Aud", S.TopLength_Aud);
    inner("TopVolSub_Aud", S.TopVol_ub_Aud);
    inner("TopVolSob_Aud", S.TopVol_pb_Aud);
    inner("StemVolSubCalc_Aud", S.StemVolSektion_ub_Aud);
    inner("StemVolSobCalc_Aud", S.StemVolSektion_pb_Aud);
    inner("StemVolSub_Org", S.StemVolMachine_ub);
    inner("StemVolSob_Org", S.StemVolMachine_pb);
    inner("StemVolTopBttUbCalc_Aud_2018", S.StemVolToppRot_ub_Aud);
    // Read through a std::string so that Convert takes its text branch.
    std::string area;
    inner("Omrade", area);
    S.Omrade = area;
  }

  // ---------------------------------------------------------------- stem identity

  template <class Stem> void ReadIdentity(const Stem &stem, TXXStm &S) {
    S.StmNo1 = stem->StemKey();
    // Both the key fields take the stem key; StmNo3 keeps the stem's number within the document.
    S.StmNo = stem->StemKey();
    S.StmNo2 = 0;
    S.StmNo3 = stem->StemNumber();
    const bool random =
        ChildText(Child(stem, "ControlStemInfo"), "RandomControlStemSelection") == "Randomly selected stem";
    if (random) S.StmNo2 = stem->StemKey();
    // Type 2 marks a randomly selected stem, which alone also gets its key in StmNo2.
    S.StmType = random ? 2 : 1;
    if (Has(stem, "StemCoordinates")) {
      Ref<IXMLNode> c = Child(stem, "StemCoordinates");
      Within("StemCoordinates/Latitude", [&] {
        // A missing Latitude or Longitude is passed on as an empty value, and HqcFloatValue
        // decides what that gives.
        S.Latitude = HqcFloatValue(Has(c, "Latitude") ? Child(c, "Latitude")->NodeValue() : std::nullopt, "Latitude");
      });
      Within("StemCoordinates/Longitude", [&] {
        S.Longitude =
            HqcFloatValue(Has(c, "Longitude") ? Child(c, "Longitude")->NodeValue() : std::nullopt, "Longitude");
      });
    }
    // The log count that ReadLogs sizes S.Log by; 0 when the stem has no processed-stem element.
    S.noLogs = Has(stem, "SingleTreeProcessedStem") ? stem->SingleTreeProcessedStem()->Log()->Count() : 0;
    if (!random) {
      S.RandInt = 0;
    } else {
      auto settings = cv_->ControlStemSettings();
      // A random stem needs the sampling settings for its frequency, so their absence fails the
      // stem.
      if (settings->Count() == 0)
        throw EHqcReadError("a randomly selected stem, but ControlValues has no ControlStemSettings");
      Within("ControlStemSettings/RandomFrequency",
             [&] {
               auto first = settings->Items(0);
               S.RandInt = CheckedChild(first, first->RandomFrequency(), "RandomFrequency");
             });
    }
  }

  // ---------------------------------------------------------------- logs

  // One diameter entry (ControlLogDiameter) of a log, read once for both point passes.
  struct TPointEntry {
    // Every diameter entry of the log is stored, whatever its measurer or direction, so both point
    // passes reuse one scan.
    TMeasurer Measurer;
    TDirection Direction;
    std::int64_t Position; // kNoPosition when the attribute holds no integer
    Ref<IXMLNode> Node;
  };
  // INT64_MIN lies outside every 32-bit position, so it cannot be mistaken for a real one.
  static constexpr std::int64_t kNoPosition = INT64_MIN;
  // The position is read when it is needed: an entry that no point reads cannot fail.
  static std::int64_t PositionOf(const Ref<IXMLNode> &e) {
    try {
      // The unsigned value is reinterpreted as 32-bit signed: 4294967295 becomes -1, which the
      // machine pass later rejects as out of range.
      return static_cast<std::int32_t>(xmlbind::ToUInt32(e->GetAttribute("diameterPosition")));
    } catch (const std::exception &) {
      return kNoPosition;
    }
  }
  static void CheckPosition(const TPointEntry &e) {
    // The message quotes the attribute text as the file has it.
    if (e.Position == kNoPosition)
      throw EConvertError("diameterPosition '" + Attr(e.Node, "diameterPosition") + "' is not a valid integer value");
  }

  template <class Stem> void ReadLogs(const Stem &stem, TXXStm &S) {
    const int noLogs = S.noLogs;
    S.Log.assign(static_cast<std::size_t>(noLogs), TXXLog{});
    // A stem without logs gets this row and, through FinishStemChecks with a total of 0, the
    // unmeasured-tops row as well.
    if (noLogs == 0) {
      S.noObsCtr = 0;
      AppendStemRow("Inga diametermätningar på någon stock, förare (var372_t5) ", S);
      FinishStemChecks(S, 0);
      return;
    }
    auto logs = stem->SingleTreeProcessedStem()->Log();
    std::vector<std::vector<TPointEntry>> entries(static_cast<std::size_t>(noLogs));

    // Log records, products and point counts.
    S.noObsCtr = 0;
    Integer operatorPoints = 0;
    auto products = cv_->ProductDefinition();
    for (int i = 0; i < noLogs; ++i) {
      auto log = logs->Items(i);
      TXXLog &L = S.Log[static_cast<std::size_t>(i)];
      Within("Log " + std::to_string(i + 1), [&] {
        // Every product definition with the key overwrites the names, so the last match wins; no
        // match leaves them empty.
        const Integer productKey = CheckedChild(log, log->ProductKey(), "ProductKey");
        for (int p = 0; p < products->Count(); ++p) {
          auto d = products->Items(p);
          if (static_cast<Integer>(d->ProductKey()) != productKey) continue;
          auto cpd = d->ClassifiedProductDefinition();
          L.ProductName = TextOf(cpd->ProductName());
          L.ProductInfo = TextOf(cpd->ProductInfo());
        }
        auto ms = log->LogMeasurement();
        for (int j = 0; j < ms->Count(); ++j) {
          auto m = ms->Items(j);
          const TMeasurer who = MeasurerOf(Attr(m, "logMeasurementCategory"));
          auto points = m->ControlLogDiameter();
          for (int k = 0; k < points->Count(); ++k) {
            auto e = points->Items(k);
            const TDirection dir = DirectionOf(Attr(e, "diameterMeasurementCategory"));
            entries[static_cast<std::size_t>(i)].push_back(
                {who, dir, PositionOf(Ref<IXMLNode>(e)), Ref<IXMLNode>(e)});
            // Only mean (Average) diameters count as points; First and Second entries are stored
            // but not counted.
            if (dir != TDirection::Average) continue;
            if (who == TMeasurer::Operator) ++L.NoObsCtr;
            else if (who == TMeasurer::Machine) ++L.NoObsMch;
            else if (who == TMeasurer::Auditor) ++L.NoObsAud;
          }
        }
      });
      // A log without operator points also drops its auditor count, so the auditor points follow
      // the operator's.
      if (L.NoObsCtr == 0) L.NoObsAud = 0;
      S.noObsCtr += L.NoObsCtr;
      const auto n = static_cast<std::size_t>(L.NoObsCtr);
      // All eight arrays take the operator's count: with five machine means and three operator
      // means each array holds three points.
      for (auto *a : {&L.CtrDiam, &L.CtrDiam1, &L.CtrDiam2, &L.Height, &L.MchDiam, &L.AudDiam, &L.AudDiam1, &L.AudDiam2})
        a->assign(n, 0);
      operatorPoints += L.NoObsCtr;
    }
    // Reported once per stem when no log has any operator point.
    if (operatorPoints == 0) AppendStemRow("Inga diametermätningar på någon stock, förare (var372_t5) ", S);

    // Top diameters and the log extension values.
    std::int64_t operatorTopTotal = 0;
    for (int i = 0; i < noLogs; ++i) {
      auto log = logs->Items(i);
      TXXLog &L = S.Log[static_cast<std::size_t>(i)];
      Within("Log " + std::to_string(i + 1), [&] {
        auto ms = log->LogMeasurement();
        for (int j = 0; j < ms->Count(); ++j) {
          auto m = ms->Items(j);
          const TMeasurer who = MeasurerOf(Attr(m, "logMeasurementCategory"));
          auto tops = m->LogDiameter();
          for (int k = 0; k < tops->Count(); ++k) {
            auto d = tops->Items(k);
            // Only on-bark top diameters are read; other diameter categories are skipped.
            if (Attr(d, "logDiameterCategory") != "Top ob") continue;
            Integer *field = TopField(L, who, DirectionOf(Attr(d, "diameterMeasurementCategory")));
            if (!field) continue;
            *field = HqcIntValue(d->NodeValue(), "LogDiameter");
            // Each operator mean top adds to the total, so two such entries on one log both count.
            if (field == &L.CtrToDiam) operatorTopTotal += *field;
          }
        }
        ReadLogExtension(log, L);
      });
    }
    // Runs before the lengths are read; the machine top diameters it may copy are already set.
    FinishStemChecks(S, operatorTopTotal);

    // Lengths and positions.
    for (int i = 0; i < noLogs; ++i) {
      auto log = logs->Items(i);
      TXXLog &L = S.Log[static_cast<std::size_t>(i)];
      Within("Log " + std::to_string(i + 1) + " LogLength", [&] {
        auto ms = log->LogMeasurement();
        for (int j = 0; j < ms->Count(); ++j) {
          auto m = ms->Items(j);
          const TMeasurer who = MeasurerOf(Attr(m, "logMeasurementCategory"));
          // Measurements of an unknown category have no length field and are skipped.
          if (who == TMeasurer::None) continue;
          if (who == TMeasurer::Operator && V::OperatorLengthOptional && !Has(m, "LogLength")) continue;
          const Integer length = CheckedChild(m, m->LogLength(), "LogLength");
          (who == TMeasurer::Operator ? L.CtrToLen : who == TMeasurer::Machine ? L.MchToLen : L.AudToLen) = length;
        }
      });
    }

    // Volumes and keys: on bark, then under bark.
    for (const char *category : {"m3sob", "m3sub"}) {
      // Both passes run over every log; the on-bark pass finishes for all logs before the
      // under-bark pass starts.
      const bool onBark = std::string(category) == "m3sob";
      for (int i = 0; i < noLogs; ++i) {
        auto log = logs->Items(i);
        TXXLog &L = S.Log[static_cast<std::size_t>(i)];
        Within("Log " + std::to_string(i + 1) + " LogVolume", [&] {
          auto volumes = log->LogVolume();
          for (int j = 0; j < volumes->Count(); ++j) {
            auto v = volumes->Items(j);
            if (Attr(v, "logVolumeCategory") != category || Attr(v, "logMeasurementCategory") != "Machine") continue;
            const Single m3 = HqcStrToFloat(v->Text());
            // Cubic metres become whole cubic decimetres: 0.1234 m3 gives 123.4, rounded to 123.
            const Single dm3 = static_cast<Single>(Round(static_cast<Extended>(m3) * 1000));
            if (onBark) L.MchVol = L.MchVolOrg = dm3;
            else L.MchVolUb = L.MchVolOrgUb = dm3;
          }
          // Set in both passes to the same checked key, so a log without machine volumes still
          // gets its ID.
          L.LogID = CheckedChild(log, log->LogKey(), "LogKey");
        });
      }
    }

    // Diameter points: the machine's mean diameters fix the positions.
    for (int i = 0; i < noLogs; ++i) {
      TXXLog &L = S.Log[static_cast<std::size_t>(i)];
      int n = 0;
      for (const TPointEntry &e : entries[static_cast<std::size_t>(i)]) {
        // The machine's mean entries, in document order, give the positions of the operator
        // points.
        if (e.Measurer != TMeasurer::Machine || e.Direction != TDirection::Average) continue;
        Within("Log " + std::to_string(i + 1), [&] { CheckPosition(e); });
        if (e.Position < 0)
          throw EHqcReadError("Log " + std::to_string(i + 1) + ": Range check error: diameterPosition " +
                              std::to_string(e.Position) + " is out of range");
        // Machine means beyond the operator count are still checked but not stored; with fewer
        // machine means, the remaining heights stay 0.
        if (n < L.NoObsCtr) L.Height[static_cast<std::size_t>(n)] = static_cast<Integer>(e.Position);
        ++n;
      }
    }
    for (int i = 0; i < noLogs; ++i) {
      TXXLog &L = S.Log[static_cast<std::size_t>(i)];
      Within("Log " + std::to_string(i + 1) + " ControlLogDiameter", [&] {
        for (int p = 0; p < L.NoObsCtr; ++p) {
          const auto pi = static_cast<std::size_t>(p);
          for (const TPointEntry &e : entries[static_cast<std::size_t>(i)]) {
            // When the log has at least one operator point, every entry's position is checked,
            // including entries no point would match.
            CheckPosition(e);
            if (e.Position != L.Height[pi]) continue;
            std::vector<Integer> *a = PointArray(L, e.Measurer, e.Direction);
            // Several entries of the same measurer and direction at one position overwrite each
            // other, so the last one wins.
            if (a) (*a)[pi] = HqcIntValue(e.Node->NodeValue(), "ControlLogDiameter");
          }
        }
      });
    }

    // Manual diameters set to the machine's when the user asks for it.
    if (ctx_.IgnoreZeroDiam) {
      for (TXXLog &L : S.Log) {
        // Only the mean arrays are copied from the machine; the First and Second directions keep
        // what the file gave.
        for (std::size_t p = 0; p < static_cast<std::size_t>(L.NoObsCtr); ++p) L.CtrDiam[p] = L.AudDiam[p] = L.MchDiam[p];
        if (L.NoObsCtr != 0) continue;
        // A log with no operator points gets one synthetic point so that it still takes part in
        // the per-point reports.
        L.NoObsMch = L.NoObsCtr = L.NoObsAud = 1;
        for (auto *a : {&L.MchDiam, &L.CtrDiam, &L.CtrDiam1, &L.CtrDiam2, &L.AudDiam, &L.AudDiam1, &L.AudDiam2, &L.Height})
          a->assign(1, 0);
        // The synthetic point's diameter is the machine's top diameter, set above the lengths pass
        // and after FinishStemChecks.
        L.MchDiam[0] = L.CtrDiam[0] = L.AudDiam[0] = L.MchToDiam;
        // 20 cm short of the log's end, but never before its butt.
        L.Height[0] = L.MchToLen > 20 ? L.MchToLen - 20 : 0;
      }
    }
    // Last, when everything the butt-to-top order reads is in place.
    LayLogsEndToEnd(S);
  }

  // The machine records only the mean; a direction with no field, or a measurer of None, gives
  // null and the entry is skipped.
  static Integer *TopField(TXXLog &L, TMeasurer who, TDirection dir) {
    switch (who) {
    case TMeasurer::Operator:
      return dir == TDirection::Average ? &L.CtrToDiam : dir == TDirection::First ? &L.CtrToDiam1
           : dir == TDirection::Second  ? &L.CtrToDiam2 : nullptr;
    case TMeasurer::Machine: return dir == TDirection::Average ? &L.MchToDiam : nullptr;
    case TMeasurer::Auditor:
      return dir == TDirection::Average ? &L.AudToDiam : dir == TDirection::First ? &L.AudToDiam1
           : dir == TDirection::Second  ? &L.AudToDiam2 : nullptr;
    default: return nullptr;
    }
  }

  // Mirrors TopField for the point arrays, so a top entry and a point entry map to the same
  // measurer and direction.
  static std::vector<Integer> *PointArray(TXXLog &L, TMeasurer who, TDirection dir) {
    switch (who) {
    case TMeasurer::Operator:
      return dir == TDirection::Average ? &L.CtrDiam : dir == TDirection::First ? &L.CtrDiam1
           : dir == TDirection::Second  ? &L.CtrDiam2 : nullptr;
    case TMeasurer::Machine: return dir == TDirection::Average ? &L.MchDiam : nullptr;
    case TMeasurer::Auditor:
      return dir == TDirection::Average ? &L.AudDiam : dir == TDirection::First ? &L.AudDiam1
           : dir == TDirection::Second  ? &L.AudDiam2 : nullptr;
    default: return nullptr;
    }
  }

  // The five auditor values of a log's extension (and, 3.x, of the node after it).
  template <class Log> void ReadLogExtension(const Log &log, TXXLog &L) {
    const Ref<IXMLNode> own = Child(log, "Extension");
    if constexpr (V::LogFollowingNode) {
      const Ref<IXMLNode> following = own ? own->NextSibling() : Ref<IXMLNode>();
      // Defaults before reading: 0 for the three diameters and -1 for the stem defect.
      L.AudToDiamUb = L.AudStDiamOrg = L.AudStDiamOrgUb = 0;
      L.AudStemDefect = -1;
      const std::pair<const char *, Integer *> rows[] = {{"VmfTopUb", &L.AudToDiamUb},
                                                          {"VmfRotDiaPb", &L.AudStDiamOrg},
                                                          {"VmfRotDiaUb", &L.AudStDiamOrgUb},
                                                          {"VmfStamFel", &L.AudStemDefect}};
      for (const auto &[key, field] : rows)
        if (Ref<IXMLNode> k = Child(following, key)) Convert(k, key, *field);
      for (int r = 0; r < 3; ++r)
        if (Ref<IXMLNode> k = Child(own, rows[r].first))
          if (*rows[r].second == 0) Convert(k, rows[r].first, *rows[r].second);
      // The defect is the exception: the own extension always overrides the following node's
      // value.
      if (Ref<IXMLNode> k = Child(own, "VmfStamFel")) Convert(k, "VmfStamFel", L.AudStemDefect);
      L.AudStemDefectReason = 0;
      // The defect reason is read only from the own extension.
      if (Ref<IXMLNode> k = Child(own, "VmfStamFelOrsak")) Convert(k, "VmfStamFelOrsak", L.AudStemDefectReason);
    } else {
      const std::tuple<const char *, Integer *, Integer> rows[] = {{"VmfTopUb", &L.AudToDiamUb, 0},
                                                                    {"VmfRotDiaPb", &L.AudStDiamOrg, 0},
                                                                    {"VmfRotDiaUb", &L.AudStDiamOrgUb, 0},
                                                                    {"VmfStamFel", &L.AudStemDefect, -1},
                                                                    {"VmfStamFelOrsak", &L.AudStemDefectReason, 0}};
      for (const auto &[key, field, def] : rows) {
        *field = def;
        if (Ref<IXMLNode> k = Child(own, key)) Convert(k, key, *field);
      }
    }
  }

  // The operator's top diameters unmeasured, and the machine's top diameters on request.
  void FinishStemChecks(TXXStm &S, std::int64_t operatorTopTotal) {
    // A total of 0 covers both tops that are absent and tops measured as 0.
    if (operatorTopTotal == 0) AppendStemRow("Alla förarens topp-diametrar är omätta (var291_t3)", S);
    if (ctx_.IgnoreZeroDiam)
      for (TXXLog &L : S.Log) L.CtrToDiam = L.AudToDiam = L.MchToDiam;
  }

  // The columns are problem, file, site, date, stem number, and operator name with ID, as the
  // file-level row in ReadHeader also fills.
  void AppendStemRow(const std::string &problem, const TXXStm &S) {
    AppendSdcRow(ctx_.sgSDCErrorLog,
                 {problem, fileName_, S.Site.str(), S.Date.str(), IntToStr(S.StmNo), S.OperatorName + " " + S.OperatorID});
  }

  // Butt and top positions of each measurer: the logs laid end to end from 0 at the butt, in the
  // order they take once sorted butt to top. Some machines list a stem's logs from the top down,
  // and the bark model and the breast-height search read these positions.
  static void LayLogsEndToEnd(TXXStm &S) {
    // The three measurers are laid out separately, each from its own lengths but in the same
    // order.
    const std::vector<int> order = ButtToTopOrder(S);
    auto lay = [&](Integer TXXLog::*length, Integer TXXLog::*butt, Integer TXXLog::*top) {
      std::int64_t at = 0;
      for (const int i : order) {
        TXXLog &L = S.Log[static_cast<std::size_t>(i)];
        // Lengths 400 and 350, in order, give butt 0 and top 400 for the first log and butt 400
        // and top 750 for the second.
        const std::int64_t end = at + L.*length;
        // The sum is kept in 64 bits so that a run past the 32-bit range is detected and raised
        // rather than wrapping.
        if (end > INT32_MAX || end < INT32_MIN) throw ERangeError("Integer overflow: the logs' lengths add up past the range");
        L.*butt = static_cast<Integer>(at);
        L.*top = static_cast<Integer>(end);
        at = end;
      }
    };
    lay(&TXXLog::MchToLen, &TXXLog::MchButtPos, &TXXLog::MchTopPos);
    lay(&TXXLog::CtrToLen, &TXXLog::CtrButtPos, &TXXLog::CtrTopPos);
    lay(&TXXLog::AudToLen, &TXXLog::AudButtPos, &TXXLog::AudTopPos);
  }

  // ---------------------------------------------------------------- settings logs and flags

  void WriteSettings() {
    TMemo &log = ctx_.MemoLog;
    auto defs = SpeciesGroupDefinitions();
    for (int i = 0; i < defs->Count(); ++i) {
      auto d = defs->Items(i);
      log.Add(kStars);
      log.Add(swedish_ ? "Inställningar trädslag " : "Species group settings");
      log.Add("Trädslagsnamn: " + d->SpeciesGroupName());
      log.Add("Ändringsdatum: " + TextOf(d->SpeciesGroupModificationDate()));
      // The key is shown as a signed 32-bit number, so a key above INT32_MAX appears negative.
      log.Add("Trädslagsnyckel: " + IntToStr(static_cast<std::int32_t>(d->SpeciesGroupKey())));
      log.Add("TrädslagsID: " + TextOf(d->SpeciesGroupUserID()));
      log.Add("Typ av bark-funktion: " + Attr(Child(d, "BarkFunction"), "barkFunctionCategory"));
      log.Add("DBH höjd: " + TextOf(d->DBHHeight()));
      if (Ref<IXMLNode> butt = Child(d, "ButtEndProfileExtrapolation")) {
        log.Add("Rot-extrapolation: " + Attr(butt, "buttEndProfileExtrapolationMethod"));
      } else {
        log.Add("Rot-extrapolation saknas i filen");
        // The flags are only ever cleared here, never set, so one group without butt extrapolation
        // clears SppFlag for the whole file.
        ctx_.SppFlag = false;
      }
      for (const TXXStm &s : File().stm)
        if (s.BarkType < 3) ctx_.ZaccoFlag = false;
    }
    auto settings = cv_->ControlStemSettings();
    for (int i = 0; i < settings->Count(); ++i) {
      auto c = settings->Items(i);
      log.Add(kStars);
      log.Add(swedish_ ? "Inställningar slumpning " : "Sampling settings");
      log.Add("Frekvens: " + IntToStr(static_cast<std::int32_t>(c->RandomFrequency())));
      log.Add("Typ av slumpning: " + TextOf(c->RandomFrequencyCategory()));
      log.Add("Min DBH: " + IntToStr(static_cast<std::int32_t>(c->RandomMINDBH())));
      log.Add("Min längd: " + IntToStr(static_cast<std::int32_t>(c->RandomMINLength())));
      log.Add("Stock nr: " + IntToStr(static_cast<std::int32_t>(c->RandomLogNotification())));
      log.Add("Starttid: " + TextOf(c->RandomStartTime()));
      log.Add("Sluttid: " + TextOf(c->RandomEndTime()));
      log.Add("Inställningsdatum: " + TextOf(c->RandomSettingDateTime()));
      log.Add("TrädslagsID: " + TextOf(c->SpeciesGroupUserID()));
      log.Add("Processkategori: " + TextOf(c->ProcessingCategory()));
    }
  }

  // ---------------------------------------------------------------- calibration grids (3.x)

  void WriteCalibrationGrids() {
    TStringGrid &lg = ctx_.sgLengthCalibration, &dg = ctx_.sgDiamCalibration;
    const char *lengthHeaders[] = {"CalibrationDate",    "Reason",   "Description",     "SpeciesGroupUserID",
                                   "Adjustment",         "Position", "Butt Adjustment", "Butt Position"};
    // Headings are written even when the document has no CalibrationValues.
    for (int c = 0; c < 8; ++c) lg.SetCell(c, 0, lengthHeaders[c]);
    // Wide enough for the headings, as the diameter grid's first columns are.
    for (int c = 0; c < 8; ++c)
      if (lg.ColWidth(c) < 120) lg.SetColWidth(c, 120);
    ClearGridRange(lg, 0, 1, 7, 100);
    const char *diamHeaders[] = {"CalibrationDate", "Reason", "Description", "SpeciesGroupUserID"};
    for (int c = 0; c < 4; ++c) dg.SetCell(c, 0, diamHeaders[c]);
    // Position p goes to column 3 + p / 50: 50 to column 4 and 750 to column 18, after the four
    // text columns.
    for (int p = 50; p <= 750; p += 50) dg.SetCell(3 + p / 50, 0, std::to_string(p));
    ClearGridRange(dg, 0, 1, 18, 100);
    for (int c = 0; c < 4; ++c) dg.SetColWidth(c, 120);
    // Without calibration values the grids keep only their headings.
    if (!Has(machine_, "CalibrationValues")) return;
    auto values = machine_->CalibrationValues();

    auto lengths = values->LengthCalibration();
    for (int i = 0; i < lengths->Count(); ++i) {
      auto lc = lengths->Items(i);
      const int row = i + 1;
      // The row count is set to headings plus the rows so far, so three calibrations leave four
      // rows.
      lg.SetRowCount(i + 2);
      lg.SetCell(0, row, lc->CalibrationDate());
      lg.SetCell(1, row, lc->LengthCalibrationReason());
      lg.SetCell(2, row, lc->LengthCalibrationDescription());
      lg.SetCell(3, row, TextOf(lc->SpeciesGroupUserID()));
      auto adjustments = lc->LengthCalibrationAdjustment();
      for (int a = 0; a < adjustments->Count(); ++a) {
        auto adj = adjustments->Items(a);
        // Each adjustment overwrites columns 4 and 5, so the row shows only the last adjustment.
        lg.SetCell(4, row, adj->Text());
        lg.SetCell(5, row, IntToStr(CheckedAttr(adj, adj->lengthCalibrationPosition(), "lengthCalibrationPosition")));
      }
      Ref<IXMLNode> butt = Child(lc, "LengthCalibrationAdjustmentButtLog");
      const std::string buttText = butt ? butt->Text() : std::string();
      lg.SetCell(6, row, buttText);
      // An empty butt text leaves the position blank without reading the typed attribute, which
      // could fail on a bare element.
      if (buttText.empty()) {
        lg.SetCell(7, row, std::string());
      } else {
        auto buttLog = lc->LengthCalibrationAdjustmentButtLog();
        lg.SetCell(7, row,
                   IntToStr(CheckedAttr(buttLog, buttLog->lengthCalibrationPosition(), "lengthCalibrationPosition")));
      }
    }

    auto diameters = values->DiameterCalibration();
    for (int i = 0; i < diameters->Count(); ++i) {
      auto dc = diameters->Items(i);
      const int row = i + 1;
      dg.SetRowCount(i + 2);
      dg.SetCell(0, row, dc->CalibrationDate());
      dg.SetCell(1, row, dc->DiameterCalibrationReason());
      dg.SetCell(2, row, dc->DiameterCalibrationDescription());
      dg.SetCell(3, row, TextOf(dc->SpeciesGroupUserID()));
      auto adjustments = dc->DiameterCalibrationAdjustment();
      for (int a = 0; a < adjustments->Count(); ++a) {
        auto adj = adjustments->Items(a);
        const Integer p = CheckedAttr(adj, adj->diameterCalibrationPosition(), "diameterCalibrationPosition");
        // Only the fifteen positions 50, 100 ... 750 have a column.
        if (p >= 50 && p <= 750 && p % 50 == 0) dg.SetCell(3 + p / 50, row, adj->Text());
      }
    }
  }

  // Held by reference, so the pipeline must not outlive the context it was built with.
  THqcContext &ctx_;
  // The same model as ctx.M, held for the File() look-ups.
  TMainKtrFun &M_;
  Ref<Root> root_;
  std::string fileName_;
  bool swedish_ = true;
  // Typed as the version's Machine accessor returns; set by Run before any reading step uses it.
  decltype(std::declval<Root &>().Machine()->Items(0)) machine_;
  // Set only when ControlValues exists; every step after that check reads through it.
  decltype(std::declval<Root &>().Machine()->Items(0)->ControlValues()) cv_;
  // Index of the last admitted stem in File().stm; -1 while none has been admitted.
  int counter_ = -1;
  // One missing-latitude message per pipeline, and so per document read.
  bool latitudeReported_ = false;
};

} // namespace hqcread
