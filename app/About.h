// The About box as a headless model: program name, version, the program file's date and a
// fixed Swedish explanation of how the analysis counts. A view shows it modally.
#pragma once
#include "ui/Controls.h"
#include "ui/DialogService.h"

#include <functional>
#include <string>

class TfrmAboutBox {
public:
  TfrmAboutBox();
  TfrmAboutBox(const TfrmAboutBox &) = delete;
  TfrmAboutBox &operator=(const TfrmAboutBox &) = delete;

  TControl Form{"frmAboutBox"};
  TPanel Panel1{"Panel1"};
  TLabel ProductName{"ProductName"};
  TLabel Version{"Version"};
  TGroupBox GroupBox4{"GroupBox4"};
  TLabel Label1{"Label1"};
  TLabel lblDate{"lblDate"};
  TButton Button1{"Button1"};
  TRichEdit RichEdit1{"RichEdit1"};

  // The result of the last showing (mrOk once OK or Enter closed it).
  int ModalResult = mrNone;

  // Creation event: the version, and the date of the given program file.
  void FormCreate(const std::string &programFile);
  // Shows the box modally through the view's hook; headless it closes at once with OK.
  int ShowModal();
  // OK (also the Enter key, OK being the default button): closes with the result OK.
  void Button1Click(TControl *sender);

  // Installed by a view: shows the box and returns when it is closed.
  std::function<void()> ShowModalHook;
  // Installed by a view: closes the box that is showing.
  std::function<void()> CloseHook;
};

// The version of a module in a caller's format with four "%d" (major, minor, release, build).
// An empty name means the running program; a file without version information gives "".
std::string GetFileVersionText(const std::string &fileName, const std::string &format);
// The last modification time of a file in the program's date and time format; "File date
// error/Fil datum fel" when the file cannot be read.
std::string ProgramFileDateText(const std::string &fileName);
