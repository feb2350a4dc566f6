// The window's texts in the current language, written by name through the text tables.
#include "app/LanguageTexts.h"
#include "app/FormMain.h"
#include "reports/AlarmGrids.h"

namespace {
TControlLookup LookupOf(const TFormMain &form) {
  return [&form](const std::string &name) { return form.FindControl(name); };
}
} // namespace

void TFormMain::SetComboTexts() { ApplyComboTexts(LookupOf(*this), SwedishLanguage); }

void TFormMain::SetLanguageTexts() {
  const TControlLookup lookup = LookupOf(*this);
  ApplyLanguageTexts(lookup, ReadLanguageInputs(lookup, SwedishLanguage));
  // The month names over the overview's periods, and the alarm chart's measure and bar labels,
  // which it takes from the list.
  WriteAlarmMonthHeaders(grdAlarm, grdSummary, Alarm, SwedishLanguage);
  grdAlarmClick(&grdAlarm);
}

void TFormMain::Language1Click(TControl *) {
  SwedishLanguage = !SwedishLanguage;
  Language1.SetCaption(LanguageMenuCaption(SwedishLanguage));
  SetComboTexts();
  SetLanguageTexts();
}
