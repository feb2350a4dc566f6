// The Swedish and English text sets written through a lookup into a small fake form.
#include "app/LanguageTexts.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "ui/Chart.h"
#include "ui/Controls.h"
#include "ui/StringGrid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The padding that the result labels carry, taken from the code under test, so that the expected
// texts below can append it without spelling out its length.
const std::string kBlanks = kResultLabelBlanks;

// Every control the texts name, of the kind the main window holds, with design-like sizes.
class FakeForm {
public:
  // Builds the grids with their column and row counts, the combo boxes with their Swedish items
  // and a selected index, and the charts and edits. Every other name that LanguageTextControlNames
  // lists then becomes a TLabel. The untouched form is therefore complete:
  // MissingLanguageTextControls returns an empty list for it.
  FakeForm() {
    // Grid takes columns before rows. The tests read grdData column 55, so it needs 56 columns,
    // and they read grdSummary cell (1, 18), so it needs 19 rows.
    Grid("grdKtrFile", 6, 2);
    Grid("grdData", 56, 3);
    Grid("grdBarkData", 25, 2);
    Grid("grdFileRes", 39, 2);
    Grid("grdTopButtVol", 28, 3);
    Grid("grdDiameterClass", 9, 5);
    Grid("grdResult2b", 5, 4);
    Grid("grdResult", 4, 7);
    Grid("grdAlarm", 16, 19);
    Grid("grdSummary", 16, 19);
    Grid("grdAlarmId", 7, 2);
    Grid("sgLogPerStem", 5, 4);
    Grid("sgControlsCaliperTape", 9, 10);
    Grid("sgCaliperControl", 3, 50);
    Grid("sgTapeControl", 3, 10);
    Combo("cmbDim", {"Diameter", "Längd", "Volym"}, 0);
    // An index of -1 leaves no item selected. ComboItemsFollowTheLanguage expects item 0 to be
    // selected once the texts have been applied.
    Combo("cmbSpcs", {"Alla", "Tall", "Gran", "Övr 1", "Övr 2"}, -1);
    // These selections are nonzero so that the test can see an index survive the language switch;
    // the combo's Text must then follow the new list.
    Combo("cmbStmType", {"Alla", "Ej slumpade", "Slumpade"}, 2);
    Combo("CmbCtrlType", {"M1-M2", "M2-M3", "M1-M3"}, 1);
    // These charts start with no series. Only their titles, feet and axis titles are written.
    for (const char *name : {"Chart1", "Chart2", "Chart3", "Chart6", "Chart7", "Chart1VolUb"}) Add<TChart>(name);
    auto &chart5 = Add<TChart>("Chart5");
    // Six series, at indexes 0 to 5. EachSetWritesItsTexts reads the titles of series 4 and 5, and
    // the completeness check reports series 3 to 5 when they are missing.
    for (const char *s : {"M1", "M2", "M3", "Kap", "Topplängd", "Kiljunen"}) chart5.AddSeries(s, TSeriesKind::Point);
    // Two design lines, so that RepeatedCallsLeaveOneLine can see them replaced by a single line.
    Add<TRichEdit>("RichEdit3").SetLines({"design line 1", "design line 2"});
    Add<TRichEdit>("RichEdit4");
    // ReadLanguageInputs reads this text as the Tolerance.
    Add<TEdit>("edtDev").SetText("4");
    // Labels, check boxes, tabs and menu items only need a caption.
    for (const std::string &name : LanguageTextControlNames())
      if (!controls_.count(name)) Add<TLabel>(name);
  }

  // The returned function captures this, so it must not outlive the form. It returns nullptr for a
  // name that was never added or has been removed, and MissingControlsAreSkipped relies on that.
  TControlLookup Lookup() {
    return [this](const std::string &name) -> TControl * {
      auto it = controls_.find(name);
      return it == controls_.end() ? nullptr : it->second.get();
    };
  }
  // controls_.at throws std::out_of_range for an unknown name, and a dynamic_cast to a reference
  // throws std::bad_cast for the wrong kind. A mistaken place in a test therefore fails loudly
  // instead of reading an empty text.
  template <class T> T &Get(const std::string &name) { return dynamic_cast<T &>(*controls_.at(name)); }
  // Constructs T from the name and any extra arguments and stores it under that name. An existing
  // control of the same name is destroyed and replaced, so references obtained earlier through Get
  // or Add no longer refer to a live control. The tests use this to put an empty combo, a wrong
  // kind or a short chart in place of a control.
  template <class T, class... A> T &Add(const std::string &name, A... a) {
    auto c = std::make_unique<T>(name, a...);
    T &ref = *c;
    controls_[name] = std::move(c);
    return ref;
  }
  // After the erase, Lookup returns nullptr for the name, as it would for a control the window
  // lacks.
  void Remove(const std::string &name) { controls_.erase(name); }

private:
  void Grid(const std::string &name, int cols, int rows) { Add<TStringGrid>(name, cols, rows); }
  // Sets the items first and the index second, so the index refers to this list.
  void Combo(const std::string &name, std::vector<std::string> items, int index) {
    auto &c = Add<TComboBox>(name);
    c.SetItems(std::move(items));
    c.SetItemIndex(index);
  }
  // Owns every control, keyed by name.
  std::map<std::string, std::unique_ptr<TControl>> controls_;
};

// Today is fixed so that the chart feet can be compared word for word, for example "Datum:
// 2023-04-15". The defaults are diameter (0), tolerance 4 and comparison 0.
TLanguageInputs Inputs(bool swedish, int dimension = 0, int tolerance = 4, int comparison = 0,
                       std::string comparisonText = "Maskin(1)-Förare(2)") {
  TLanguageInputs in;
  in.Swedish = swedish;
  in.Dimension = dimension;
  in.Tolerance = tolerance;
  in.Comparison = comparison;
  in.ComparisonText = std::move(comparisonText);
  in.Today = "2023-04-15";
  return in;
}

// Where a text lands: a caption, a grid cell, or a part of a chart.
struct Place {
  // Chooses which accessor Read uses. Caption reads any control through its base class; the other
  // kinds require a grid, a chart or a rich edit.
  enum Kind { Caption, Cell, ChartTitle, ChartFoot, ChartBottom, ChartLeft, Series, Memo } kind;
  std::string name;
  // For Cell, a is the column and b the row; for Series, a is the series index and b is unused.
  int a = 0, b = 0; // column and row, or series index
};

// Read's final return is reached only for a kind value outside the enumeration.
std::string Read(FakeForm &f, const Place &p) {
  switch (p.kind) {
  case Place::Caption: return f.Get<TControl>(p.name).Caption();
  case Place::Cell: return f.Get<TStringGrid>(p.name).Cell(p.a, p.b);
  case Place::ChartTitle: return f.Get<TChart>(p.name).TitleText();
  case Place::ChartFoot: return f.Get<TChart>(p.name).Foot;
  case Place::ChartBottom: return f.Get<TChart>(p.name).BottomAxis.Title;
  case Place::ChartLeft: return f.Get<TChart>(p.name).LeftAxis.Title;
  case Place::Series: return f.Get<TChart>(p.name).Series(p.a)->Title();
  case Place::Memo: return f.Get<TRichEdit>(p.name).Text();
  }
  return {};
}

// Used for failure messages only. It omits the kind, so two places on one control with the same
// numbers look alike.
std::string Describe(const Place &p) {
  return p.name + " (" + std::to_string(p.a) + ", " + std::to_string(p.b) + ")";
}

// Applies the sets in the order Swedish, English, Swedish, so the test also sees a switch back to
// Swedish. Each combo keeps its item count and selected index, and only the texts change.
TEST(LanguageTexts, ComboItemsFollowTheLanguageAndKeepTheirIndexes) {
  FakeForm f;
  auto lookup = f.Lookup();
  struct Case { std::string combo; int item; std::string sv, en; } cases[] = {
      {"cmbDim", 0, "Diameter pb", "Diameter ob"},
      {"cmbDim", 2, "Volym", "Volume"},
      {"cmbSpcs", 3, "Övrigt 1", "Other 1"},
      {"cmbSpcs", 4, "Övrigt 2", "Other 2"},
      {"cmbStmType", 1, "Förarvalda", "Operator selected"},
      {"CmbCtrlType", 0, "Maskin(1)-Förare(2)", "Machine(1)-Oper.(2)"},
      {"CmbCtrlType", 2, "Maskin(1)-Rev(3)", "Machine(1)-Auditor(3)"},
  };
  // The third pass checks that a Swedish set applied after English restores the Swedish items.
  for (bool swedish : {true, false, true}) {
    ApplyComboTexts(lookup, swedish);
    for (const auto &c : cases)
      EXPECT_EQ(f.Get<TComboBox>(c.combo).Item(c.item), swedish ? c.sv : c.en) << c.combo << " " << c.item;
    EXPECT_EQ(f.Get<TComboBox>("cmbSpcs").Count(), 5);
    EXPECT_EQ(f.Get<TComboBox>("cmbDim").ItemIndex(), 0);
    EXPECT_EQ(f.Get<TComboBox>("cmbStmType").ItemIndex(), 2);
    EXPECT_EQ(f.Get<TComboBox>("cmbStmType").Text(), swedish ? "Slumpade" : "Random");
    EXPECT_EQ(f.Get<TComboBox>("CmbCtrlType").ItemIndex(), 1);
    EXPECT_EQ(f.Get<TComboBox>("CmbCtrlType").Text(), swedish ? "Förare(2)-Rev(3)" : "Oper.(2)-Auditor(3)");
    // Had no selection: item 0 is selected.
    EXPECT_EQ(f.Get<TComboBox>("cmbSpcs").ItemIndex(), 0);
    EXPECT_EQ(f.Get<TComboBox>("cmbSpcs").Text(), swedish ? "Alla trädslag" : "All species");
  }
}

// An empty combo put in place of cmbDim receives the whole English list, and item 0 becomes
// selected.
TEST(LanguageTexts, ComboWithoutItemsGetsTheListAndItemZero) {
  FakeForm f;
  f.Add<TComboBox>("cmbDim");
  ApplyComboTexts(f.Lookup(), false);
  const auto &dim = f.Get<TComboBox>("cmbDim");
  EXPECT_EQ(dim.Items(), (std::vector<std::string>{"Diameter ob", "Length", "Volume"}));
  EXPECT_EQ(dim.ItemIndex(), 0);
}

// Where the Swedish and English columns are equal, for example grdBarkData "Trslg", the test only
// shows that the cell holds that text after either set. It cannot show whether the English set
// writes the cell or leaves it alone.
TEST(LanguageTexts, EachSetWritesItsTexts) {
  struct Case { Place at; std::string sv, en; } cases[] = {
      {{Place::Caption, "chbPerStam"}, "Resultat per stam", "Results per stem"},
      {{Place::Caption, "chbSaveDate"}, "Resultat i kronologisk ordning", "Results in cronological order"},
      {{Place::Caption, "Label1"}, "Intervalllängd  +/-", "Interval length  +/-"},
      {{Place::Caption, "GroupBox5"}, "Allmän/totalt", "General"},
      {{Place::Caption, "TabSheet18"}, "Kontroll klave och måttband", "Control of caliper and measuring tape"},
      {{Place::Caption, "lblCOntrolsCaliperTape"}, "Kontroller:", "Controls:"},
      {{Place::Caption, "lblStmOf"}, "av", "of"},
      {{Place::Caption, "Language1"}, "English", "Svenska"},
      {{Place::Caption, "CopyChartDiff"}, "Kopiera diagram \"Diff\"", "Copy chart \"Diff\""},
      {{Place::Caption, "PrintCharts"}, "Skriv ut diagram", "Print chart"},
      {{Place::Cell, "grdKtrFile", 2, 0}, "SparDatum (var12_1):", "SaveDate (var12):"},
      {{Place::Cell, "grdData", 7, 0}, "Trslg", "Species"},
      {{Place::Cell, "grdData", 55, 0}, "Status", "Status"},
      {{Place::Cell, "grdData", 0, 1}, "Medel", "Mean"},
      {{Place::Cell, "grdBarkData", 11, 0}, "Ålder", "Ålder"},
      {{Place::Cell, "grdBarkData", 7, 0}, "Trslg", "Trslg"},
      {{Place::Cell, "grdFileRes", 3, 0}, "Förare (M2)", "Operator (M2):"},
      {{Place::Cell, "grdFileRes", 36, 0}, "Antal stockar", "No of logs"},
      {{Place::Cell, "grdTopButtVol", 22, 0}, "Sektion Maskin fub", "Section Machine subb"},
      {{Place::Cell, "grdDiameterClass", 0, 2}, "Inom +/-4 mm", "Within +/-4 mm"},
      {{Place::Cell, "grdResult2b", 0, 3}, "Måttställen" + kBlanks, "Measurements" + kBlanks},
      {{Place::Cell, "grdResult2b", 4, 0}, "Totalt" + kBlanks, "Total" + kBlanks},
      {{Place::Cell, "grdResult", 0, 0}, "Total medeldifferens" + kBlanks, "Total mean difference" + kBlanks},
      {{Place::Cell, "grdResult", 0, 1}, "Total standardavv." + kBlanks, "Total standard deviation" + kBlanks},
      {{Place::Cell, "grdResult", 2, 6}, "till", "to"},
      {{Place::Cell, "grdAlarm", 0, 1}, "Diameter, mm ", "Diameter, mm "},
      {{Place::Cell, "grdAlarm", 1, 5}, "Inom +/-4 fr noll", "Inside +/-4 fr zero"},
      {{Place::Cell, "grdAlarm", 1, 6}, "Inom +/-4 fr median", "Inside +/-4 fr median"},
      {{Place::Cell, "grdAlarm", 1, 16}, "Stdavv, %", "Stdavv, %"},
      {{Place::Cell, "grdAlarm", 3, 0}, "Medel", "Mean"},
      {{Place::Cell, "grdSummary", 3, 0}, "Medel", "Medel"},
      {{Place::Cell, "grdSummary", 0, 15}, "Antal ", "No stems"},
      {{Place::Cell, "grdSummary", 1, 18}, "diametrar, %", "diameters, %"},
      {{Place::Cell, "grdAlarmId", 6, 0}, "Program version", "Application ver"},
      {{Place::Cell, "sgLogPerStem", 0, 2}, "Sågbar enl rev", "Sawlog auditor"},
      {{Place::Cell, "sgTapeControl", 2, 0}, "Referens-längd (mall)", "Reference length"},
      {{Place::Cell, "sgControlsCaliperTape", 8, 0}, "Id mall måttband", "Tape template ID"},
      {{Place::ChartTitle, "Chart2"}, "Frekvens (antal obs)", "Frequency (no of obs)"},
      {{Place::ChartTitle, "Chart1VolUb"}, "Differens: Topp-rotvolym vs skördarvolym ub, %",
       "Difference: Topp-butt volume vs harvester volume ub, %"},
      {{Place::ChartBottom, "Chart5"}, "Höjd (cm)", "Height (cm)"},
      {{Place::ChartLeft, "Chart5"}, "Diameter pb (mm)", "Diameter ob (mm)"},
      {{Place::Series, "Chart5", 4}, "Topp", "Top"},
      {{Place::Series, "Chart5", 5}, "Kilj.", "Kilj."},
      {{Place::ChartFoot, "Chart1"}, "Röd=slumpad, blå=förarvald            Datum: 2023-04-15",
       "Red=random, blue=operator selected         Date: 2023-04-15"},
      {{Place::ChartFoot, "Chart6"}, "Datum: 2023-04-15", "Date: 2023-04-15"},
      {{Place::ChartFoot, "Chart7"}, "Röd=M2, blå=M3            Datum: 2023-04-15",
       "Red=M2, blue=M3         Date: 2023-04-15"},
      {{Place::Memo, "RichEdit3"}, "Extrema värden (outliers) utanför detta intervall ingår ej i några beräkningar",
       "Extreme values (outliers) outside this interval is excluded from all calcualtions."},
      {{Place::Memo, "RichEdit4"},
       "Inställningar för beräkningar av bästa anpassning (grön linje i digram \"Differens\").",
       "Settings for calcualting best fit(green line in diagram \"Difference\")."},
  };
  FakeForm f;
  auto lookup = f.Lookup();
  // Each pass checks every case against the language just applied, so a text left over from the
  // previous set fails the check.
  for (bool swedish : {true, false, true}) {
    ApplyLanguageTexts(lookup, Inputs(swedish));
    for (const auto &c : cases)
      EXPECT_EQ(Read(f, c.at), swedish ? c.sv : c.en) << Describe(c.at) << (swedish ? " Swedish" : " English");
  }
  // ApplyLanguageTexts also sets this column width. The form built it with no width given.
  EXPECT_EQ(f.Get<TStringGrid>("sgLogPerStem").ColWidth(0), 100);
}

// Each case uses a fresh form in which "kept" is written into every dimension-dependent target
// first. For dimension 3 all these targets stay "kept", which shows that a dimension above 2
// writes none of them, while -1 gives the same texts as diameter.
TEST(LanguageTexts, DimensionTextsAndUnits) {
  const std::string keep = "kept";
  struct Case {
    const char *name;
    bool swedish;
    int dimension;
    // Expectations are optional<string> so that they can be compared directly with the strings
    // read. Every case fills every field.
    std::optional<std::string> row2, row4, row6, groupBox2, chart1Title, chart6Bottom, chart3Title, unit;
  } cases[] = {
      {"diameter sv", true, 0, "Inom +/-2 mm från differens noll" + kBlanks, "Absolut ovalitet" + kBlanks,
       "Gräns för bästa +/-4 mm intervall" + kBlanks, "Resultat, diameter (mm)", "Differens: CMP, mm",
       "Diff diameter: CMP, mm", "Medeldifferens: CMP, mm)", "mm"},
      {"below 0 counts as diameter", true, -1, "Inom +/-2 mm från differens noll" + kBlanks,
       "Absolut ovalitet" + kBlanks, "Gräns för bästa +/-4 mm intervall" + kBlanks, "Resultat, diameter (mm)",
       "Differens: CMP, mm", "Diff diameter: CMP, mm", "Medeldifferens: CMP, mm)", "mm"},
      {"length sv", true, 1, "Inom +/-2 cm från differens noll" + kBlanks, kBlanks,
       "Gräns för bästa +/-2 cm intervall" + kBlanks, "Resultat, längd (cm)", "Differens: CMP, cm",
       "Differens längd: CMP, cm)", "Medeldifferens: CMP, cm", "cm"},
      {"volume sv", true, 2, "Inom +/-2 % från differens noll" + kBlanks, kBlanks,
       "Gräns för bästa +/-4 % intervall" + kBlanks, "Resultat, volym (%)", "Differens: CMP, %",
       "Diff volym: CMP, %)", "Medeldifferens: CMP, %)", "%"},
      {"above 2 writes none sv", true, 3, keep, keep, keep, keep, keep, keep, keep, keep},
      {"diameter en", false, 0, "Inside +/-2 mm of total mean", "Absolute ovality" + kBlanks,
       "Limits of best +/-4 mm interval", "Result, diameter (mm)", "Difference: CMP, mm", "Diff diameter: CMP, mm",
       "Mean difference: CMP, mm", "mm"},
      {"length en", false, 1, "Inside +/-2 cm of total mean", kBlanks, "Limits of best +/-2 cm interval",
       "Result, length (cm)", "Difference: CMP, cm", "Diff length:CMP, cm", "Mean difference: CMP, cm", "cm"},
      {"volume en", false, 2, "Inside +/-2 % of total mean", kBlanks, "Limits of best +/-4 % interval",
       "Result, volume (%)", "Difference: CMP, %", "Diff volume: CMP, %", "Mean difference: CMP, %", "%"},
      {"above 2 writes none en", false, 3, keep, keep, keep, keep, keep, keep, keep, keep},
  };
  for (const auto &c : cases) {
    FakeForm f;
    auto &result = f.Get<TStringGrid>("grdResult");
    for (int row = 0; row < 7; ++row) {
      result.SetCell(0, row, keep);
      result.SetCell(2, row, keep);
    }
    f.Get<TControl>("GroupBox2").SetCaption(keep);
    for (const char *label : {"Label3", "Label14", "Label16", "Label10"}) f.Get<TControl>(label).SetCaption(keep);
    for (const char *chart : {"Chart1", "Chart3"}) f.Get<TChart>(chart).SetTitleText(keep);
    f.Get<TChart>("Chart6").BottomAxis.Title = keep;

    // The tolerance is 2 and the comparison text is "CMP". Row 6 still reads "+/-4" for diameter
    // and volume, so the width of the best interval does not come from this tolerance.
    ApplyLanguageTexts(f.Lookup(), Inputs(c.swedish, c.dimension, 2, 0, "CMP"));

    EXPECT_EQ(result.Cell(0, 2), c.row2) << c.name;
    EXPECT_EQ(result.Cell(0, 4), c.row4) << c.name;
    EXPECT_EQ(result.Cell(0, 6), c.row6) << c.name;
    EXPECT_EQ(f.Get<TControl>("GroupBox2").Caption(), c.groupBox2) << c.name;
    EXPECT_EQ(f.Get<TChart>("Chart1").TitleText(), c.chart1Title) << c.name;
    EXPECT_EQ(f.Get<TChart>("Chart6").BottomAxis.Title, c.chart6Bottom) << c.name;
    // Chart2 is not prefilled. With dimension 3 its axis title stays empty, and otherwise it gets
    // the same text as Chart6.
    EXPECT_EQ(f.Get<TChart>("Chart2").BottomAxis.Title, c.dimension == 3 ? std::optional<std::string>("") : c.chart6Bottom) << c.name;
    EXPECT_EQ(f.Get<TChart>("Chart3").TitleText(), c.chart3Title) << c.name;
    EXPECT_EQ(result.Cell(2, 0), c.unit) << c.name;
    EXPECT_EQ(result.Cell(2, 1), c.unit) << c.name;
    for (const char *label : {"Label3", "Label14", "Label16", "Label10"})
      EXPECT_EQ(f.Get<TControl>(label).Caption(), c.unit) << c.name << " " << label;
    // These units and the joining word do not follow the dimension.
    EXPECT_EQ(result.Cell(2, 2), "%") << c.name;
    EXPECT_EQ(result.Cell(2, 3), "%") << c.name;
    EXPECT_EQ(result.Cell(2, 4), "mm") << c.name;
    EXPECT_EQ(result.Cell(2, 5), "%") << c.name;
    EXPECT_EQ(result.Cell(2, 6), c.swedish ? "till" : "to") << c.name;
    // Rows 0 and 1 are written for every dimension.
    EXPECT_EQ(result.Cell(0, 0), (c.swedish ? "Total medeldifferens" : "Total mean difference") + kBlanks) << c.name;
  }
}

// Comparison 0 names the operator (2). Every other value, including -1 and 2, names the auditor
// (3). With volume (dimension 2), Chart1's axis takes dm3 while Chart7 stays in mm.
TEST(LanguageTexts, AxisCaptionsFollowTheComparison) {
  struct Case { bool swedish; int dimension, comparison; std::string chart1, chart7; } cases[] = {
      {true, 0, 0, "Förare (2), mm", "Förare (2), mm"},
      {true, 0, 1, "Revisor (3), mm", "Revisor (3), mm"},
      {true, 0, 2, "Revisor (3), mm", "Revisor (3), mm"},
      {true, 0, -1, "Revisor (3), mm", "Revisor (3), mm"},
      {true, 2, 0, "Förare (2), dm3", "Förare (2), mm"},
      {false, 0, 0, "Operator (2), mm", "Operator (2), mm"},
      {false, 0, 2, "Auditor (3), mm", "Auditor (3), mm"},
      // The English length set keeps the Swedish word.
      {false, 1, 1, "Revisor (3), cm", "Auditor (3), mm"},
      {false, 1, 0, "Operator (2), cm", "Operator (2), mm"},
      {false, 2, 1, "Auditor (3), dm3", "Auditor (3), mm"},
  };
  // A fresh form for each case, so no axis title carries over from the previous case.
  for (const auto &c : cases) {
    FakeForm f;
    ApplyLanguageTexts(f.Lookup(), Inputs(c.swedish, c.dimension, 4, c.comparison, "x"));
    const std::string name = std::string(c.swedish ? "sv" : "en") + " dim " + std::to_string(c.dimension) +
                             " cmp " + std::to_string(c.comparison);
    EXPECT_EQ(f.Get<TChart>("Chart1").BottomAxis.Title, c.chart1) << name;
    EXPECT_EQ(f.Get<TChart>("Chart7").BottomAxis.Title, c.chart7) << name;
  }
}

// These cells lie outside every set, and the chart title and foot each have a second line.
// Applying Swedish and then English must leave all of them as they were.
TEST(LanguageTexts, WhatASetDoesNotNameKeepsItsText) {
  FakeForm f;
  auto lookup = f.Lookup();
  f.Get<TStringGrid>("grdTopButtVol").SetCell(12, 0, "own 12");
  f.Get<TStringGrid>("grdFileRes").SetCell(37, 0, "own 37");
  f.Get<TStringGrid>("grdResult").SetCell(3, 4, "0.5");
  f.Get<TStringGrid>("grdKtrFile").SetCell(0, 1, "/data/a.ktr");
  f.Get<TChart>("Chart1").Title = {"old title", "second line"};
  f.Get<TChart>("Chart1").Foot = "Date\nfoot line 2";

  // The order matters. Cells that only the Swedish set writes keep their Swedish text after the
  // English set, and the checks below rely on that.
  ApplyLanguageTexts(lookup, Inputs(true));
  ApplyLanguageTexts(lookup, Inputs(false));

  EXPECT_EQ(f.Get<TStringGrid>("grdTopButtVol").Cell(12, 0), "own 12");
  EXPECT_EQ(f.Get<TStringGrid>("grdFileRes").Cell(37, 0), "own 37");
  EXPECT_EQ(f.Get<TStringGrid>("grdResult").Cell(3, 4), "0.5");
  EXPECT_EQ(f.Get<TStringGrid>("grdKtrFile").Cell(0, 1), "/data/a.ktr");
  // Only the Swedish set writes these overview cells, so they stay Swedish.
  const auto &summary = f.Get<TStringGrid>("grdSummary");
  EXPECT_EQ(summary.Cell(1, 4), "Diff (obj-subj), mm");
  EXPECT_EQ(summary.Cell(1, 5), "Diff bästa anpassn, mm");
  EXPECT_EQ(summary.Cell(1, 10), "Diff (obj-subj), cm");
  EXPECT_EQ(summary.Cell(1, 15), "stammar");
  // The neighbouring cell (0, 15) is written by the English set too, and so it reads in English.
  EXPECT_EQ(summary.Cell(0, 15), "No stems");
  // Titles and feet: only the first line is replaced.
  EXPECT_EQ(f.Get<TChart>("Chart1").Title,
            (std::vector<std::string>{"Difference: Maskin(1)-Förare(2), mm", "second line"}));
  EXPECT_EQ(f.Get<TChart>("Chart1").Foot, "Red=random, blue=operator selected         Date: 2023-04-15\nfoot line 2");
}

// Applies Swedish, English and then Swedish again. RichEdit3 starts with two design lines, and
// each explanation must end with exactly one line. The last set applied is Swedish, so RichEdit4
// holds the Swedish text.
TEST(LanguageTexts, RepeatedCallsLeaveOneLineInEachExplanation) {
  FakeForm f;
  auto lookup = f.Lookup();
  for (int i = 0; i < 3; ++i) ApplyLanguageTexts(lookup, Inputs(i % 2 == 0));
  EXPECT_EQ(f.Get<TRichEdit>("RichEdit3").Count(), 1);
  EXPECT_EQ(f.Get<TRichEdit>("RichEdit4").Count(), 1);
  EXPECT_EQ(f.Get<TRichEdit>("RichEdit4").Line(0),
            "Inställningar för beräkningar av bästa anpassning (grön linje i digram \"Differens\").");
}

// Braces in the comparison text come through unchanged, and the tolerance of 7 appears in the text
// of row 3.
TEST(LanguageTexts, ComparisonTextIsInsertedAsItStands) {
  FakeForm f;
  ApplyLanguageTexts(f.Lookup(), Inputs(true, 0, 7, 0, "{N} {blanks}"));
  EXPECT_EQ(f.Get<TChart>("Chart1").TitleText(), "Differens: {N} {blanks}, mm");
  EXPECT_EQ(f.Get<TStringGrid>("grdResult").Cell(0, 3), "Inom +/-7 mm från bästa anpassning" + kBlanks);
}

// Passes when no call throws. The first calls run against a form that lacks three controls, and
// the remaining controls still get their texts, as TabSheet1 shows. The later calls use a lookup
// that finds nothing and a default-constructed TControlLookup.
TEST(LanguageTexts, MissingControlsAreSkipped) {
  FakeForm f;
  f.Remove("grdResult");
  f.Remove("Chart1");
  f.Remove("RichEdit3");
  ApplyLanguageTexts(f.Lookup(), Inputs(false));
  ApplyComboTexts(f.Lookup(), false);
  EXPECT_EQ(f.Get<TControl>("TabSheet1").Caption(), "Files");
  ApplyLanguageTexts([](const std::string &) { return nullptr; }, Inputs(true));
  ApplyLanguageTexts(TControlLookup{}, Inputs(true));
  ApplyComboTexts(TControlLookup{}, true);
}

// ApplyComboTexts runs first so that CmbCtrlType holds its Swedish items, and index 2 then gives
// "Maskin(1)-Rev(3)". Swedish comes from the argument, not from any control.
TEST(LanguageTexts, InputsAreReadFromTheControls) {
  FakeForm f;
  auto lookup = f.Lookup();
  ApplyComboTexts(lookup, true);
  f.Get<TEdit>("edtDev").SetText("7");
  f.Get<TComboBox>("cmbDim").SetItemIndex(1);
  f.Get<TComboBox>("CmbCtrlType").SetItemIndex(2);
  const TLanguageInputs in = ReadLanguageInputs(lookup, false);
  EXPECT_FALSE(in.Swedish);
  EXPECT_EQ(in.Tolerance, 7);
  EXPECT_EQ(in.Dimension, 1);
  EXPECT_EQ(in.Comparison, 2);
  EXPECT_EQ(in.ComparisonText, "Maskin(1)-Rev(3)");
  EXPECT_EQ(in.Today, DateToStr(Today()));

  // With no item selected, the comparison text is empty.
  f.Get<TComboBox>("CmbCtrlType").SetItemIndex(-1);
  EXPECT_EQ(ReadLanguageInputs(lookup, true).ComparisonText, "");

  // A decimal comma is not accepted as a tolerance, and ReadLanguageInputs lets EConvertError
  // propagate.
  f.Get<TEdit>("edtDev").SetText("4,5");
  EXPECT_THROW(ReadLanguageInputs(lookup, true), EConvertError);
}

TEST(LanguageTexts, MenuCaptionNamesTheOtherLanguage) {
  EXPECT_STREQ(LanguageMenuCaption(true), "English");
  EXPECT_STREQ(LanguageMenuCaption(false), "Svenska");
}

// Agrees with DimensionTextsAndUnits: -1 counts as diameter, and 3 has no unit.
TEST(LanguageTexts, UnitOfEachDimension) {
  EXPECT_EQ(DimensionUnit(-1), "mm");
  EXPECT_EQ(DimensionUnit(0), "mm");
  EXPECT_EQ(DimensionUnit(1), "cm");
  EXPECT_EQ(DimensionUnit(2), "%");
  EXPECT_EQ(DimensionUnit(3), "");
}

// Sorted, duplicate-free names are what make binary_search valid here. The missing list is
// expected in plain byte order, so capitalised names sort before lowercase ones.
TEST(LanguageTexts, ControlNamesAndTheCompletenessCheck) {
  const auto names = LanguageTextControlNames();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  for (const char *n : {"grdResult", "Language1", "edtDev", "cmbDim", "CmbCtrlType", "Chart5", "RichEdit4",
                        "Label10", "GroupBox2", "sgTapeControl", "PrintDataResults1"})
    EXPECT_TRUE(std::binary_search(names.begin(), names.end(), std::string(n))) << n;

  FakeForm f;
  EXPECT_EQ(MissingLanguageTextControls(f.Lookup()), std::vector<std::string>{});

  f.Remove("grdData");
  f.Add<TLabel>("RichEdit3");                    // wrong kind
  // Chart5 is replaced by a chart with one series. Series 1 and 2 are not reported as missing, so
  // the check requires series 3 to 5.
  f.Add<TChart>("Chart5").AddSeries("M1", TSeriesKind::Point); // too few series
  EXPECT_EQ(MissingLanguageTextControls(f.Lookup()),
            (std::vector<std::string>{"Chart5 series 3", "Chart5 series 4", "Chart5 series 5", "RichEdit3", "grdData"}));
}

} // namespace
