// Message boxes and file dialogs go through one service. The window installs one that shows
// real dialogs; tests install a scripted one that records what was shown and answers from a
// queue. Without an installed service, messages are recorded and answered with OK / Yes.
#pragma once
#include <deque>
#include <string>
#include <vector>

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum class TMsgButtons { OK, YesNo, YesNoCancel, OKCancel };
enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

struct TOpenDialogRequest {
  std::string Title;
  std::string Filter;        // "StanForD (*.ktr;*.hqc)|*.ktr;*.hqc|All files (*.*)|*.*"
  int FilterIndex = 1;
  std::string InitialDir;
  std::string DefaultExt;
  std::string FileName;      // the proposed name (save dialogs)
  bool MultiSelect = false;
};

class IDialogService {
public:
  virtual ~IDialogService() = default;
  // A message box; returns the button pressed (mrOk for an OK box).
  virtual int MessageDlg(const std::string &text, TMsgDlgType type, TMsgButtons buttons) = 0;
  // An input box; returns false when cancelled. `value` holds the default on entry.
  virtual bool InputQuery(const std::string &caption, const std::string &prompt, std::string &value) = 0;
  // Returns false when cancelled; otherwise the chosen files (one unless MultiSelect).
  virtual bool OpenDialog(const TOpenDialogRequest &req, std::vector<std::string> &files) = 0;
  virtual bool SaveDialog(const TOpenDialogRequest &req, std::string &file) = 0;
};

// What a scripted service saw: kind ("message", "input", "open", "save"), the text and the answer.
struct TShownDialog {
  std::string Kind;
  std::string Text;
  TMsgDlgType Type = TMsgDlgType::mtInformation;
  int Answer = mrNone;
};

class TScriptedDialogs : public IDialogService {
public:
  // Answers, taken in order; an empty queue answers OK / Yes, an empty input, a cancelled dialog.
  std::deque<int> MessageAnswers;
  std::deque<std::string> InputAnswers; // "\x1b" cancels
  std::deque<std::vector<std::string>> OpenAnswers; // empty vector cancels
  std::deque<std::string> SaveAnswers;               // empty text cancels
  std::vector<TShownDialog> Shown;
  std::vector<TOpenDialogRequest> FileRequests;
  // The texts of the message boxes, in order.
  std::vector<std::string> MessageTexts() const;

  int MessageDlg(const std::string &text, TMsgDlgType type, TMsgButtons buttons) override;
  bool InputQuery(const std::string &caption, const std::string &prompt, std::string &value) override;
  bool OpenDialog(const TOpenDialogRequest &req, std::vector<std::string> &files) override;
  bool SaveDialog(const TOpenDialogRequest &req, std::string &file) override;
};

// The service in use.
IDialogService &Dialogs();
// Installs a service (nullptr: back to the recording default). The caller keeps ownership.
void SetDialogService(IDialogService *s);

// Installs a service for one scope (a test) and restores the previous one.
class TDialogServiceScope {
public:
  explicit TDialogServiceScope(IDialogService &s);
  ~TDialogServiceScope();
  TDialogServiceScope(const TDialogServiceScope &) = delete;
  TDialogServiceScope &operator=(const TDialogServiceScope &) = delete;
private:
  IDialogService *previous_;
};

// Short forms of the common boxes.
void ShowMessage(const std::string &text);
int MessageDlg(const std::string &text, TMsgDlgType type, TMsgButtons buttons);
