// Writes the Swedish or English text set into the controls found by name.
#include "app/LanguageTexts.h"
#include "app/FieldNumbers.h"

#include "core/Dates.h"
#include "core/Numbers.h"
#include "ui/Chart.h"
#include "ui/Controls.h"
#include "ui/StringGrid.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace {

// The four combos whose items ApplyComboTexts rewrites; MissingLanguageTextControls also requires
// each of these names to be a TComboBox.
const char *const kComboNames[] = {"cmbDim", "cmbSpcs", "cmbStmType", "CmbCtrlType"};

// The values that fill the placeholders of one call.
struct TFill {
  // N holds the tolerance as decimal text, C the selected comparison item, Today the date text
  // from ReadLanguageInputs.
  std::string N, C, Today;
};

// Fills the placeholders in one pass, so that a comparison text holding "{N}" stays as it is.
std::string Expand(std::string_view text, const TFill &fill) {
  // Scans left to right and replaces each {key} with its value. The inserted value is appended
  // without being scanned again. Example: "Tol {N} mm" with N "5" gives "Tol 5 mm".
  std::string out;
  out.reserve(text.size() + 16);
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '{') {
      const size_t close = text.find('}', i);
      if (close != std::string_view::npos) {
        const std::string_view key = text.substr(i + 1, close - i - 1);
        const std::string *value = nullptr;
        // Local storage for the blanks text, so that value can point at it until the append below.
        std::string blanks;
        if (key == "N") value = &fill.N;
        else if (key == "C") value = &fill.C;
        else if (key == "today") value = &fill.Today;
        else if (key == "blanks") { blanks = kResultLabelBlanks; value = &blanks; }
        if (value) {
          out += *value;
          i = close + 1;
          continue;
        }
      }
    }
    // Reached for plain characters, a '{' with no later '}', and an unknown key such as "{x}". The
    // unknown key is then copied one character at a time, so it stays as written.
    out += text[i++];
  }
  return out;
}

// Yields nullptr when the lookup is empty, when the name is unknown, or when the control is not a
// T.
template <class T> T *Find(const TControlLookup &lookup, const char *name) {
  if (!lookup) return nullptr;
  return dynamic_cast<T *>(lookup(name));
}

// Index below 0 counts as diameter.
int UnitDimension(int dimension) { return dimension < 0 ? 0 : dimension; }

// Comparison index 0 is the operator comparison. For example, index 2 matches Any and Auditor but
// not Operator.
bool PickApplies(TComparisonPick pick, int comparison) {
  switch (pick) {
  case TComparisonPick::Any: return true;
  case TComparisonPick::Operator: return comparison == 0;
  case TComparisonPick::Auditor: return comparison != 0;
  }
  return false;
}

// A nullptr text for the language leaves the control's caption untouched.
void WriteCaption(const TControlLookup &lookup, const TCaptionText &t, bool swedish, const TFill &fill) {
  const char *text = t.Text.For(swedish);
  if (!text) return;
  if (TControl *c = Find<TControl>(lookup, t.Control)) c->SetCaption(Expand(text, fill));
}

void WriteCell(const TControlLookup &lookup, const TCellText &t, bool swedish, const TFill &fill) {
  const char *text = t.Text.For(swedish);
  if (!text) return;
  if (auto *g = Find<TStringGrid>(lookup, t.Grid)) g->SetCell(t.Col, t.Row, Expand(text, fill));
}

// Replaces the first line of a multi-line text (lines split by "\n"), keeping the rest.
std::string ReplaceFirstLine(const std::string &old, const std::string &first) {
  // Example: old "A\nB\nC" with first "X" gives "X\nB\nC"; an old text with no newline gives just
  // "X".
  const size_t nl = old.find('\n');
  return nl == std::string::npos ? first : first + old.substr(nl);
}

void WriteChart(const TControlLookup &lookup, const TChartText &t, const TLanguageInputs &in, const TFill &fill) {
  const char *raw = t.Text.For(in.Swedish);
  // Texts for the other comparison kind are skipped, so the chart keeps what it shows.
  if (!raw || !PickApplies(t.Pick, in.Comparison)) return;
  auto *chart = Find<TChart>(lookup, t.Chart);
  if (!chart) return;
  const std::string text = Expand(raw, fill);
  switch (t.Part) {
  case TChartPart::Title:
    // A chart with no title lines yet gets the text as its first line; any further lines are kept.
    if (chart->Title.empty()) chart->Title.push_back(text);
    else chart->Title[0] = text;
    break;
  case TChartPart::Foot: chart->Foot = ReplaceFirstLine(chart->Foot, text); break;
  case TChartPart::LeftAxis: chart->LeftAxis.Title = text; break;
  case TChartPart::BottomAxis: chart->BottomAxis.Title = text; break;
  case TChartPart::SeriesTitle:
    if (TChartSeries *s = chart->Series(t.Series)) s->SetTitle(text);
    // Returns before Refresh. A series index the chart lacks is passed over without any write.
    return;
  }
  chart->Refresh();
}

void WriteCells(const TControlLookup &lookup, std::span<const TCellText> cells, bool swedish, const TFill &fill) {
  for (const TCellText &t : cells) WriteCell(lookup, t, swedish, fill);
}

void WriteCaptions(const TControlLookup &lookup, std::span<const TCaptionText> captions, bool swedish,
                   const TFill &fill) {
  for (const TCaptionText &t : captions) WriteCaption(lookup, t, swedish, fill);
}

} // namespace

// Example: -1 maps to 0 and gives "mm". 3 falls to the default and gives an empty text, which
// ApplyLanguageTexts treats as no unit.
std::string DimensionUnit(int dimension) {
  switch (UnitDimension(dimension)) {
  case 0: return "mm";
  case 1: return "cm";
  case 2: return "%";
  default: return {};
  }
}

const char *LanguageMenuCaption(bool swedish) { return swedish ? "English" : "Svenska"; }

// Returns the parsed integer, or throws EConvertError whose message quotes the field name and the
// rejected text.
int FieldInteger(const std::string &text, const std::string &field, bool swedish) {
  std::int32_t v = 0;
  if (TryStrToInt(text, v)) return v;
  // The label's padding and colon would only crowd the quotes.
  std::string name = field;
  name.erase(0, name.find_first_not_of(' '));
  // Trims trailing blanks and colons, so "  Tolerance: " becomes "Tolerance". A name of only
  // blanks ends up empty.
  name.erase(name.find_last_not_of(" :") + 1);
  throw EConvertError(swedish ? "Fältet \"" + name + "\": '" + text + "' är inte ett giltigt heltal"
                              : "The field \"" + name + "\": '" + text + "' is not a valid integer value");
}

TLanguageInputs ReadLanguageInputs(const TControlLookup &lookup, bool swedish) {
  TLanguageInputs in;
  in.Swedish = swedish;
  // Converted first, so that a bad tolerance stops the call before any text is written.
  if (auto *dev = Find<TEdit>(lookup, "edtDev")) {
    // The lookup is non-empty here because Find found the edit. Without Label9, the edit's own
    // Name names the field.
    const TControl *label = lookup("Label9");
    in.Tolerance = FieldInteger(dev->Text(), label ? label->Caption() : dev->Name, swedish);
  }
  if (auto *dim = Find<TComboBox>(lookup, "cmbDim")) in.Dimension = dim->ItemIndex();
  if (auto *cmp = Find<TComboBox>(lookup, "CmbCtrlType")) {
    in.Comparison = cmp->ItemIndex();
    in.ComparisonText = cmp->Item(cmp->ItemIndex());
  }
  // Feeds {today} for the chart texts.
  in.Today = DateToStr(Today());
  return in;
}

void ApplyComboTexts(const TControlLookup &lookup, bool swedish) {
  for (const char *name : kComboNames) {
    auto *combo = Find<TComboBox>(lookup, name);
    if (!combo) continue;
    std::vector<std::string> items;
    for (const TComboItemText &t : ComboItemTexts()) {
      if (std::string_view(t.Combo) != name) continue;
      // Items are placed by their index. Example: texts for items 0 and 2 only give three entries,
      // with item 1 empty.
      if (items.size() <= static_cast<size_t>(t.Item)) items.resize(static_cast<size_t>(t.Item) + 1);
      items[static_cast<size_t>(t.Item)] = t.Text.For(swedish);
    }
    // SetItems keeps the item index (and refreshes the shown text to the new language).
    combo->SetItems(std::move(items));
  }
  // A second pass, run only after every combo holds its new items, selects item 0 in each combo
  // left without a selection.
  for (const char *name : kComboNames)
    if (auto *combo = Find<TComboBox>(lookup, name); combo && combo->ItemIndex() == -1) combo->SetItemIndex(0);
}

void ApplyLanguageTexts(const TControlLookup &lookup, const TLanguageInputs &in) {
  // Built once, so every table in this call fills its placeholders with the same N, C and date.
  const TFill fill{IntToStr(in.Tolerance), in.ComparisonText, in.Today};
  const bool sv = in.Swedish;
  // Only indexes 0 to 2 have dimension texts; a higher index matches none of them.
  const int dim = UnitDimension(in.Dimension);

  WriteCells(lookup, GridHeaderTexts(), sv, fill);
  WriteCaptions(lookup, ControlCaptionTexts(), sv, fill);
  for (const TCaptionText &t : ExplanationTexts()) {
    const char *text = t.Text.For(sv);
    // The explanation replaces the memo's whole content with a single line; a nullptr text leaves
    // the memo as it was.
    if (auto *box = Find<TMemo>(lookup, t.Control); box && text) box->SetLines({Expand(text, fill)});
  }

  // Dimension texts; none above index 2.
  for (const TDimensionCellText &t : DimensionCellTexts())
    if (t.Dimension == dim) WriteCell(lookup, t.Cell, sv, fill);
  for (const TDimensionCaptionText &t : DimensionCaptionTexts())
    if (t.Dimension == dim) WriteCaption(lookup, t.Caption, sv, fill);
  for (const TDimensionChartText &t : DimensionChartTexts())
    if (t.Dimension == dim) WriteChart(lookup, t.Chart, in, fill);

  // Tables are written in order, so a later table writing the same cell or caption overrides an
  // earlier one.
  for (const TChartText &t : ChartTexts()) WriteChart(lookup, t, in, fill);
  WriteCaptions(lookup, MenuCaptionTexts(), sv, fill);
  WriteCaptions(lookup, ToolButtonCaptionTexts(), sv, fill);
  WriteCells(lookup, AlarmAndOverviewTexts(), sv, fill);
  WriteCells(lookup, StemProfileTexts(), sv, fill);
  // Column 0 of sgLogPerStem is set back to 100 pixels on every call.
  if (auto *g = Find<TStringGrid>(lookup, "sgLogPerStem")) g->SetColWidth(0, 100);
  WriteCells(lookup, CalibrationHeaderTexts(), sv, fill);

  // Units, the same in both languages.
  auto *result = Find<TStringGrid>(lookup, "grdResult");
  // An empty unit, for a dimension above 2, leaves the unit cells in rows 0 and 1 and the four
  // unit labels as they were.
  const std::string unit = DimensionUnit(dim);
  if (!unit.empty()) {
    if (result) {
      result->SetCell(2, 0, unit);
      result->SetCell(2, 1, unit);
    }
    for (const char *label : {"Label3", "Label14", "Label16", "Label10"})
      if (TControl *c = Find<TControl>(lookup, label)) c->SetCaption(unit);
  }
  // Rows 2 to 5 carry fixed units whatever the dimension.
  if (result) {
    result->SetCell(2, 2, "%");
    result->SetCell(2, 3, "%");
    result->SetCell(2, 4, "mm");
    result->SetCell(2, 5, "%");
  }
}

namespace {

// The kind a named control must have; Any accepts any control that exists.
enum class TKind { Any, Grid, Combo, Chart, Memo, Edit };

// A name the texts use, the kind of control written there, and for series titles the series.
struct TUse {
  std::string Name;
  TKind Kind;
  // -1 means this use needs no chart series.
  int Series = -1;
  TUse(std::string n, TKind k, int series = -1) : Name(std::move(n)), Kind(k), Series(series) {}
};

// Collects every name the texts touch, in table order. A name can appear several times, with
// different kinds.
void AddNames(std::vector<TUse> &out) {
  for (const char *n : kComboNames) out.emplace_back(n, TKind::Combo);
  out.emplace_back("edtDev", TKind::Edit);
  auto cells = [&](std::span<const TCellText> s) {
    for (const auto &t : s) out.emplace_back(t.Grid, TKind::Grid);
  };
  auto captions = [&](std::span<const TCaptionText> s, TKind k) {
    for (const auto &t : s) out.emplace_back(t.Control, k);
  };
  cells(GridHeaderTexts());
  captions(ControlCaptionTexts(), TKind::Any);
  captions(ExplanationTexts(), TKind::Memo);
  for (const auto &t : DimensionCellTexts()) out.emplace_back(t.Cell.Grid, TKind::Grid);
  for (const auto &t : DimensionCaptionTexts()) out.emplace_back(t.Caption.Control, TKind::Any);
  for (const auto &t : DimensionChartTexts()) out.emplace_back(t.Chart.Chart, TKind::Chart);
  for (const auto &t : ChartTexts())
    out.emplace_back(t.Chart, TKind::Chart, t.Part == TChartPart::SeriesTitle ? t.Series : -1);
  captions(MenuCaptionTexts(), TKind::Any);
  captions(ToolButtonCaptionTexts(), TKind::Any);
  cells(AlarmAndOverviewTexts());
  cells(StemProfileTexts());
  cells(CalibrationHeaderTexts());
  for (const char *n : {"Label3", "Label14", "Label16", "Label10"}) out.emplace_back(n, TKind::Any);
}

bool HasKind(TControl *c, TKind k) {
  switch (k) {
  // A nullptr control fails every kind.
  case TKind::Any: return c != nullptr;
  case TKind::Grid: return dynamic_cast<TStringGrid *>(c) != nullptr;
  case TKind::Combo: return dynamic_cast<TComboBox *>(c) != nullptr;
  case TKind::Chart: return dynamic_cast<TChart *>(c) != nullptr;
  case TKind::Memo: return dynamic_cast<TMemo *>(c) != nullptr;
  case TKind::Edit: return dynamic_cast<TEdit *>(c) != nullptr;
  }
  return false;
}

} // namespace

std::vector<std::string> LanguageTextControlNames() {
  std::vector<TUse> all;
  AddNames(all);
  std::set<std::string> names;
  // The set sorts the names and drops duplicates.
  for (const TUse &u : all) names.insert(u.Name);
  return {names.begin(), names.end()};
}

std::vector<std::string> MissingLanguageTextControls(const TControlLookup &lookup) {
  std::vector<TUse> all;
  AddNames(all);
  std::set<std::string> missing;
  for (const TUse &u : all) {
    // With an empty lookup every name counts as missing.
    TControl *c = lookup ? lookup(u.Name) : nullptr;
    // A name is reported once even if several of its uses fail. When the control has the wrong
    // kind, its series is not checked.
    if (!HasKind(c, u.Kind)) missing.insert(u.Name);
    else if (u.Series >= 0 && !static_cast<TChart *>(c)->Series(u.Series))
      missing.insert(u.Name + " series " + std::to_string(u.Series));
  }
  return {missing.begin(), missing.end()};
}
