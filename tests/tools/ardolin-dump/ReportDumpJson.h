// ardolin-dump --report: after opening, the selection inputs are set as a user would set them
// (each option is named after its control), "Generate report" runs, and the records it rewrote and
// every result grid, label, memo and chart of the report are added under "report", each view under
// its control's name.
#pragma once
#include "KtrDumpJson.h"
#include "app/FormMain.h"
#include "core/Dates.h"
#include "core/Numbers.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ktrdump {

// The controls of the report, dumped whatever they hold. A view added later is dumped by adding
// its name here.
inline const std::vector<std::string> &ReportControls() {
  static const std::vector<std::string> names = {
      "grdData",  "grdResult", "grdResult2b", "lblRegrLine",  "grdDiameterClass", "grdBarkData",
      "grdFileRes", "grdTopButtVol", "sgLogPerStem", "sgRevStm", "sgRevLog", "sgRevDia", "grdSummary",
      "grdAlarm", "MemoErrorLog", "sgSDCErrorLog", "Chart1", "Chart2", "Chart3", "Chart4", "Chart5", "Chart6",
      "Chart7", "Chart1VolUb",
      // The stem profile's panel: the count, the shown stem's number and its labels.
      "stmNrLabel", "stamnrEdit", "TradnrLabel", "lblRandomBool", "lblBarkCode", "lblSppId", "lblStmDiagr1_2",
      "lblStmDiagr2_3", "lblStmDiagr1_3", "lblStmDiagr1_2b", "lblStmDiagr2_3b", "lblStmDiagr1_3b"};
  return names;
}

struct ReportOptions {
  bool Run = false;
  // --revision: "Uppdatera revisiondata" (Button1) instead of "Generate report"; it runs the
  // report itself and then fills the revision grids.
  bool RevisionData = false;
  // Control name and value, in the order given; the dimension is set first.
  std::vector<std::pair<std::string, std::string>> Inputs;
};

// Takes "--report" or "--revision" and the inputs "--NAME=VALUE" (or "--NAME" for a check box or radio button to
// be checked) of controls named cmb..., Cmb..., chb..., rbt..., edt... and DateP...; false for any
// other argument.
inline bool ParseReportOption(const std::string &arg, ReportOptions &r) {
  if (arg == "--report" || arg == "--revision") {
    r.Run = true;
    r.RevisionData = r.RevisionData || arg == "--revision";
    return true;
  }
  if (arg.rfind("--", 0) != 0)
    return false;
  const std::string body = arg.substr(2);
  bool known = false;
  for (const char *prefix : {"cmb", "Cmb", "chb", "rbt", "edt", "DateP"})
    known = known || body.rfind(prefix, 0) == 0;
  if (!known)
    return false;
  const std::size_t eq = body.find('=');
  r.Inputs.emplace_back(body.substr(0, eq), eq == std::string::npos ? std::string() : body.substr(eq + 1));
  return true;
}

// Sets one input as a user would, so its handler runs. Throws std::invalid_argument when the
// control does not exist or the value does not fit it.
inline void SetReportInput(TFormMain &form, const std::string &name, const std::string &value) {
  TControl *c = form.FindControl(name);
  auto bad = [&name, &value](const std::string &why) {
    return std::invalid_argument("--" + name + "=" + value + ": " + why);
  };
  if (!c)
    throw bad("no such control");
  if (auto *combo = dynamic_cast<TComboBox *>(c)) {
    std::int32_t index = -1;
    if (!TryStrToInt(value, index))
      index = combo->IndexOf(value);
    if (index < 0 || index >= combo->Count())
      throw bad("no such item");
    combo->UserSelect(index);
  } else if (auto *check = dynamic_cast<TCheckBox *>(c)) {
    if (value != "" && value != "1" && value != "0")
      throw bad("a check box takes 1 or 0");
    check->SetChecked(value != "0");
  } else if (auto *radio = dynamic_cast<TRadioButton *>(c)) {
    radio->UserClick();
  } else if (auto *edit = dynamic_cast<TEdit *>(c)) {
    edit->UserSetText(value);
  } else if (auto *picker = dynamic_cast<TDateTimePicker *>(c)) {
    TDateTime d = 0;
    if (!TryStrToDate(value, d))
      throw bad("not a date yyyy-mm-dd");
    picker->UserSetDate(d);
  } else {
    throw bad("not an input of the report");
  }
}

// Sets the inputs as a user would, the dimension first: it reloads its own settings, which would
// undo an input set before it. Throws as SetReportInput does.
inline void SetReportInputs(TFormMain &form, std::vector<std::pair<std::string, std::string>> inputs) {
  std::stable_partition(inputs.begin(), inputs.end(), [](const auto &i) { return i.first == "cmbDim"; });
  for (const auto &[name, value] : inputs)
    SetReportInput(form, name, value);
}

// A grid as its counts and its rows up to the last one that holds text.
inline json ReportGridJson(const TStringGrid &g) {
  int last = g.RowCount() - 1;
  auto empty = [&g](int r) {
    for (int c = 0; c < g.ColCount(); ++c)
      if (!g.Cell(c, r).empty())
        return false;
    return true;
  };
  while (last >= 0 && empty(last))
    --last;
  json rows = json::array();
  for (int r = 0; r <= last; ++r)
    rows.push_back(g.RowTexts(r));
  return {{"ColCount", g.ColCount()}, {"RowCount", g.RowCount()}, {"Rows", rows}};
}

// A chart as its series by name, each a list of points [x, y] ([x, y, label] with a label).
inline json ReportChartJson(const TChart &chart) {
  json series = json::object();
  for (int i = 0; i < chart.SeriesCount(); ++i) {
    const TChartSeries &s = *chart.Series(i);
    json points = json::array();
    for (const TChartPoint &p : s.Points()) {
      json point = json::array({p.X, p.Y});
      if (!p.Label.empty())
        point.push_back(p.Label);
      points.push_back(point);
    }
    series[s.Name] = points;
  }
  return series;
}

inline json ReportControlJson(const TControl &c) {
  if (auto *grid = dynamic_cast<const TStringGrid *>(&c))
    return ReportGridJson(*grid);
  if (auto *chart = dynamic_cast<const TChart *>(&c))
    return ReportChartJson(*chart);
  if (auto *memo = dynamic_cast<const TMemo *>(&c))
    return memo->Lines();
  if (auto *edit = dynamic_cast<const TEdit *>(&c))
    return edit->Text();
  return c.Caption();
}

// Sets the inputs, runs "Generate report" (or the revision data button) and returns what the report shows. A failure of the
// command (an input that does not fit, a number an edit does not hold) is returned as "error".
inline json RunReport(TFormMain &form, const ReportOptions &r) {
  json out = json::object();
  try {
    SetReportInputs(form, r.Inputs);
    if (r.RevisionData)
      form.Button1Click(&form.Button1);
    else
      form.GenRep1Click(&form.GenRep1);
  } catch (const std::exception &e) {
    out["error"] = e.what();
  }
  // The run rewrites the breast-height diameters and the log volumes of the records.
  json files = json::array();
  for (int i = 1; i <= form.MainKtrFun.HighFile(); ++i)
    files.push_back(ToJson(form.MainKtrFun.FileIDs[static_cast<std::size_t>(i)]));
  out["files"] = files;
  for (const std::string &name : ReportControls())
    if (const TControl *c = form.FindControl(name))
      out[name] = ReportControlJson(*c);
  return out;
}

} // namespace ktrdump
