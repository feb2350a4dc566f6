// ardolin-dump --copy COMMAND and --print COMMAND --pdf FILE: after the files are opened (and
// after the report, where one is asked for), runs one copy or print command of the window
// through Qt's clipboard and printer and adds what it left to the document: the clipboard's
// text, or the formats of a copied chart, or the PDF file printed into and whether the printout
// was written (a refused or failed print fails the tool; the message says why).
#pragma once
#include "KtrDumpJson.h"
#include "app/FormMain.h"
#include "app/qt/QtOutputService.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>

#include <cstdlib>
#include <memory>
#include <string>

namespace ktrdump {

struct OutputOptions {
  std::string Copy;  // a copy command's name: CopyData, CopyChartDiff, ..., MenuItem1
  std::string Grid;  // for MenuItem1: the grid whose popup is used
  std::string Print; // a print command's name: PrintCharts, PrintResult1, PrintDataResults1
  std::string Pdf;   // the PDF file a print goes into
  bool Any() const { return !Copy.empty() || !Print.empty(); }
};

// Takes the option at argv[i] (and its value) when it is one of ours; false otherwise. A
// missing value is an error.
inline bool ParseOutputOption(int &i, int argc, char **argv, OutputOptions &o, std::string &error) {
  const std::string a = argv[i];
  std::string *target = a == "--copy" ? &o.Copy : a == "--print" ? &o.Print : a == "--pdf" ? &o.Pdf
                                                                   : a == "--grid"  ? &o.Grid
                                                                                    : nullptr;
  if (!target) return false;
  if (i + 1 >= argc) {
    error = a + " needs a value";
    return true;
  }
  *target = argv[++i];
  return true;
}

// Checks the combination: a print needs a PDF file; copy and print are not asked together.
inline std::string CheckOutputOptions(const OutputOptions &o) {
  if (!o.Copy.empty() && !o.Print.empty()) return "--copy and --print cannot be used together";
  if (!o.Print.empty() && o.Pdf.empty()) return "--print needs --pdf FILE";
  if (!o.Pdf.empty() && o.Print.empty()) return "--pdf needs --print COMMAND";
  if (!o.Grid.empty() && o.Copy != "MenuItem1") return "--grid goes with --copy MenuItem1";
  return {};
}

// The Qt application the clipboard and printer need, offscreen unless a platform is chosen.
inline std::unique_ptr<QApplication> OutputApplication(int &argc, char **argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return std::make_unique<QApplication>(argc, argv);
}

// The step that runs the command on the opened window and writes "output" into the document;
// `failed` turns true when a print was not written.
inline std::function<void(TFormMain &, json &)> OutputStep(const OutputOptions &o, bool &failed) {
  return [o, &failed](TFormMain &form, json &doc) {
    TQtOutputService service;
    TOutputServiceScope scope(service);
    bool printed = false;
    service.OnFeedback = [&printed](TFeedback f) { printed = printed || f == TFeedback::Printed; };
    json out = json::object();
    const std::string command = o.Copy.empty() ? o.Print : o.Copy;
    out["command"] = command;
    auto *item = form.Find<TMenuItem>(command);
    const bool isOutputCommand = item && (item->Name.rfind("Copy", 0) == 0 || item->Name.rfind("Print", 0) == 0 ||
                                          item->Name == "MenuItem1");
    if (!isOutputCommand) {
      out["error"] = "no copy or print command named " + command;
      doc["output"] = out;
      return;
    }
    if (!o.Grid.empty()) {
      form.PopMenuCopyComponent = form.Find<TStringGrid>(o.Grid);
      if (!form.PopMenuCopyComponent) out["error"] = "no grid named " + o.Grid;
    }
    if (!o.Pdf.empty()) service.SetPdfFile(o.Pdf);
    QApplication::clipboard()->clear();
    out["ran"] = item->Click();
    form.PopMenuCopyComponent = nullptr;
    if (!o.Copy.empty()) {
      const QMimeData *data = QApplication::clipboard()->mimeData();
      json formats = json::array();
      if (data)
        for (const QString &f : data->formats()) formats.push_back(f.toStdString());
      out["formats"] = formats;
      out["text"] = QApplication::clipboard()->text().toStdString();
    } else {
      out["pdf"] = o.Pdf;
      out["printed"] = printed;
      if (!printed) failed = true;
    }
    doc["output"] = out;
  };
}

} // namespace ktrdump
