// Where the copy and print commands send their results: the clipboard (text, or a chart as a
// picture) and the printer (charts one per landscape page, or result text under a job title).
// The window installs a service over Qt's clipboard and printer; without one the results are
// recorded, which is what tests and the dump tool read.
#pragma once
#include "ui/Chart.h"

#include <cstddef>
#include <string>
#include <vector>

// What a print job is given besides its content.
struct TPrintJob {
  std::string Title; // the print job's title
  // The files open in the window: a printout into a file never replaces one of them.
  std::vector<std::string> OpenFiles;
  // Lines of a printed text (counted from 0) that head their table: printed again at the top of
  // every page the table goes on to.
  std::vector<std::size_t> HeaderLines;
};

class IOutputService {
public:
  virtual ~IOutputService() = default;
  // Replaces the clipboard's contents with one Unicode text (UTF-8 here).
  virtual void SetClipboardText(const std::string &text) = 0;
  // Replaces the clipboard's contents with a picture of the chart at its current size.
  virtual void CopyChart(TChart &chart) = 0;
  // Prints the charts in order, each on its own page in landscape. False when nothing was
  // printed (no printer, the dialog cancelled): the platform has said why. A printout into a
  // file that may not be replaced throws EReplaceFileError before anything is printed, and one
  // that was not written whole throws it after, the file as it was.
  virtual bool PrintCharts(const std::vector<TChart *> &charts, const TPrintJob &job) = 0;
  // Prints lines of text (separated by CR), as PrintCharts does.
  virtual bool PrintText(const std::string &text, const TPrintJob &job) = 0;
};

// What a recording service received.
class TRecordedOutput : public IOutputService {
public:
  std::string ClipboardText;
  std::vector<std::string> CopiedCharts; // chart names; a copied chart empties ClipboardText
  std::vector<std::vector<std::string>> PrintedCharts; // chart names per print job
  struct TPrintedText {
    std::string Text;
    std::string JobTitle;
    std::vector<std::size_t> HeaderLines;
  };
  std::vector<TPrintedText> PrintedTexts;
  bool ClipboardWritten = false;

  void SetClipboardText(const std::string &text) override;
  void CopyChart(TChart &chart) override;
  bool PrintCharts(const std::vector<TChart *> &charts, const TPrintJob &job) override;
  bool PrintText(const std::string &text, const TPrintJob &job) override;
};

// The service in use (a recording one until another is installed).
IOutputService &Output();
// Installs a service (nullptr: back to the recording default). The caller keeps ownership.
void SetOutputService(IOutputService *s);

// Installs a service for one scope (a test, a dump run) and restores the previous one.
class TOutputServiceScope {
public:
  explicit TOutputServiceScope(IOutputService &s);
  ~TOutputServiceScope();
  TOutputServiceScope(const TOutputServiceScope &) = delete;
  TOutputServiceScope &operator=(const TOutputServiceScope &) = delete;
private:
  IOutputService *previous_;
};
