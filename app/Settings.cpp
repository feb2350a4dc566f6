// The analysis settings between the registry and the controls, and the handlers of the option
// controls: dimension and selection combos, up-downs, best-fit methods, chart scaling.
#include "app/FormMain.h"
#include "app/FieldNumbers.h"

#include "core/ClassDeviation.h"
#include "core/Numbers.h"
#include "core/ResultStats.h"
#include "ui/RegistrySettings.h"

#include <string>

namespace {

// Every setting of this file is stored in this one section; the numeric ones get a dimension
// prefix as well.
constexpr const char *kSection = "Preferens";

// Prefix leads each stored numeric key, so each dimension keeps its own values: for item 1 the
// tolerance key is "LenDev" with default 2.
struct TDimensionDefaults {
  const char *Prefix;
  int Dev, OutlierTot, Interval, IntervalStart, OutlierInt;
};

// Per dimension (item index of cmbDim; no selection counts as diameter). nullptr above 2.
const TDimensionDefaults *DimensionSettings(int itemIndex) {
  static const TDimensionDefaults kDims[] = {
      {"Diam", 4, 20, 50, 0, 10},
      {"Len", 2, 10, 50, 0, 10},
      {"Vol", 2, 20, 50, 0, 10},
  };
  // Item index -1 (nothing selected) reads as item 0, "Diam"; an index of 3 or more gives nullptr,
  // and callers then skip all five numbers.
  if (itemIndex < 0) itemIndex = 0;
  return itemIndex <= 2 ? &kDims[itemIndex] : nullptr;
}

// The position of an up-down is the number its edit shows.
int ShownPosition(const TUpDown &u) {
  // The edit's text wins over Position(): with the edit showing "15" and Position() at 12, 15 is
  // returned; only a missing edit or text that is not an integer falls back to Position().
  std::int32_t v = 0;
  if (u.Associate() && TryStrToInt(u.Associate()->Text(), v)) return v;
  return u.Position();
}

} // namespace

void TFormMain::LoadSettings() {
  // Every stored value is read before any control is set: setting a check box runs its click
  // handler, which may save, and must not overwrite a value that has not been read yet.
  TRegIniFile reg;
  // With no stored value the window starts in Swedish.
  const bool swedish = reg.ReadBool(kSection, "Swedish", true);
  // Only the selected dimension's five numbers are read; the others stay stored under their own
  // prefixes.
  const TDimensionDefaults *dim = DimensionSettings(cmbDim.ItemIndex());
  // These zeros are never applied: without a dimension the up-downs keep their positions.
  int dev = 0, outlierTot = 0, interval = 0, intervalStart = 0, outlierInt = 0;
  if (dim) {
    const std::string p = dim->Prefix;
    dev = reg.ReadInteger(kSection, p + "Dev", dim->Dev);
    outlierTot = reg.ReadInteger(kSection, p + "OutlierTot", dim->OutlierTot);
    interval = reg.ReadInteger(kSection, p + "Interval", dim->Interval);
    intervalStart = reg.ReadInteger(kSection, p + "IntervalStart", dim->IntervalStart);
    outlierInt = reg.ReadInteger(kSection, p + "OutlierInt", dim->OutlierInt);
  }
  const bool automaticScale = reg.ReadBool(kSection, "AutomaticScale", false);
  const bool harvVolume = reg.ReadBool(kSection, "HarvVolume", false);
  const bool linearLen = reg.ReadBool(kSection, "LinearLen", true);
  const bool linearOrigo = reg.ReadBool(kSection, "LinearOrigo", false);
  const bool stepLen = reg.ReadBool(kSection, "StepLen", false);
  const bool stepLenMedian = reg.ReadBool(kSection, "StepLenMedian", false);

  SwedishLanguage = swedish;
  if (dim) {
    // Setting a position writes it into the up-down's edit.
    UpDown2.SetPosition(dev);
    UpDown5.SetPosition(outlierTot);
    UpDown1.SetPosition(interval);
    UpDown6.SetPosition(intervalStart);
    UpDown4.SetPosition(outlierInt);
  }
  chbScale.SetChecked(automaticScale);
  chbHarvVol.SetChecked(harvVolume);
  rbtLinearLen.SetChecked(linearLen);
  rbtLinearOrigo.SetChecked(linearOrigo);
  rbtStepLen.SetChecked(stepLen);
  rbtSteplenMedian.SetChecked(stepLenMedian);
}

// The booleans are always written; the numbers go under the prefix of the dimension selected now,
// taken from what the edits show.
void TFormMain::SaveSettings() {
  TRegIniFile reg;
  reg.WriteBool(kSection, "AutomaticScale", chbScale.Checked());
  reg.WriteBool(kSection, "HarvVolume", chbHarvVol.Checked());
  reg.WriteBool(kSection, "LinearLen", rbtLinearLen.Checked());
  reg.WriteBool(kSection, "LinearOrigo", rbtLinearOrigo.Checked());
  reg.WriteBool(kSection, "StepLen", rbtStepLen.Checked());
  reg.WriteBool(kSection, "StepLenMedian", rbtSteplenMedian.Checked());
  reg.WriteBool(kSection, "Swedish", SwedishLanguage);
  if (const TDimensionDefaults *dim = DimensionSettings(cmbDim.ItemIndex())) {
    const std::string p = dim->Prefix;
    reg.WriteInteger(kSection, p + "Dev", ShownPosition(UpDown2));
    reg.WriteInteger(kSection, p + "OutlierTot", ShownPosition(UpDown5));
    reg.WriteInteger(kSection, p + "Interval", ShownPosition(UpDown1));
    reg.WriteInteger(kSection, p + "IntervalStart", ShownPosition(UpDown6));
    reg.WriteInteger(kSection, p + "OutlierInt", ShownPosition(UpDown4));
  }
}

// The order matters: the new dimension's numbers are loaded into the up-downs first, and only then
// are OutlierTot and OutlierInt read back from their edits and the labels rewritten with them.
void TFormMain::cmbDimChange(TControl *) {
  LoadSettings();
  edtDev.SetText(IntToStr(UpDown2.Position()));
  OutlierTot = static_cast<Single>(FieldInteger(*this, edtOutlierTot));
  OutlierInt = FieldInteger(*this, edtOutlierInt);
  SetLanguageTexts();
}

// Saving as the list opens, before a new item is picked, stores the numbers under the dimension
// they belong to; cmbDimChange then loads the new one's.
void TFormMain::cmbDimDropDown(TControl *) { SaveSettings(); }

void TFormMain::bttnDefaultSettingClick(TControl *) {
  {
    TRegIniFile reg;
    reg.WriteBool(kSection, "AutomaticScale", false);
    reg.WriteBool(kSection, "HarvVolume", false);
    reg.WriteBool(kSection, "LinearLen", true);
    reg.WriteBool(kSection, "LinearOrigo", false);
    reg.WriteBool(kSection, "StepLen", false);
    reg.WriteBool(kSection, "StepLenMedian", false);
    reg.WriteBool(kSection, "Swedish", true);
    // Only the current dimension's numbers go back to their defaults.
    if (const TDimensionDefaults *dim = DimensionSettings(cmbDim.ItemIndex())) {
      const std::string p = dim->Prefix;
      reg.WriteInteger(kSection, p + "Dev", dim->Dev);
      reg.WriteInteger(kSection, p + "OutlierTot", dim->OutlierTot);
      reg.WriteInteger(kSection, p + "Interval", dim->Interval);
      reg.WriteInteger(kSection, p + "IntervalStart", dim->IntervalStart);
      reg.WriteInteger(kSection, p + "OutlierInt", dim->OutlierInt);
    }
  }
  LoadSettings();
  // cmbDimChange loads again and also refreshes edtDev, OutlierTot, OutlierInt and the texts from
  // the defaults just written.
  cmbDimChange(&cmbDim);
}

void TFormMain::UpDown1Click(TControl *, TUDBtnType) {
  // Save, then reload: the clicked value is stored under the current dimension and read back with
  // its dependent fields.
  cmbDimDropDown(&cmbDim);
  cmbDimChange(&cmbDim);
}

// The first checked button in this order decides: rbtLinearLen 0, rbtLinearOrigo 10, rbtStepLen 1,
// rbtSteplenMedian 2.
Integer TFormMain::BestFitMethod() const {
  if (rbtLinearLen.Checked()) return 0;
  if (rbtLinearOrigo.Checked()) return 10;
  if (rbtStepLen.Checked()) return 1;
  if (rbtSteplenMedian.Checked()) return 2;
  return 0; // no method checked (inconsistent stored values): the default regression
}

std::string TFormMain::OperatorForAnalysis() const {
  const std::string &t = CmbOperator.Text();
  // The Swedish item "Alla" becomes "All", so the analysis gets the same value in both languages;
  // any other text passes unchanged.
  return t == "Alla" ? std::string("All") : t;
}

void TFormMain::UpDown2Click(TControl *, TUDBtnType) {
  // The tolerance stands in the row labels of the totals.
  SetLanguageTexts();
  // The four inputs are read before the duplicate check and the class deviation run.
  const Integer method = BestFitMethod();
  const Integer outlierInt = FieldInteger(*this, edtOutlierInt);
  Integer interval = FieldInteger(*this, edtInterval);
  const Integer intervalStart = FieldInteger(*this, edtIntervalStart);
  // As in a report: the duplicates first, so that the class deviation leaves out the copies the
  // results leave out.
  CheckDuplicateStems();
  CalcClassDeviation(MainKtrFun, outlierInt, interval, intervalStart, cmbDim.ItemIndex(), cmbSpcs.ItemIndex(),
                     cmbStmType.ItemIndex(), CmbCtrlType.ItemIndex(), OperatorForAnalysis(), method);
  ShowResultsOfMarkedStems();
}

void TFormMain::UpDown4Click(TControl *, TUDBtnType) {
  // The best-fit limit never exceeds the total limit.
  if (UpDown4.Position() > UpDown5.Position()) UpDown4.SetPosition(UpDown5.Position());
  OutlierTot = static_cast<Single>(FieldInteger(*this, edtOutlierTot));
  SetLanguageTexts();
}

void TFormMain::UpDown5Click(TControl *, TUDBtnType) {
  // Lowering the total limit below the best-fit limit pulls the best-fit limit down with it.
  if (UpDown5.Position() < UpDown4.Position()) UpDown4.SetPosition(UpDown5.Position());
  OutlierTot = static_cast<Single>(FieldInteger(*this, edtOutlierTot));
  SetLanguageTexts();
  ScaleChartAxes();
}

void TFormMain::rbtLinearLenClick(TControl *) {
  // The regressions use classes of their own; the class settings only serve the stepwise methods.
  const bool classes = !(rbtLinearLen.Checked() || rbtLinearOrigo.Checked());
  for (TControl *c : std::initializer_list<TControl *>{&UpDown1, &UpDown6, &edtInterval, &edtIntervalStart})
    c->SetEnabled(classes);
  // Save before cmbDimChange, whose LoadSettings would otherwise bring back the stored radio
  // states.
  SaveSettings();
  cmbDimChange(&cmbDim);
}

void TFormMain::chbScaleClick(TControl *) {
  {
    // The automatic flag is stored at once, in a block that ends reg before the charts are
    // touched.
    TRegIniFile reg;
    reg.WriteBool(kSection, "AutomaticScale", chbScale.Checked());
  }
  const Integer v = FieldInteger(*this, edtOutlierTot);
  OutlierTot = static_cast<Single>(v);
  TChartAxis *axes[] = {&Chart1.LeftAxis, &Chart3.LeftAxis, &Chart2.BottomAxis, &Chart6.BottomAxis};
  if (chbScale.Checked()) {
    for (TChartAxis *a : axes) a->Automatic = true;
  } else {
    // For v = 20: the three wide axes run ±24 and Chart3's ±16; Chart7 and Chart1VolUb are left as
    // they are.
    const double wide = 1.2 * v, narrow = 0.8 * v;
    Chart1.LeftAxis.SetMinMax(-wide, wide);
    Chart2.BottomAxis.SetMinMax(-wide, wide);
    Chart6.BottomAxis.SetMinMax(-wide, wide);
    Chart3.LeftAxis.SetMinMax(-narrow, narrow);
  }
  for (TChart *c : {&Chart1, &Chart2, &Chart3, &Chart6}) c->Refresh();
}

void TFormMain::ScaleChartAxes() {
  Single limit = 0;
  // Automatic scaling asks CalcAutoScale over the range 0 to 1000 with the current filters;
  // otherwise the limit is the total outlier field.
  if (chbScale.Checked())
    limit = CalcAutoScale(MainKtrFun, 0, 1000, cmbDim.ItemIndex(), cmbSpcs.ItemIndex(), cmbStmType.ItemIndex(),
                          CmbCtrlType.ItemIndex(), OperatorForAnalysis(), OutlierTot);
  else
    limit = static_cast<Single>(FieldInteger(*this, edtOutlierTot));
  // One unit of margin: a limit of 20 becomes 21, giving ±25.2 on the wide axes and ±16.8 on
  // Chart3.
  limit = limit + 1.0f;
  const double wide = 1.2 * static_cast<double>(limit), narrow = 0.8 * static_cast<double>(limit);
  Chart1.LeftAxis.SetMinMax(-wide, wide);
  Chart2.BottomAxis.SetMinMax(-wide, wide);
  Chart6.BottomAxis.SetMinMax(-wide, wide);
  Chart7.LeftAxis.SetMinMax(-wide, wide);
  Chart3.LeftAxis.SetMinMax(-narrow, narrow);
  // Chart1VolUb's axis is set only for item 2 (the "Vol" entry of the defaults), though it is
  // refreshed in every case.
  if (cmbDim.ItemIndex() == 2) Chart1VolUb.LeftAxis.SetMinMax(-wide, wide);
  for (TChart *c : {&Chart1, &Chart2, &Chart3, &Chart6, &Chart7, &Chart1VolUb}) c->Refresh();
}

void TFormMain::chbHarvVolClick(TControl *) { SaveSettings(); }

void TFormMain::chbDiagrResizeClick(TControl *) {
  // Checked, both charts leave the layout's alignment; unchecked puts Chart6 on the right and lets
  // Chart1 fill the rest.
  if (chbDiagrResize.Checked()) {
    Chart1.SetAlign(TAlign::alNone);
    Chart6.SetAlign(TAlign::alNone);
  } else {
    Chart6.SetAlign(TAlign::alRight);
    Chart1.SetAlign(TAlign::alClient);
  }
}
