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
  void Complete(bool ended, const QPrinter &printer) {
    if (!file_) return;
    if (!ended || printer.printerState() == QPrinter::Error)
      file_->Fail("the printer reported an error; the printout was not written",
                  "skrivaren rapporterade ett fel; utskriften skrevs inte", 0);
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

} // namespace

bool IsWholePdf(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::string head(5, '\0');
  if (!in.read(head.data(), 5) || head != "%PDF-") return false;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  const std::streamoff tailSize = std::min<std::streamoff>(size, 1024);
  std::string tail(static_cast<std::size_t>(tailSize), '\0');
  in.seekg(size - tailSize);
  if (!in.read(tail.data(), tailSize)) return false;
  const std::size_t last = tail.find_last_not_of("\r\n \t");
  if (last == std::string::npos || last < 4 || tail.compare(last - 4, 5, "%%EOF") != 0) return false;
  // A page lost in the middle moves the table away from where the trailer says it is.
  const std::size_t startxref = tail.rfind("startxref");
  if (startxref == std::string::npos) return false;
  char *end = nullptr;
  const long long offset = std::strtoll(tail.c_str() + startxref + 9, &end, 10);
  if (end == tail.c_str() + startxref + 9 || offset <= 0 || offset + 4 > size) return false;
  std::string xref(4, '\0');
  in.seekg(offset);
  return in.read(xref.data(), 4) && xref == "xref";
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
    target.Complete(false, printer);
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
  target.Complete(painter.end(), printer);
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
    target.Complete(false, printer);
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
  target.Complete(painter.end(), printer);
  feedback(TFeedback::Printed);
  return true;
}
