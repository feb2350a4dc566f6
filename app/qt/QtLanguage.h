// Qt's own texts in the program's language: the standard buttons of message boxes and dialog
// button boxes, and the labels of the file dialog. Swedish loads Qt's Swedish catalogue from
// the system; that catalogue predates the standard-button texts Qt 6 asks for, so those come
// from a small table of our own.
#pragma once
#include <QTranslator>

#include <memory>

// The Swedish texts of Qt's standard buttons (context "QPlatformTheme").
class TStandardButtonTranslator : public QTranslator {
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
  // Installs the Swedish translators, or removes them for English. Repeating a language
  // changes nothing.
  void SetSwedish(bool swedish);
  bool Swedish() const { return swedish_; }
  // Whether Qt's own Swedish catalogue was found (file dialog labels stay English without it).
  bool HasQtCatalogue() const { return catalogueLoaded_; }

private:
  std::unique_ptr<QTranslator> catalogue_;
  std::unique_ptr<TStandardButtonTranslator> buttons_;
  bool catalogueLoaded_ = false;
  bool swedish_ = false;
};
