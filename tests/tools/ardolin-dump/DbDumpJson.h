// The documents of ardolin-dump's result-database options: "File to Db..." run headless into a
// database, and a database activated by "Activate Db" (with the report run on it, if asked).
#pragma once
#include "OpenDumpJson.h"

namespace ktrdump {

// Runs fn on a fresh main window with settings in memory and these dialog answers; returns the
// document fn fills, with the message boxes shown.
template <class Fn> json DumpWithForm(TScriptedDialogs &dialogs, const DumpOptions &opt, Fn fn) {
  ISettingsBackend &previousSettings = SettingsBackend();
  TMemorySettingsBackend settings;
  SetSettingsBackend(&settings);
  TDialogServiceScope scope(dialogs);
  json doc = json::object();
  {
    TFormMain form;
    ProgramStart(form);
    if (opt.English) form.Language1Click(&form.Language1);
    form.chbIgnoreZeroDiam.SetChecked(opt.IgnoreZeroDiam);
    form.chbIgnoreZeroCtrPos.SetChecked(opt.IgnoreZeroCtrPos);
    fn(form, doc);
    json files = json::array();
    for (int i = 1; i <= form.MainKtrFun.HighFile(); ++i)
      files.push_back(ToJson(form.MainKtrFun.FileIDs[static_cast<std::size_t>(i)]));
    doc["files"] = files;
    doc["MemoErrorLog"] = form.MemoErrorLog.Lines();
  }
  doc["messages"] = dialogs.MessageTexts();
  SetSettingsBackend(&previousSettings);
  return doc;
}

// "File to Db..." with these .ktr files into `db`; a new database gets `description`. The
// document holds the table written.
inline json DumpFileToDb(const std::string &db, const std::vector<std::string> &paths, const std::string &description,
                         const DumpOptions &opt) {
  TScriptedDialogs dialogs;
  dialogs.OpenAnswers.push_back(paths);
  dialogs.InputAnswers.push_back(description);
  dialogs.SaveAnswers.push_back(db);
  return DumpWithForm(dialogs, opt, [](TFormMain &form, json &) { form.SaveFile2Db.Click(); });
}

// "Activate Db" on `db`: the records read, the groups listed and the selection; with `report`
// also "Generate report" and its data and result grids.
inline json DumpActivatedDb(const std::string &db, bool report, const DumpOptions &opt) {
  TScriptedDialogs dialogs;
  dialogs.SaveAnswers.push_back(db);
  return DumpWithForm(dialogs, opt, [&](TFormMain &form, json &doc) {
    form.ActivateDb1.Click();
    doc["DatabaseMode"] = form.DatabaseMode;
    doc["chkBxLMachine"] = CheckListJson(form.chkBxLMachine);
    json calipers = json::array();
    for (const TarrSel &e : form.MainKtrFun.SelCrit.arr)
      calipers.push_back(e.Caliper.str());
    doc["SelCritCalipers"] = calipers;
    doc["StatusBar1"] = form.StatusBar1.SimpleText();
    if (report) {
      form.GenRep1.Click();
      doc["grdData"] = GridJson(form.grdData);
      doc["grdResult"] = GridJson(form.grdResult);
    }
  });
}

} // namespace ktrdump
