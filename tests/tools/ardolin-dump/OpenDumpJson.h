// The JSON document of ardolin-dump: the files opened through the main window's "Open file..."
// with a scripted open dialog, so it shows exactly what the window holds afterwards: the records,
// the file list, the logs, the check list and the caliper-and-tape control grids.
#pragma once
#include "KtrDumpJson.h"
#include "app/FormMain.h"
#include "ui/RegistrySettings.h"

namespace ktrdump {

inline json CheckListJson(const TCheckListBox &list) {
  json items = json::array();
  for (const TCheckListBox::Item &item : list.Items())
    items.push_back({{"text", item.Text}, {"checked", item.Checked}, {"enabled", item.Enabled}});
  return items;
}

inline json FilesJson(const TMainKtrFun &M) {
  json files = json::array();
  for (int i = 1; i <= M.HighFile(); ++i)
    files.push_back(ToJson(M.FileIDs[static_cast<std::size_t>(i)]));
  return files;
}

// Runs fn(form, doc) on a fresh main window started with settings in memory (so nothing of the
// user's is read or written), its dialogs answered by `dialogs`, in the language and with the
// ignore-zero options of `opt`; returns the document fn fills, with the message boxes shown.
template <class Fn> json DumpWithForm(TScriptedDialogs &dialogs, const DumpOptions &opt, Fn fn) {
  ISettingsBackend &previousSettings = SettingsBackend();
  TMemorySettingsBackend settings;
  SetSettingsBackend(&settings);
  json doc = json::object();
  {
    TDialogServiceScope scope(dialogs);
    TFormMain form;
    ProgramStart(form);
    if (opt.English) form.Language1Click(&form.Language1);
    form.chbIgnoreZeroDiam.SetChecked(opt.IgnoreZeroDiam);
    form.chbIgnoreZeroCtrPos.SetChecked(opt.IgnoreZeroCtrPos);
    fn(form, doc);
  }
  doc["messages"] = dialogs.MessageTexts();
  SetSettingsBackend(&previousSettings);
  return doc;
}

// Opens the files in a fresh main window and returns the document; the steps of opt.AfterOpen
// may go on working in the window and add to the document.
inline json DumpOpenedFiles(const std::vector<std::string> &paths, const DumpOptions &opt) {
  TScriptedDialogs dialogs;
  return DumpWithForm(dialogs, opt, [&](TFormMain &form, json &doc) {
    dialogs.OpenAnswers.push_back(paths);
    form.Open1Click(&form.Open1);
    doc["files"] = FilesJson(form.MainKtrFun);
    doc["grdKtrFile"] = GridJson(form.grdKtrFile);
    doc["MemoLog"] = form.MemoLog.Lines();
    doc["MemoErrorLog"] = form.MemoErrorLog.Lines();
    doc["sgSDCErrorLog"] = GridJson(form.sgSDCErrorLog);
    doc["chkBxLMachine"] = CheckListJson(form.chkBxLMachine);
    doc["sgControlsCaliperTape"] = GridJson(form.sgControlsCaliperTape);
    doc["sgCaliperControl"] = GridJson(form.sgCaliperControl);
    doc["sgTapeControl"] = GridJson(form.sgTapeControl);
    doc["sgLengthCalibration"] = GridJson(form.sgLengthCalibration);
    doc["sgDiamCalibration"] = GridJson(form.sgDiamCalibration);
    for (const auto &step : opt.AfterOpen) step(form, doc);
  });
}

} // namespace ktrdump
