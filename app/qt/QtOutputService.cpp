// Copy and print output through Qt: clipboard texts and pictures, printed pages.
#include "app/qt/QtOutputService.h"

#include "app/qt/ChartWidget.h"
#include "app/qt/QtConvert.h"
#include "core/ReplaceFile.h"

#include <QApplication>
#include <QBuffer>
#include <QChart>
#include <QClipboard>
#include <QGraphicsScene>
#include <QLayout>
#include <QMimeData>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgGenerator>
#include <QFontMetricsF>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace {

const QSize kUsualChartSize(800, 500);

// A chart view laid out at a size without showing it on the screen.
std::unique_ptr<TChartWidget> OffscreenChart(TChart &chart, const QSize &size) {
  auto w = std::make_unique<TChartWidget>(chart);
  w->setAttribute(Qt::WA_DontShowOnScreen);
  w->setMinimumSize(0, 0);
  w->resize(size);
  w->show();
  if (w->layout()) w->layout()->activate();
  QCoreApplication::sendPostedEvents(w.get());
  w->Rebuild();
  return w;
}

// Draws the chart's scene (as vectors, so that printed and SVG text stays text) and its foot
// line into `target`, which has the offscreen view's proportions.
void DrawChart(TChartWidget &w, QPainter &painter, const QRectF &target) {
  QChart *chart = w.Chart();
  const QString foot = w.FootText();
  painter.save();
  // Sized in the target's units, whatever the device's resolution.
  QFont footFont = w.font();
  footFont.setPixelSize(12);
  painter.setFont(footFont);
  const double footHeight = foot.isEmpty() ? 0 : painter.fontMetrics().height() * 1.5;
  QRectF plot = target.adjusted(0, 0, 0, -footHeight);
  chart->scene()->render(&painter, plot, chart->sceneBoundingRect(), Qt::KeepAspectRatio);
  if (!foot.isEmpty()) {
    painter.setPen(Qt::gray);
    painter.drawText(QRectF(target.left(), plot.bottom(), target.width(), footHeight), Qt::AlignRight | Qt::AlignVCenter,
                     foot);
  }
  painter.restore();
}

// The name under which Qt writes the temporary file: its path when Qt can hold the path's bytes,
// else the descriptor the file is open under (Qt keeps only names that are UTF-8).
QString QtWritableName(const TReplaceFile &file) {
  const QString name = QtPath(file.TempPath());
  if (SystemPath(name) == file.TempPath()) return name;
  return QStringLiteral("/proc/self/fd/%1").arg(file.Fd());
}

// A printout into a file goes the one way every file of the program is written: a target that
// may not be replaced (one of the files open among them) is refused before anything is printed,
// and the pages go into a temporary file beside it that takes the target's place only when the
// printout is complete.
class TPrintTarget {
public:
  // `target`: the file printed into, its name's bytes as the system has them; empty for a printer.
  TPrintTarget(QPrinter &printer, const std::string &target, const std::vector<std::string> &openFiles) {
    if (target.empty()) return;
    RefuseReplacingAnyOf(target, openFiles);
    file_.emplace(target);
    printer.setOutputFileName(QtWritableName(*file_));
  }
  // After the painter has ended (`ended`: what its end said), so that the file holds every page.
  // Qt does not tell a failed write: a file without its whole PDF is one.
  void Complete(bool ended, const QPrinter &printer, const std::function<void(const std::string &)> &done) {
    if (!file_) return;
    if (!ended || printer.printerState() == QPrinter::Error)
      file_->Fail("the printer reported an error; the printout was not written",
                  "skrivaren rapporterade ett fel; utskriften skrevs inte", 0);
    if (done) done(file_->TempPath());
    if (!IsWholePdf(file_->TempPath()))
      file_->FailUnfinished("the printout was not written whole", "utskriften skrevs inte hel");
    file_->Commit();
  }

private:
  std::optional<TReplaceFile> file_;
};

QImage ImageOf(TChartWidget &w, const QSize &size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter p(&image);
  w.render(&p);
  return image;
}

QByteArray SvgOf(TChartWidget &w, TChart &chart, const QSize &size) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(QString::fromStdString(chart.TitleText()));
  QPainter p(&svg);
  DrawChart(w, p, QRectF(QPointF(0, 0), QSizeF(size)));
  p.end();
  return bytes;
}

// Reads an unsigned decimal number at `at`, after any blanks and line ends; false without one.
bool ReadNumber(const std::string &pdf, std::size_t &at, unsigned long long &value) {
  at = pdf.find_first_not_of(" \t\r\n", at);
  if (at == std::string::npos || pdf[at] < '0' || pdf[at] > '9') return false;
  value = 0;
  for (; at < pdf.size() && pdf[at] >= '0' && pdf[at] <= '9'; ++at) {
    if (value > pdf.size()) return false; // no offset or count of this file is larger
    value = value * 10 + static_cast<unsigned>(pdf[at] - '0');
  }
  return true;
}

bool IsPdfSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\0'; }

// Whether the object `number` (generation `generation`) begins at `at`: "number generation obj".
bool ObjectStartsAt(const std::string &pdf, std::size_t at, unsigned long long number, unsigned long long generation) {
  unsigned long long n = 0, g = 0;
  if (at >= pdf.size() || (at > 0 && !IsPdfSpace(pdf[at - 1]))) return false;
  if (pdf[at] < '0' || pdf[at] > '9' || !ReadNumber(pdf, at, n) || !ReadNumber(pdf, at, g)) return false;
  at = pdf.find_first_not_of(" \t\r\n", at);
  return n == number && g == generation && at != std::string::npos && pdf.compare(at, 3, "obj") == 0;
}

// Whether the bytes before `end` close an object: "endobj" and blanks or line ends.
bool ObjectEndsBefore(const std::string &pdf, std::size_t end) {
  while (end > 0 && IsPdfSpace(pdf[end - 1])) --end;
  return end >= 6 && pdf.compare(end - 6, 6, "endobj") == 0;
}

} // namespace

bool IsWholePdf(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  const std::string pdf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (pdf.compare(0, 5, "%PDF-") != 0) return false;
  const std::size_t last = pdf.find_last_not_of(" \t\r\n");
  if (last == std::string::npos || last < 4 || pdf.compare(last - 4, 5, "%%EOF") != 0) return false;
  // The trailer names where the cross-reference table begins; a piece lost or written twice
  // before it moves the table, or the objects it lists, away from where they are said to be.
  const std::size_t startxref = pdf.rfind("startxref", last);
  if (startxref == std::string::npos) return false;
  std::size_t at = startxref + 9;
  unsigned long long table = 0;
  if (!ReadNumber(pdf, at, table) || table == 0 || table >= pdf.size() || pdf.compare(table, 4, "xref") != 0)
    return false;
  at = table + 4;
  // The table's sections: the first object's number and a count, then an entry of offset,
  // generation and "n" (in use) or "f" (free) for each object.
  std::vector<std::size_t> starts;
  for (;;) {
    const std::size_t next = pdf.find_first_not_of(" \t\r\n", at);
    if (next == std::string::npos) return false;
    if (pdf.compare(next, 7, "trailer") == 0) break;
    unsigned long long first = 0, count = 0;
    if (!ReadNumber(pdf, at, first) || !ReadNumber(pdf, at, count)) return false;
    for (unsigned long long i = 0; i < count; ++i) {
      unsigned long long offset = 0, generation = 0;
      if (!ReadNumber(pdf, at, offset) || !ReadNumber(pdf, at, generation)) return false;
      at = pdf.find_first_not_of(" \t\r\n", at);
      if (at == std::string::npos || (pdf[at] != 'n' && pdf[at] != 'f')) return false;
      if (pdf[at++] == 'f') continue;
      if (offset >= table || !ObjectStartsAt(pdf, offset, first + i, generation)) return false;
      starts.push_back(offset);
    }
  }
  if (starts.empty()) return false;
  // Each object runs whole up to the next one, the last up to the table.
  std::sort(starts.begin(), starts.end());
  starts.push_back(table);
  for (std::size_t i = 1; i < starts.size(); ++i)
    if (starts[i] == starts[i - 1] || !ObjectEndsBefore(pdf, starts[i])) return false;
  return true;
}

QImage ChartImage(TChart &chart, const QSize &size) { return ImageOf(*OffscreenChart(chart, size), size); }

QByteArray ChartSvg(TChart &chart, const QSize &size) { return SvgOf(*OffscreenChart(chart, size), chart, size); }

void PaintChart(TChart &chart, const QSize &size, QPainter &painter, const QRect &target) {
  auto w = OffscreenChart(chart, size);
  // Scaled so that text keeps its screen proportions to the chart.
  const double scale = std::min(target.width() / double(size.width()), target.height() / double(size.height()));
  painter.save();
  painter.translate(target.topLeft());
  painter.scale(scale, scale);
  DrawChart(*w, painter, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.restore();
}

QSize TQtOutputService::ChartSize(const TChart &chart) const {
  if (window_)
    if (auto *shown = window_->findChild<TChartWidget *>(QString::fromStdString(chart.Name));
        shown && shown->isVisible() && shown->width() > 50 && shown->height() > 50)
      return shown->size();
  return kUsualChartSize;
}

void TQtOutputService::SetClipboardText(const std::string &text) {
  QApplication::clipboard()->setText(QString::fromStdString(text));
  feedback(TFeedback::Copied);
}

void TQtOutputService::CopyChart(TChart &chart) {
  const QSize size = ChartSize(chart);
  // One offscreen chart serves the picture and the drawing.
  const auto w = OffscreenChart(chart, size);
  const QImage image = ImageOf(*w, size);
  auto *data = new QMimeData;
  data->setImageData(image);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  data->setData("image/png", png);
  data->setData("image/svg+xml", SvgOf(*w, chart, size));
  QApplication::clipboard()->setMimeData(data);
  feedback(TFeedback::Copied);
}

bool TQtOutputService::preparePrinter(QPrinter &printer, std::string &target) {
  if (!pdf_.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    target = pdf_;
    return true;
  }
  QPrintDialog dialog(&printer, window_);
  if (dialog.exec() != QDialog::Accepted) {
    feedback(TFeedback::PrintCancelled);
    return false;
  }
  target = SystemPath(printer.outputFileName());
  return true;
}

bool TQtOutputService::PrintCharts(const std::vector<TChart *> &charts, const TPrintJob &job) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName(QString::fromStdString(job.Title));
  std::string file;
  if (!preparePrinter(printer, file)) return false;
  // The page may have been turned in the dialog; charts still go landscape.
  printer.setPageOrientation(QPageLayout::Landscape);
  TPrintTarget target(printer, file, job.OpenFiles);
  QPainter painter;
  if (!painter.begin(&printer)) {
    target.Complete(false, printer, OnPrinterDone);
    return false;
  }
  const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
  bool first = true;
  for (TChart *chart : charts) {
    if (!first) printer.newPage();
    first = false;
    // Drawn at a screen-like size with the page's proportions, then scaled to the page.
    const QSize size(1100, 1100 * page.height() / std::max(1, page.width()));
    PaintChart(*chart, size, painter, page);
  }
  target.Complete(painter.end(), printer, OnPrinterDone);
  feedback(TFeedback::Printed);
  return true;
}

bool TQtOutputService::PrintText(const std::string &text, const TPrintJob &job) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(job.Title));
  // Result tables are wide: landscape unless the user turns the page in the dialog.
  printer.setPageOrientation(QPageLayout::Landscape);
  std::string file;
  if (!preparePrinter(printer, file)) return false;
  TPrintTarget target(printer, file, job.OpenFiles);
  QPainter painter;
  if (!painter.begin(&printer)) {
    target.Complete(false, printer, OnPrinterDone);
    return false;
  }
  const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());

  QFont font("Sans Serif");
  // Plain letters (no "ff" ligature), so that the printed text reads back as it was written.
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setPointSizeF(kPrintedTextPointSize);
  const QFontMetricsF reference(font, &printer);
  TPrintedTextMetrics metrics;
  metrics.PageWidth = page.width();
  metrics.PageHeight = page.height();
  metrics.ReferenceSize = kPrintedTextPointSize;
  metrics.Width = [&reference](const std::string &s) { return reference.horizontalAdvance(QString::fromStdString(s)); };
  metrics.LineSpacing = reference.lineSpacing();
  metrics.Ascent = reference.ascent();
  lastText_ = LayOutPrintedText(text, metrics, job.HeaderLines);

  font.setPointSizeF(lastText_.PointSize);
  painter.setFont(font);
  for (std::size_t p = 0; p < lastText_.Pages.size(); ++p) {
    if (p > 0) printer.newPage();
    for (const TPrintedCell &cell : lastText_.Pages[p].Cells)
      painter.drawText(QPointF(cell.X, cell.Baseline), QString::fromStdString(cell.Text));
  }
  target.Complete(painter.end(), printer, OnPrinterDone);
  feedback(TFeedback::Printed);
  return true;
}
