// Message boxes and file dialogs through one service that tests can script.
#include "ui/DialogService.h"

#include <cstddef>

namespace {

// Without an installed service nothing is shown: messages are recorded (for a log or a
// test) and answered as a user who accepts everything would, files are never chosen.
// Only the latest entries are kept, so a long run without a window cannot grow without end.
class TRecordingDialogs : public TScriptedDialogs {
public:
  int MessageDlg(const std::string &text, TMsgDlgType type, TMsgButtons buttons) override {
    const int answer = TScriptedDialogs::MessageDlg(text, type, buttons);
    trim();
    return answer;
  }
  bool InputQuery(const std::string &caption, const std::string &prompt, std::string &value) override {
    const bool ok = TScriptedDialogs::InputQuery(caption, prompt, value);
    trim();
    return ok;
  }
  bool OpenDialog(const TOpenDialogRequest &req, std::vector<std::string> &files) override {
    const bool ok = TScriptedDialogs::OpenDialog(req, files);
    trim();
    return ok;
  }
  bool SaveDialog(const TOpenDialogRequest &req, std::string &file) override {
    const bool ok = TScriptedDialogs::SaveDialog(req, file);
    trim();
    return ok;
  }

private:
  static constexpr size_t kKeep = 1000;
  template <class V> static void keepLatest(V &v) {
    if (v.size() > 2 * kKeep) v.erase(v.begin(), v.end() - static_cast<std::ptrdiff_t>(kKeep));
  }
  void trim() {
    keepLatest(Shown);
    keepLatest(FileRequests);
  }
};

TRecordingDialogs &defaultService() {
  static TRecordingDialogs service;
  return service;
}

IDialogService *current = nullptr;

int defaultAnswer(TMsgButtons buttons) {
  switch (buttons) {
  case TMsgButtons::OK:
  case TMsgButtons::OKCancel: return mrOk;
  case TMsgButtons::YesNo:
  case TMsgButtons::YesNoCancel: return mrYes;
  }
  return mrOk;
}

} // namespace

std::vector<std::string> TScriptedDialogs::MessageTexts() const {
  std::vector<std::string> out;
  for (const auto &d : Shown)
    if (d.Kind == "message") out.push_back(d.Text);
  return out;
}

int TScriptedDialogs::MessageDlg(const std::string &text, TMsgDlgType type, TMsgButtons buttons) {
  int answer = defaultAnswer(buttons);
  if (!MessageAnswers.empty()) {
    answer = MessageAnswers.front();
    MessageAnswers.pop_front();
  }
  Shown.push_back({"message", text, type, answer});
  return answer;
}

bool TScriptedDialogs::InputQuery(const std::string &caption, const std::string &prompt, std::string &value) {
  // An empty queue answers with an empty input (accepted), as the header promises.
  std::string answer;
  if (!InputAnswers.empty()) {
    answer = InputAnswers.front();
    InputAnswers.pop_front();
  }
  const bool ok = answer != "\x1b";
  (void)caption;
  Shown.push_back({"input", prompt, TMsgDlgType::mtCustom, ok ? mrOk : mrCancel});
  if (ok) value = answer;
  return ok;
}

bool TScriptedDialogs::OpenDialog(const TOpenDialogRequest &req, std::vector<std::string> &files) {
  FileRequests.push_back(req);
  std::vector<std::string> answer;
  if (!OpenAnswers.empty()) {
    answer = std::move(OpenAnswers.front());
    OpenAnswers.pop_front();
  }
  // A single-select dialog never hands back more than one file.
  if (!req.MultiSelect && answer.size() > 1) answer.resize(1);
  const bool ok = !answer.empty();
  Shown.push_back({"open", req.Title, TMsgDlgType::mtCustom, ok ? mrOk : mrCancel});
  if (ok) files = std::move(answer);
  return ok;
}

bool TScriptedDialogs::SaveDialog(const TOpenDialogRequest &req, std::string &file) {
  FileRequests.push_back(req);
  std::string answer;
  if (!SaveAnswers.empty()) {
    answer = std::move(SaveAnswers.front());
    SaveAnswers.pop_front();
  }
  const bool ok = !answer.empty();
  Shown.push_back({"save", req.Title, TMsgDlgType::mtCustom, ok ? mrOk : mrCancel});
  if (ok) file = std::move(answer);
  return ok;
}

IDialogService &Dialogs() { return current ? *current : defaultService(); }

void SetDialogService(IDialogService *s) { current = s; }

TDialogServiceScope::TDialogServiceScope(IDialogService &s) : previous_(current) { current = &s; }

TDialogServiceScope::~TDialogServiceScope() { current = previous_; }

void ShowMessage(const std::string &text) {
  Dialogs().MessageDlg(text, TMsgDlgType::mtCustom, TMsgButtons::OK);
}

int MessageDlg(const std::string &text, TMsgDlgType type, TMsgButtons buttons) {
  return Dialogs().MessageDlg(text, type, buttons);
}
