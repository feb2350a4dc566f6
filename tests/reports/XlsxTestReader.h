// Reads back what the tests need of a written .xlsx (a zip of XML parts, unpacked with unzip):
// the sheets by name, cell values and kinds, the font and number format of a cell, and the
// charts placed on a sheet as their XML text.
#pragma once
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

class TXlsxTestReader {
public:
  // Reads the sheet names in workbook order, then builds the shared-string table so that index i
  // matches a cell's <v>i</v> when t="s"; an <si> made of several rich-text runs becomes one
  // string by joining its <t> texts.
  explicit TXlsxTestReader(std::string path) : path_(std::move(path)) {
    const std::string wb = Part("xl/workbook.xml");
    // Matches only when name comes right before sheetId.
    const std::regex sheet(R"re(<sheet name="([^"]*)" sheetId="(\d+)")re");
    for (auto it = std::sregex_iterator(wb.begin(), wb.end(), sheet); it != std::sregex_iterator(); ++it)
      sheetNames_.push_back(Unescape((*it)[1]));
    const std::string ss = Part("xl/sharedStrings.xml");
    const std::regex si(R"re(<si>(.*?)</si>)re");
    const std::regex t(R"re(<t[^>]*>([^<]*)</t>)re");
    for (auto it = std::sregex_iterator(ss.begin(), ss.end(), si); it != std::sregex_iterator(); ++it) {
      const std::string body = (*it)[1];
      std::string text;
      for (auto jt = std::sregex_iterator(body.begin(), body.end(), t); jt != std::sregex_iterator(); ++jt)
        text += Unescape((*jt)[1]);
      strings_.push_back(text);
    }
    ReadStyles();
  }

  const std::vector<std::string> &SheetNames() const { return sheetNames_; }

  // Present is false both for a ref with no cell and for a styled cell with no value; Style
  // indexes xfs_.
  struct Cell {
    bool Present = false;
    bool Text = false;
    std::string Value; // the text, or the number as written
    int Style = 0;
  };

  // Parses the sheet on its first use; an absent ref gives a default Cell, whose Style 0 still
  // resolves through FontOf.
  Cell At(int sheet, const std::string &ref) {
    const std::map<std::string, Cell> &cells = Cells(sheet);
    auto it = cells.find(ref);
    return it == cells.end() ? Cell{} : it->second;
  }

  struct Font {
    bool Bold = false;
    double Size = 11;
    std::string Color; // "FFFF0000", or empty for the theme colour
  };
  // Goes from style to its (numFmtId, fontId) pair and on to fonts_; at() throws std::out_of_range
  // if either index was not parsed.
  Font FontOf(const Cell &c) const {
    const auto &xf = xfs_.at(static_cast<std::size_t>(c.Style));
    return fonts_.at(static_cast<std::size_t>(xf.second));
  }
  // Custom formats from styles.xml win; otherwise id 0 reads "General" and, say, id 14 reads
  // "builtin 14".
  std::string NumberFormatOf(const Cell &c) const {
    const int id = xfs_.at(static_cast<std::size_t>(c.Style)).first;
    auto it = numFmts_.find(id);
    return it != numFmts_.end() ? it->second : (id == 0 ? "General" : "builtin " + std::to_string(id));
  }

  // The XML of the charts on a sheet (1-based), in the order they were placed.
  std::vector<std::string> ChartsOf(int sheet) {
    std::vector<std::string> out;
    const std::string rels = Part("xl/worksheets/_rels/sheet" + std::to_string(sheet) + ".xml.rels");
    std::smatch m;
    // Takes only the first drawing the sheet links to; a sheet without one gives an empty list.
    if (!std::regex_search(rels, m, std::regex(R"re(drawings/(drawing\d+\.xml))re"))) return out;
    const std::string drels = Part("xl/drawings/_rels/" + std::string(m[1]) + ".rels");
    const std::regex chart(R"re(Id="(rId\d+)"[^>]*Target="../charts/(chart\d+\.xml)")re");
    // Keyed by the number after "rId", so rId10 sorts after rId2, which a string key would not do.
    std::map<int, std::string> byId;
    for (auto it = std::sregex_iterator(drels.begin(), drels.end(), chart); it != std::sregex_iterator(); ++it)
      byId[std::stoi(std::string((*it)[1]).substr(3))] = (*it)[2];
    for (const auto &[id, file] : byId) out.push_back(Part("xl/charts/" + file));
    return out;
  }

  // Every match of `re`'s first group in `xml`.
  static std::vector<std::string> All(const std::string &xml, const std::string &re) {
    std::vector<std::string> out;
    const std::regex r(re);
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), r); it != std::sregex_iterator(); ++it)
      out.push_back(Unescape((*it)[1]));
    return out;
  }

  // Runs unzip through the shell with stderr dropped, so a missing archive or part yields an empty
  // string and the callers' regex loops simply find nothing.
  std::string Part(const std::string &name) const {
    std::string out;
    FILE *p = popen(("unzip -p \"" + path_ + "\" \"" + name + "\" 2>/dev/null").c_str(), "r");
    if (!p) return out;
    char buf[8192];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    return out;
  }

  // &amp; is handled last so its output is not decoded again: "&amp;lt;" becomes "&lt;", not "<".
  static std::string Unescape(std::string s) {
    const std::pair<const char *, const char *> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto &[e, c] : entities)
      for (std::size_t pos; (pos = s.find(e)) != std::string::npos;) s.replace(pos, std::string(e).size(), c);
    return s;
  }

private:
  // The returned reference stays valid because std::map never moves its nodes when later sheets
  // are added.
  const std::map<std::string, Cell> &Cells(int sheet) {
    auto it = sheets_.find(sheet);
    if (it != sheets_.end()) return it->second;
    std::map<std::string, Cell> &cells = sheets_[sheet];
    const std::string xml = Part("xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
    // Attributes must appear in the order r, s, t; group 7 is empty for a self-closing cell, which
    // then has no <v>.
    const std::regex c(R"re(<c r="([A-Z]+\d+)"( s="(\d+)")?( t="(\w+)")?(/>|>(.*?)</c>))re");
    const std::regex v(R"re(<v>([^<]*)</v>)re");
    for (auto jt = std::sregex_iterator(xml.begin(), xml.end(), c); jt != std::sregex_iterator(); ++jt) {
      Cell cell;
      cell.Present = true;
      cell.Style = (*jt)[3].matched ? std::stoi((*jt)[3]) : 0;
      const std::string body = (*jt)[7];
      std::smatch vm;
      if (std::regex_search(body, vm, v)) {
        // Only t="s" is read as text; other types keep the raw <v> string.
        cell.Text = (*jt)[5] == "s";
        cell.Value = cell.Text ? strings_.at(std::stoul(vm[1])) : std::string(vm[1]);
      } else {
        cell.Present = false; // a formatted blank
      }
      // A repeated ref overwrites the earlier one.
      cells[(*jt)[1]] = cell;
    }
    return cells;
  }

  // Fills fonts_ and xfs_ in document order, so the position in each vector equals the fontId and
  // the cell style number.
  void ReadStyles() {
    const std::string xml = Part("xl/styles.xml");
    for (const std::string &f : All(xml, R"re(<numFmt (numFmtId="\d+" formatCode="[^"]*")/>)re")) {
      std::smatch m;
      std::regex_search(f, m, std::regex(R"re(numFmtId="(\d+)" formatCode="([^"]*)")re"));
      numFmts_[std::stoi(m[1])] = Unescape(m[2]);
    }
    std::smatch fontsBlock;
    // With no <fonts> block the group is unmatched and reads as empty, leaving fonts_ empty.
    std::regex_search(xml, fontsBlock, std::regex(R"re(<fonts[^>]*>(.*?)</fonts>)re"));
    const std::string fb = fontsBlock[1];
    for (const std::string &f : All(fb, R"re(<font>(.*?)</font>)re")) {
      Font font;
      // Only a bare <font> element is matched; a missing <sz> keeps size 11, and a theme colour,
      // having no rgb, leaves Color empty.
      font.Bold = f.find("<b/>") != std::string::npos;
      std::smatch m;
      if (std::regex_search(f, m, std::regex(R"re(<sz val="([\d.]+)")re"))) font.Size = std::stod(m[1]);
      if (std::regex_search(f, m, std::regex(R"re(<color rgb="([0-9A-F]+)")re"))) font.Color = m[1];
      fonts_.push_back(font);
    }
    std::smatch xfBlock;
    std::regex_search(xml, xfBlock, std::regex(R"re(<cellXfs[^>]*>(.*?)</cellXfs>)re"));
    const std::string xb = xfBlock[1];
    // Requires numFmtId to come right before fontId.
    const std::regex xf(R"re(<xf numFmtId="(\d+)" fontId="(\d+)")re");
    for (auto it = std::sregex_iterator(xb.begin(), xb.end(), xf); it != std::sregex_iterator(); ++it)
      xfs_.emplace_back(std::stoi((*it)[1]), std::stoi((*it)[2]));
  }

  std::string path_;
  std::vector<std::string> sheetNames_;
  std::vector<std::string> strings_;
  // Keyed by the number in the sheetN.xml file name.
  std::map<int, std::map<std::string, Cell>> sheets_;
  std::map<int, std::string> numFmts_;
  std::vector<Font> fonts_;
  // Each pair is (numFmtId, fontId).
  std::vector<std::pair<int, int>> xfs_;
};
