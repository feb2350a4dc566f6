// Qt's own texts in the program's language.
#include "app/qt/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <cstring>

namespace {

struct TButtonText {
  const char *English;
  const char *Swedish;
};

// The source texts as Qt's platform theme asks for them.
const TButtonText kButtonTexts[] = {
    {"OK", "OK"},
    {"Save", "Spara"},
    {"Save All", "Spara alla"},
    {"Open", "Öppna"},
    {"&Yes", "&Ja"},
    {"Yes to &All", "Ja till &alla"},
    {"&No", "&Nej"},
    {"N&o to All", "N&ej till alla"},
    {"Abort", "Avbryt"},
    {"Retry", "Försök igen"},
    {"Ignore", "Ignorera"},
    {"Close", "Stäng"},
    {"Cancel", "Avbryt"},
    {"Discard", "Förkasta"},
    {"Help", "Hjälp"},
    {"Apply", "Verkställ"},
    {"Reset", "Återställ"},
    {"Restore Defaults", "Återställ standardvärden"},
};

} // namespace

QString TStandardButtonTranslator::translate(const char *context, const char *sourceText, const char *, int) const {
  if (!context || !sourceText || std::strcmp(context, "QPlatformTheme") != 0) return {};
  for (const TButtonText &t : kButtonTexts)
    if (std::strcmp(t.English, sourceText) == 0) return QString::fromUtf8(t.Swedish);
  return {};
}

TQtLanguage::TQtLanguage() : catalogue_(std::make_unique<QTranslator>()), buttons_(std::make_unique<TStandardButtonTranslator>()) {
  catalogueLoaded_ = catalogue_->load(QLocale(QLocale::Swedish, QLocale::Sweden), "qt", "_",
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

TQtLanguage::~TQtLanguage() { SetSwedish(false); }

void TQtLanguage::SetSwedish(bool swedish) {
  if (swedish == swedish_ || !QCoreApplication::instance()) return;
  swedish_ = swedish;
  if (swedish) {
    if (catalogueLoaded_) QCoreApplication::installTranslator(catalogue_.get());
    QCoreApplication::installTranslator(buttons_.get());
  } else {
    QCoreApplication::removeTranslator(buttons_.get());
    if (catalogueLoaded_) QCoreApplication::removeTranslator(catalogue_.get());
  }
}
