// Where copy and print commands send their results; the headless service keeps them for tests.
#include "app/OutputService.h"

namespace {
// A function-local static, so the recording default is built on first use and the same object is
// returned on every call.
TRecordedOutput &DefaultOutput() {
  static TRecordedOutput recorded;
  return recorded;
}
IOutputService *g_output = nullptr;
} // namespace

void TRecordedOutput::SetClipboardText(const std::string &text) {
  ClipboardText = text;
  ClipboardWritten = true;
}

// Clears ClipboardText because a chart replaces whatever text the clipboard held.
void TRecordedOutput::CopyChart(TChart &chart) {
  ClipboardText.clear();
  CopiedCharts.push_back(chart.Name);
  ClipboardWritten = true;
}

// Records one entry per job holding the chart names in order, and always reports success.
bool TRecordedOutput::PrintCharts(const std::vector<TChart *> &charts, const TPrintJob &) {
  std::vector<std::string> names;
  for (const TChart *c : charts) names.push_back(c->Name);
  PrintedCharts.push_back(names);
  return true;
}

bool TRecordedOutput::PrintText(const std::string &text, const TPrintJob &job) {
  PrintedTexts.push_back({text, job.Title, job.HeaderLines});
  return true;
}

IOutputService &Output() { return g_output ? *g_output : DefaultOutput(); }
void SetOutputService(IOutputService *s) { g_output = s; }

// Saves the previous pointer, possibly nullptr, so scopes must end in reverse order of creation to
// restore correctly.
TOutputServiceScope::TOutputServiceScope(IOutputService &s) : previous_(g_output) { g_output = &s; }
TOutputServiceScope::~TOutputServiceScope() { g_output = previous_; }
