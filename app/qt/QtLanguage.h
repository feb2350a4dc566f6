// Qt's own texts in the program's language: the standard buttons of message boxes and dialog
// button boxes, the file dialog and the print dialog. Swedish loads Qt's Swedish catalogue from
// the system; that catalogue predates many texts Qt 6 asks for (the standard buttons, "Look
// in:", "Computer", the print dialog's "Name:" and "Output file:"), so those come from a table
// of our own.
#pragma once
#include <QTranslator>

#include <memory>

// The Swedish texts Qt's catalogue lacks, by Qt's context and source text.
class TQtSwedishTranslator : public QTranslator {
public:
  QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                    int n = -1) const override;
  bool isEmpty() const override { return false; }
};

class TQtLanguage {
public:
  TQtLanguage();
  ~TQtLanguage();
  TQtLanguage(const TQtLanguage &) = delete;
  TQtLanguage &operator=(const TQtLanguage &) = delete;
  // Installs the Swedish translators, or removes them for English, and makes the language's
  // locale the default one (month and day names of the calendars). Repeating a language
  // changes nothing.
  void SetSwedish(bool swedish);
  bool Swedish() const { return swedish_; }
  // Whether Qt's own Swedish catalogue was found (file dialog labels stay English without it).
  bool HasQtCatalogue() const { return catalogueLoaded_; }

private:
  std::unique_ptr<QTranslator> catalogue_;
  std::unique_ptr<TQtSwedishTranslator> buttons_;
  bool catalogueLoaded_ = false;
  bool swedish_ = false;
};
