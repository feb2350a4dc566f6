// Program entry: the settings store and dialogs, the main window's form model with its
// start-up, the About box, then the window and its message loop.
#include "app/FormMain.h"
#include "app/LanguageTexts.h"
#include "app/QtSettingsBackend.h"
#include "app/qt/MainWindow.h"
#include "app/qt/QtConvert.h"
#include "app/qt/QtDialogService.h"
#include "app/qt/QtOutputService.h"
#include "app/qt/QtProgressView.h"
#include "core/BarkModelsAndVolumes.h"
#include "reports/XlsxWorkbook.h"
#include "ui/Controls.h"
#include "ui/DialogService.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QUrl>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

namespace {

bool HasDisplay() {
  auto set = [](const char *name) {
    const char *v = std::getenv(name);
    return v && *v;
  };
  return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char **argv) {
  // Without a display Qt would abort; say what is wrong and how to start anyway.
  if (!HasDisplay()) {
    const char *self = argc > 0 && argv[0] ? argv[0] : "ardolin";
    std::fprintf(stderr,
                 "Ardolin needs a graphical display, but none is available here (DISPLAY and WAYLAND_DISPLAY "
                 "are not set).\n"
                 "Start it in a virtual display instead, for example:\n"
                 "  xvfb-run -s \"-screen 0 1400x1000x24\" %s\n"
                 "or choose a Qt platform yourself, e.g. QT_QPA_PLATFORM=offscreen %s\n",
                 self, self);
    return 2;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("Ardolin");

  TQtSettingsBackend settings;
  SetSettingsBackend(&settings);
  TQtDialogService dialogs;
  SetDialogService(&dialogs);
  // The volume models report a failed bark function through the dialogs.
  SetSppMessageSink([](const std::string &text) { ShowMessage(text); });
  // Long work runs synchronously under the hourglass.
  Screen().OnCursorChange = [](TCursor c) {
    if (c == TCursor::crHourGlass)
      QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
      while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  };

  int rc = 0;
  {
    TFormMain form;
    ProgramStart(form);
    // The Excel reports open in the desktop's program for .xlsx files.
    SetWorkbookOpener([&form](const std::string &path) {
      if (!QDesktopServices::openUrl(LocalFileUrl(path)))
        ShowMessage(CannotOpenWorkbookText(path, form.SwedishLanguage));
    });
    TMainWindow window(form);
    dialogs.SetParent(&window);
    // Long commands show their progress over the window, which repaints while they run.
    TQtProgressView progress(&window);
    SetProgressView(&progress);
    // Copies and printouts go to Qt's clipboard and printer; the window says when they are done.
    TQtOutputService output;
    output.SetWindow(&window);
    output.OnFeedback = [&window, &form](TFeedback f) {
      window.ShowFeedback(QString::fromUtf8(FeedbackText(f, form.SwedishLanguage)));
    };
    TOutputServiceScope outputScope(output);
    // The window placed itself centred and inside the screen's available area.
    window.show();
    rc = app.exec();
    dialogs.SetParent(nullptr);
    SetWorkbookOpener(nullptr);
    SetProgressView(nullptr);
  }

  Screen().OnCursorChange = nullptr;
  SetWorkbookOpener(nullptr);
  SetSppMessageSink(nullptr);
  SetDialogService(nullptr);
  SetSettingsBackend(nullptr);
  return rc;
}
