// The analysis settings between the registry and the controls, and the texts of the window.
#include "app/MainKtrFrm.h"

#include "core/Numbers.h"
#include "ui/RegistrySettings.h"

namespace {

constexpr const char *kSection = "Preferens";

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
  if (itemIndex < 0) itemIndex = 0;
  return itemIndex <= 2 ? &kDims[itemIndex] : nullptr;
}

// The position of an up-down is the number its edit shows.
int ShownPosition(const TUpDown &u) {
  std::int32_t v = 0;
  if (u.Associate() && TryStrToInt(u.Associate()->Text(), v)) return v;
  return u.Position();
}

} // namespace

void TFormMain::LoadSettings() {
  // Every stored value is read before any control is set: setting a check box runs its click
  // handler, which may save, and must not overwrite a value that has not been read yet.
  TRegIniFile reg;
  const bool swedish = reg.ReadBool(kSection, "Swedish", true);
  const TDimensionDefaults *dim = DimensionSettings(cmbDim.ItemIndex());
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

void TFormMain::cmbDimChange(TControl *) {
  LoadSettings();
  edtDev.SetText(IntToStr(UpDown2.Position()));
  OutlierTot = static_cast<Single>(StrToInt(edtOutlierTot.Text()));
  OutlierInt = StrToInt(edtOutlierInt.Text());
  SetLanguageTexts();
}

void TFormMain::cmbDimDropDown(TControl *) { SaveSettings(); }
