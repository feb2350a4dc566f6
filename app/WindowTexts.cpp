// The window's texts in the current language, written by name through the text tables.
#include "app/LanguageTexts.h"
#include "app/FormMain.h"

namespace {
TControlLookup LookupOf(const TFormMain &form) {
  return [&form](const std::string &name) { return form.FindControl(name); };
}
} // namespace

void TFormMain::SetComboTexts() { ApplyComboTexts(LookupOf(*this), SwedishLanguage); }

void TFormMain::SetLanguageTexts() {
  const TControlLookup lookup = LookupOf(*this);
  ApplyLanguageTexts(lookup, ReadLanguageInputs(lookup, SwedishLanguage));
}

void TFormMain::Language1Click(TControl *) {
  SwedishLanguage = !SwedishLanguage;
  Language1.SetCaption(LanguageMenuCaption(SwedishLanguage));
  SetComboTexts();
  SetLanguageTexts();
}
