// The copy and print commands' output through Qt: text and chart pictures (PNG and SVG) on the
// clipboard, charts and result texts through the system's print dialog, or into a PDF file
// without a dialog (for tests, the dump tool and checking by hand). A printout into a file
// replaces it as every file is replaced, and only when it was written whole (EReplaceFileError
// when it may not be, or was not).
#pragma once
#include "app/LanguageTexts.h"
#include "app/OutputService.h"
#include "app/PrintedText.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;
class QPrinter;

class TQtOutputService : public IOutputService {
public:
  // Prints into this PDF file (its name's bytes as the system has them) instead of asking the
  // print dialog; empty: the dialog.
  void SetPdfFile(const std::string &file) { pdf_ = file; }
  // The window whose charts give a copied chart its current size, and parents the dialog.
  void SetWindow(QWidget *window) { window_ = window; }
  // Told after a copy or a print, so the window can say so.
  std::function<void(TFeedback)> OnFeedback;
  // Given the file a printout into a file went into, when the printer has done with it and before
  // it is checked and takes the target's place (tests damage it here as a failing disk would).
  std::function<void(const std::string &)> OnPrinterDone;

  void SetClipboardText(const std::string &text) override;
  void CopyChart(TChart &chart) override;
  bool PrintCharts(const std::vector<TChart *> &charts, const TPrintJob &job) override;
  bool PrintText(const std::string &text, const TPrintJob &job) override;

  // How the last printed text was laid out on its pages.
  const TPrintedTextLayout &LastTextLayout() const { return lastText_; }

  // The size a chart is copied at: as the window shows it, or a usual size when it is hidden.
  QSize ChartSize(const TChart &chart) const;

private:
  // Sets the printer up for a job: the PDF file, or the user's choice in the print dialog.
  // `target`: the file printed into, or empty for a printer.
  bool preparePrinter(QPrinter &printer, std::string &target);
  void feedback(TFeedback f) const {
    if (OnFeedback) OnFeedback(f);
  }
  std::string pdf_;
  TPrintedTextLayout lastText_;
  QPointer<QWidget> window_;
};

// Whether the file holds a whole PDF as the printer writes one: the header; at the end the trailer
// whose cross-reference offset points at the cross-reference table; and every object the table
// lists starting at its offset and ending before the next one (or the table) begins.
bool IsWholePdf(const std::string &path);

// A chart drawn by its Qt view at `size` (logical pixels).
QImage ChartImage(TChart &chart, const QSize &size);
QByteArray ChartSvg(TChart &chart, const QSize &size);
// Draws a chart into `target` of a painter, keeping the aspect of `size`.
void PaintChart(TChart &chart, const QSize &size, QPainter &painter, const QRect &target);
