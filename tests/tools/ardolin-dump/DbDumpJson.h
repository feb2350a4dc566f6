// The documents of ardolin-dump's result-database options: "File to Db..." run headless into a
// database, and a database activated by "Activate Db" (with the report run on it, if asked).
#pragma once
#include "OpenDumpJson.h"
#include "ReportDumpJson.h"
#include "reports/ResultDatabaseFile.h"

#include <filesystem>

namespace ktrdump {

// DumpWithForm, the document also holding the files the window holds and the error memo.
template <class Fn> json DumpDbForm(TScriptedDialogs &dialogs, const DumpOptions &opt, Fn fn) {
  return DumpWithForm(dialogs, opt, [&](TFormMain &form, json &doc) {
    fn(form, doc);
    doc["files"] = FilesJson(form.MainKtrFun);
    doc["MemoErrorLog"] = form.MemoErrorLog.Lines();
  });
}

// The error boxes shown: a database that could not be read or written.
inline json ErrorsShown(const TScriptedDialogs &dialogs) {
  json errors = json::array();
  for (const TShownDialog &d : dialogs.Shown)
    if (d.Type == TMsgDlgType::mtError) errors.push_back(d.Text);
  return errors;
}

// "File to Db..." with these .ktr files into `db`; a new database gets `description`. The
// window's settings are the report's inputs (the dimension, "Calculate missing top diameter", the
// log selection ...), set first as --report sets them; one that does not fit throws
// std::invalid_argument. The document holds the table written, and under "errors" the error
// messages shown.
inline json DumpFileToDb(const std::string &db, const std::vector<std::string> &paths, const std::string &description,
                         const std::vector<std::pair<std::string, std::string>> &inputs, const DumpOptions &opt) {
  TScriptedDialogs dialogs;
  dialogs.OpenAnswers.push_back(paths);
  dialogs.InputAnswers.push_back(description);
  dialogs.SaveAnswers.push_back(db);
  json doc = DumpDbForm(dialogs, opt, [&inputs](TFormMain &form, json &) {
    SetReportInputs(form, inputs);
    form.SaveFile2Db.Click();
  });
  doc["errors"] = ErrorsShown(dialogs);
  // The window keeps its own files after the command: the table written is read back from the
  // database (never created here when the command left none).
  doc["files"] = json::array();
  if (doc["errors"].empty() && std::filesystem::is_regular_file(db)) {
    try {
      TMainKtrFun written;
      ReadResultDatabase(written, db, false);
      doc["files"] = FilesJson(written);
    } catch (const std::exception &e) {
      doc["errors"].push_back(e.what());
    }
  }
  return doc;
}

// "Activate Db" on `db`: the records read, the groups listed and the selection; with report.Run
// also the report on them (its inputs set first), under "report" as a report on files gives it.
// Under "errors" the error messages shown.
inline json DumpActivatedDb(const std::string &db, const ReportOptions &report, const DumpOptions &opt) {
  TScriptedDialogs dialogs;
  dialogs.SaveAnswers.push_back(db);
  json out = DumpDbForm(dialogs, opt, [&](TFormMain &form, json &doc) {
    form.ActivateDb1.Click();
    doc["DatabaseMode"] = form.DatabaseMode;
    doc["chkBxLMachine"] = CheckListJson(form.chkBxLMachine);
    json calipers = json::array();
    for (const TarrSel &e : form.MainKtrFun.SelCrit.arr)
      calipers.push_back(e.Caliper.str());
    doc["SelCritCalipers"] = calipers;
    doc["StatusBar1"] = form.StatusBar1.SimpleText();
    if (report.Run) doc["report"] = RunReport(form, report);
  });
  out["errors"] = ErrorsShown(dialogs);
  return out;
}

} // namespace ktrdump
