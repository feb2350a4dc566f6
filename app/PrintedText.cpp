// The page layout of printed result texts.
#include "app/PrintedText.h"

#include <algorithm>
#include <cstddef>

namespace {

using TCells = std::vector<std::string>;

std::vector<std::string> Split(const std::string &text, char at) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(at, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

// Lines that share their number of cells (more than one), each column as wide as its widest cell.
struct TTable {
  std::size_t First = 0, End = 0; // the lines
  std::vector<double> Widths;     // at the reference size
  double Width = 0;               // the whole table, gaps included
};

std::vector<TTable> Tables(const std::vector<TCells> &lines, const TPrintedTextMetrics &m, double gap) {
  std::vector<TTable> tables;
  std::size_t first = 0;
  while (first < lines.size()) {
    TTable t;
    t.First = first;
    t.End = first + 1;
    const std::size_t cells = lines[first].size();
    if (cells > 1)
      while (t.End < lines.size() && lines[t.End].size() == cells) ++t.End;
    t.Widths.assign(cells, 0.0);
    for (std::size_t i = t.First; i < t.End; ++i)
      for (std::size_t k = 0; k < cells; ++k) t.Widths[k] = std::max(t.Widths[k], m.Width(lines[i][k]));
    for (std::size_t k = 0; k < cells; ++k) t.Width += t.Widths[k] + (k + 1 < cells ? gap : 0);
    tables.push_back(std::move(t));
    first = tables.back().End;
  }
  return tables;
}

// The columns of each page of a table: all of them when they fit; otherwise the leading columns
// up to the first that holds text (the stem numbers, after the indent) on every page, and as
// many of the others as fit beside them, at least one.
std::vector<std::vector<std::size_t>> Bands(const TTable &t, double scale, double gap, double pageWidth) {
  const std::size_t cells = t.Widths.size();
  std::vector<std::size_t> all(cells);
  for (std::size_t k = 0; k < cells; ++k) all[k] = k;
  if (t.Width * scale <= pageWidth) return {all};
  std::size_t key = 0;
  while (key + 1 < cells && t.Widths[key] == 0) ++key;
  std::vector<std::vector<std::size_t>> bands;
  double keyWidth = 0;
  for (std::size_t k = 0; k <= key; ++k) keyWidth += (t.Widths[k] + gap) * scale;
  std::size_t next = key + 1;
  while (next < cells) {
    std::vector<std::size_t> band(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(key + 1));
    double x = keyWidth;
    do {
      band.push_back(next);
      x += (t.Widths[next] + gap) * scale;
      ++next;
    } while (next < cells && x + t.Widths[next] * scale <= pageWidth);
    bands.push_back(std::move(band));
  }
  return bands;
}

} // namespace

TPrintedTextLayout LayOutPrintedText(const std::string &crText, const TPrintedTextMetrics &m,
                                     const std::vector<std::size_t> &headerLines) {
  std::vector<TCells> lines;
  for (const std::string &row : Split(crText, '\r')) lines.push_back(Split(row, '\t'));
  // The CR that ends the last line leaves nothing after it.
  if (!lines.empty() && lines.back().size() == 1 && lines.back()[0].empty()) lines.pop_back();

  const double gap = m.Width("  ");
  const std::vector<TTable> tables = Tables(lines, m, gap);
  double widest = 0;
  for (const TTable &t : tables) widest = std::max(widest, t.Width);

  TPrintedTextLayout out;
  out.PointSize = kPrintedTextPointSize;
  if (widest > 0 && widest * kPrintedTextPointSize / m.ReferenceSize > m.PageWidth)
    out.PointSize = std::max(kLeastPrintedTextPointSize, m.PageWidth / widest * m.ReferenceSize);
  const double scale = out.PointSize / m.ReferenceSize;
  const double lineHeight = m.LineSpacing * scale, ascent = m.Ascent * scale;

  out.Pages.emplace_back();
  double y = 0;
  auto newPage = [&] {
    if (y == 0) return;
    out.Pages.emplace_back();
    y = 0;
  };
  for (const TTable &t : tables) {
    const auto bands = Bands(t, scale, gap, m.PageWidth);
    for (std::size_t b = 0; b < bands.size(); ++b) {
      // Each further part of a wide table starts a page of its own, as a spreadsheet prints.
      if (b > 0) newPage();
      std::vector<double> stops(t.Widths.size(), 0.0);
      double x = 0;
      for (std::size_t k : bands[b]) {
        stops[k] = x;
        x += (t.Widths[k] + gap) * scale;
      }
      auto place = [&](std::size_t i) {
        for (std::size_t k : bands[b])
          if (!lines[i][k].empty()) out.Pages.back().Cells.push_back({stops[k], y + ascent, lines[i][k]});
        y += lineHeight;
      };
      const bool headed = t.End - t.First > 1 &&
                          std::find(headerLines.begin(), headerLines.end(), t.First) != headerLines.end();
      for (std::size_t i = t.First; i < t.End; ++i) {
        // The header takes its first row with it.
        const double needed = (headed && i == t.First ? 2 : 1) * lineHeight;
        if (y > 0 && y + needed > m.PageHeight) {
          newPage();
          if (headed && i > t.First) place(t.First);
        }
        place(i);
      }
    }
  }
  // The empty rows a grid ends with would print blank pages.
  std::erase_if(out.Pages, [](const TPrintedPage &p) { return p.Cells.empty(); });
  if (out.Pages.empty()) out.Pages.emplace_back();
  return out;
}
