// The window's texts in the current language, written by name through the text tables.
#include "app/LanguageTexts.h"
#include "app/FormMain.h"
#include "app/FieldNumbers.h"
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

int FieldInteger(const TFormMain &form, const TEdit &field) {
  // Each number field by the label beside it; the log selection's pairs by their end too.
  struct TFieldLabel {
    const TEdit *Field;
    const TLabel *Label;
    TTextPair End;
  };
  const TFieldLabel fields[] = {
      {&form.edtDev, &form.Label9, {nullptr, nullptr}},
      {&form.edtOutlierTot, &form.Label15, {nullptr, nullptr}},
      {&form.edtOutlierInt, &form.Label13, {nullptr, nullptr}},
      {&form.edtInterval, &form.Label1, {nullptr, nullptr}},
      {&form.edtIntervalStart, &form.Label12, {nullptr, nullptr}},
      {&form.edtMinLogD, &form.lblLogD, {"från", "from"}},
      {&form.edtMaxLogD, &form.lblLogD, {"till", "to"}},
      {&form.edtMinLogNo, &form.lblLogNo, {"från", "from"}},
      {&form.edtMaxLogNo, &form.lblLogNo, {"till", "to"}},
  };
  std::string name = field.Name;
  for (const TFieldLabel &f : fields)
    if (f.Field == &field) {
      name = f.Label->Caption();
      name.erase(name.find_last_not_of(" :") + 1);
      if (const char *end = f.End.For(form.SwedishLanguage)) name += std::string(" ") + end;
    }
  return FieldInteger(field.Text(), name, form.SwedishLanguage);
}
