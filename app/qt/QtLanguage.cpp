// Qt's own texts in the program's language.
#include "app/qt/QtLanguage.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <cstring>

namespace {

// One row of the table: the Qt context and English source text that Qt passes to translate, and
// the Swedish text as UTF-8 bytes, which translate turns into a QString with fromUtf8.
struct TQtText {
  const char *Context;
  const char *English;
  const char *Swedish;
};

// The source texts as Qt's dialogs ask for them.
const TQtText kQtTexts[] = {
    {"QPlatformTheme", "OK", "OK"},
    {"QPlatformTheme", "Save", "Spara"},
    {"QPlatformTheme", "Save All", "Spara alla"},
    {"QPlatformTheme", "Open", "Öppna"},
    {"QPlatformTheme", "&Yes", "&Ja"},
    {"QPlatformTheme", "Yes to &All", "Ja till &alla"},
    {"QPlatformTheme", "&No", "&Nej"},
    {"QPlatformTheme", "N&o to All", "N&ej till alla"},
    {"QPlatformTheme", "Abort", "Avbryt"},
    {"QPlatformTheme", "Retry", "Försök igen"},
    {"QPlatformTheme", "Ignore", "Ignorera"},
    {"QPlatformTheme", "Close", "Stäng"},
    {"QPlatformTheme", "Cancel", "Avbryt"},
    {"QPlatformTheme", "Discard", "Förkasta"},
    {"QPlatformTheme", "Help", "Hjälp"},
    {"QPlatformTheme", "Apply", "Verkställ"},
    {"QPlatformTheme", "Reset", "Återställ"},
    {"QPlatformTheme", "Restore Defaults", "Återställ standardvärden"},
    // The file dialog.
    {"QFileDialog", "Look in:", "Leta i:"},
    {"QFileDialog", "Files", "Filer"},
    {"QFileDialog", "Sidebar", "Sidofält"},
    {"QFileDialog", "List of places and bookmarks", "Platser och bokmärken"},
    {"QFileDialog", "Go back", "Gå bakåt"},
    {"QFileDialog", "Go forward", "Gå framåt"},
    {"QFileDialog", "Go to the parent directory", "Gå till överordnad mapp"},
    {"QFileDialog", "Create a New Folder", "Skapa en ny mapp"},
    {"QFileDialog", "&New Folder", "&Ny mapp"},
    {"QFileDialog", "Change to list view mode", "Visa som lista"},
    {"QFileDialog", "Change to detail view mode", "Visa med detaljer"},
    {"QFileSystemModel", "Computer", "Dator"},
    {"QAbstractFileIconProvider", "Folder", "Mapp"},
    {"QAbstractFileIconProvider", "Drive", "Enhet"},
    // The print dialog.
    {"QPrintDialog", "&Print", "&Skriv ut"},
    {"QPrintDialog", "&Options >>", "&Alternativ >>"},
    {"QPrintDialog", "&Options <<", "&Alternativ <<"},
    {"QPrintDialog", "All Pages", "Alla sidor"},
    {"QPrintDialog", "Odd Pages", "Udda sidor"},
    {"QPrintDialog", "Even Pages", "Jämna sidor"},
    {"QPrintDialog", "Local file", "Lokal fil"},
    {"QPrintDialog", "Print to File (PDF)", "Skriv ut till fil (PDF)"},
    {"QPrintDialog", "Write PDF file", "Skriv en PDF-fil"},
    {"QPrintWidget", "&Name:", "&Namn:"},
    {"QPrintWidget", "P&roperties", "&Egenskaper"},
    {"QPrintWidget", "Location:", "Plats:"},
    {"QPrintWidget", "Preview", "Förhandsgranska"},
    {"QPrintWidget", "Type:", "Typ:"},
    {"QPrintWidget", "Output &file:", "Utskrift till &fil:"},
    {"QPrintSettingsOutput", "Options", "Alternativ"},
    {"QPrintSettingsOutput", "Copies:", "Kopior:"},
    {"QPrintSettingsOutput", "Pages", "Sidor"},
    {"QPrintSettingsOutput", "Current Page", "Aktuell sida"},
    {"QPrintSettingsOutput", "Page Set:", "Sidor att skriva ut:"},
    {"QPrintSettingsOutput", "Output Settings", "Utskriftsinställningar"},
    {"QPrintSettingsOutput", "Reverse", "Omvänd ordning"},
    {"QPrintSettingsOutput", "Color Mode", "Färgläge"},
    {"QPrintSettingsOutput", "Color", "Färg"},
    {"QPrintSettingsOutput", "Grayscale", "Gråskala"},
    {"QPrintSettingsOutput", "Double Sided Printing", "Dubbelsidig utskrift"},
    {"QPrintSettingsOutput", "Off", "Av"},
    {"QPrintSettingsOutput", "Long side binding", "Bindning längs långsidan"},
    {"QPrintSettingsOutput", "Short side binding", "Bindning längs kortsidan"},
};

} // namespace

// Finds the Swedish text by a linear search for the row whose context and source text both match
// exactly. The disambiguation and count are ignored, so every form of a text gets the same row. An
// empty QString means there is no translation here, and Qt then asks the next installed
// translator.
QString TQtSwedishTranslator::translate(const char *context, const char *sourceText, const char *, int) const {
  // Without a context or source text there is nothing to compare, and strcmp must not be given a
  // null pointer.
  if (!context || !sourceText) return {};
  for (const TQtText &t : kQtTexts)
    if (std::strcmp(t.Context, context) == 0 && std::strcmp(t.English, sourceText) == 0)
      return QString::fromUtf8(t.Swedish);
  return {};
}

// Loads Qt's catalogue once, from Qt's translations directory, by the Swedish locale with prefix
// qt and separator _ (a file such as qt_sv.qm). When no file is found, catalogueLoaded_ stays
// false and SetSwedish never installs the catalogue.
TQtLanguage::TQtLanguage() : catalogue_(std::make_unique<QTranslator>()), buttons_(std::make_unique<TQtSwedishTranslator>()) {
  catalogueLoaded_ = catalogue_->load(QLocale(QLocale::Swedish, QLocale::Sweden), "qt", "_",
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

// Takes both translators out of the application before the unique pointers delete them, and sets
// the default locale back to English. When Swedish was never set, or no application exists, this
// does nothing.
TQtLanguage::~TQtLanguage() { SetSwedish(false); }

void TQtLanguage::SetSwedish(bool swedish) {
  // Installing a translator needs an application object. Without one the call returns before
  // swedish_ changes, so a later call can still switch.
  if (swedish == swedish_ || !QCoreApplication::instance()) return;
  swedish_ = swedish;
  QLocale::setDefault(swedish ? QLocale(QLocale::Swedish, QLocale::Sweden) : QLocale(QLocale::English, QLocale::UnitedKingdom));
  if (swedish) {
    // Qt asks the translator installed last first, so the table in buttons_ answers before the
    // catalogue, and texts the table lacks fall through to the catalogue.
    if (catalogueLoaded_) QCoreApplication::installTranslator(catalogue_.get());
    QCoreApplication::installTranslator(buttons_.get());
  } else {
    QCoreApplication::removeTranslator(buttons_.get());
    if (catalogueLoaded_) QCoreApplication::removeTranslator(catalogue_.get());
  }
}
