// Copy and print output through Qt: clipboard texts and pictures, printed pages.
#include "app/qt/QtOutputService.h"

#include "app/qt/ChartWidget.h"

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
#include <memory>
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

// The type size of printed text when its widest row fits the page at that size.
constexpr double kTextPointSize = 9;

// The lines of a text (each ended by CR), each split at its tabs into cells.
std::vector<QStringList> TextLines(const std::string &crText) {
  std::vector<QStringList> lines;
  QStringList rows = QString::fromStdString(crText).split(QChar('\r'));
  // The CR that ends the last line leaves nothing after it.
  if (!rows.isEmpty() && rows.back().isEmpty()) rows.removeLast();
  for (const QString &row : rows) lines.push_back(row.split(QChar('\t')));
  return lines;
}

// Where the cells of each line start. Consecutive lines with the same number of cells are one
// table and share their tab stops, each column as wide as its widest cell and a gap; a line
// without a tab stands alone.
struct TTextColumns {
  std::vector<std::size_t> Group;          // per line: its table
  std::vector<std::vector<double>> Stops;  // per table: the left edge of each column
  double Widest = 0;                       // the widest line, in device pixels
};

TTextColumns LayOutColumns(const std::vector<QStringList> &lines, const QFontMetricsF &fm) {
  TTextColumns out;
  const double gap = fm.horizontalAdvance(QStringLiteral("  "));
  std::size_t first = 0;
  while (first < lines.size()) {
    std::size_t end = first + 1;
    const qsizetype cells = lines[first].size();
    if (cells > 1)
      while (end < lines.size() && lines[end].size() == cells) ++end;
    std::vector<double> widths(static_cast<std::size_t>(cells), 0.0);
    for (std::size_t i = first; i < end; ++i)
      for (qsizetype k = 0; k < cells; ++k)
        widths[static_cast<std::size_t>(k)] =
            std::max(widths[static_cast<std::size_t>(k)], fm.horizontalAdvance(lines[i][k]));
    std::vector<double> stops(static_cast<std::size_t>(cells), 0.0);
    for (std::size_t k = 1; k < stops.size(); ++k) stops[k] = stops[k - 1] + widths[k - 1] + gap;
    out.Widest = std::max(out.Widest, stops.back() + widths.back());
    for (std::size_t i = first; i < end; ++i) out.Group.push_back(out.Stops.size());
    out.Stops.push_back(std::move(stops));
    first = end;
  }
  return out;
}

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

bool TQtOutputService::preparePrinter(QPrinter &printer) {
  if (!pdf_.isEmpty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf_);
    return true;
  }
  QPrintDialog dialog(&printer, window_);
  if (dialog.exec() == QDialog::Accepted) return true;
  feedback(TFeedback::PrintCancelled);
  return false;
}

bool TQtOutputService::PrintCharts(const std::vector<TChart *> &charts) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName("Ardolin");
  if (!preparePrinter(printer)) return false;
  // The page may have been turned in the dialog; charts still go landscape.
  printer.setPageOrientation(QPageLayout::Landscape);
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
  bool first = true;
  for (TChart *chart : charts) {
    if (!first) printer.newPage();
    first = false;
    // Drawn at a screen-like size with the page's proportions, then scaled to the page.
    const QSize size(1100, 1100 * page.height() / std::max(1, page.width()));
    PaintChart(*chart, size, painter, page);
  }
  painter.end();
  feedback(TFeedback::Printed);
  return true;
}

bool TQtOutputService::PrintText(const std::string &text, const std::string &jobTitle) {
  QPrinter printer(QPrinter::HighResolution);
  printer.setDocName(QString::fromStdString(jobTitle));
  // Result tables are wide: landscape unless the user turns the page in the dialog.
  printer.setPageOrientation(QPageLayout::Landscape);
  if (!preparePrinter(printer)) return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  const QRect page(QPoint(0, 0), printer.pageLayout().paintRectPixels(printer.resolution()).size());
  const std::vector<QStringList> lines = TextLines(text);

  QFont font("Sans Serif");
  // Plain letters (no "ff" ligature), so that the printed text reads back as it was written.
  font.setStyleStrategy(QFont::PreferNoShaping);
  font.setPointSizeF(kTextPointSize);
  // Smaller type until the widest row fits the page; the text itself stays as it was built.
  TTextColumns columns = LayOutColumns(lines, QFontMetricsF(font, &printer));
  for (int round = 0; round < 4 && columns.Widest > page.width(); ++round) {
    font.setPointSizeF(font.pointSizeF() * page.width() / columns.Widest * 0.995);
    columns = LayOutColumns(lines, QFontMetricsF(font, &printer));
  }
  painter.setFont(font);
  const QFontMetricsF fm(font, &printer);
  double y = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (y + fm.height() > page.height() && y > 0) {
      printer.newPage();
      y = 0;
    }
    const std::vector<double> &stops = columns.Stops[columns.Group[i]];
    const QStringList &cells = lines[i];
    for (qsizetype k = 0; k < cells.size(); ++k)
      if (!cells[k].isEmpty())
        painter.drawText(QPointF(static_cast<std::size_t>(k) < stops.size() ? stops[static_cast<std::size_t>(k)] : 0,
                                 y + fm.ascent()),
                         cells[k]);
    y += fm.lineSpacing();
  }
  painter.end();
  feedback(TFeedback::Printed);
  return true;
}
