// Long commands through the Qt window (offscreen, shown, with its progress dialog) beside the
// same commands on the headless form model: "Open file..." of 200 and 2,000 copies of the real
// .ktr sample and "File to Db" of 200. Each round runs both sides in turn (the order swapped
// every round), each on a new form: "cold" is the form's first command, "warm" the same
// command again on it. The window's time includes showing the result (its queued refreshes).
// Prints the medians of the rounds and the ratios the window may cost.
//
//   bench_window [rounds]        (5 by default)
//   bench_window --once window|headless open|db FILES   one form: the command cold, then warm
#include "app/FormMain.h"
#include "app/qt/MainWindow.h"
#include "app/qt/QtProgressView.h"
#include "ui/DialogService.h"
#include "ui/RegistrySettings.h"

#include "SampleCopies.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr const char *kSample = "ktr_Komatsu931_MaxiXplorer_3_10_2_201705.ktr";

enum class TSide { Headless, Window };
enum class TBenchCommand { Open, FileToDb };

// One form, with or without its window, answering dialogs by script.
class TBench {
public:
  explicit TBench(TSide side) : side_(side), scope_(dialogs_) {
    ProgramStart(form_);
    if (side_ == TSide::Window) {
      window_ = std::make_unique<TMainWindow>(form_);
      progress_ = std::make_unique<TQtProgressView>(window_.get());
      SetProgressView(progress_.get());
      window_->show();
      QApplication::processEvents();
    }
  }
  ~TBench() {
    SetProgressView(nullptr);
    progress_.reset();
    window_.reset();
  }
  TBench(const TBench &) = delete;
  TBench &operator=(const TBench &) = delete;

  // Seconds of one command, the form emptied first (outside the time).
  double Run(TBenchCommand command, const std::vector<std::string> &files, const fs::path &db) {
    form_.Clearfiles1Click(&form_.Clearfiles1);
    std::error_code ec;
    fs::remove(db, ec);
    if (window_) QApplication::processEvents();
    dialogs_.OpenAnswers.push_back(files);
    if (command == TBenchCommand::FileToDb) dialogs_.SaveAnswers.push_back(db.string());
    QElapsedTimer t;
    t.start();
    TMenuItem &item = command == TBenchCommand::Open ? form_.Open1 : form_.SaveFile2Db;
    if (window_) {
      window_->findChild<QAction *>(QString::fromStdString(item.Name))->trigger();
      QApplication::processEvents(); // the window shows what the command wrote
    } else {
      item.Click();
    }
    const double s = static_cast<double>(t.nsecsElapsed()) / 1e9;
    if (command == TBenchCommand::Open && form_.MainKtrFun.HighFile() != static_cast<int>(files.size())) {
      std::fprintf(stderr, "the open read %d of %zu files\n", form_.MainKtrFun.HighFile(), files.size());
      std::exit(1);
    }
    if (command == TBenchCommand::FileToDb && !fs::exists(db)) {
      std::fprintf(stderr, "File to Db wrote no database\n");
      std::exit(1);
    }
    dialogs_.Shown.clear();
    return s;
  }

private:
  TSide side_;
  TScriptedDialogs dialogs_;
  TDialogServiceScope scope_;
  TFormMain form_;
  std::unique_ptr<TMainWindow> window_;
  std::unique_ptr<TQtProgressView> progress_;
};

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct TFigures {
  std::vector<double> cold, warm;
};

// Rounds of (cold, warm) on both sides in turn.
void Measure(TBenchCommand command, const std::vector<std::string> &files, const fs::path &db, int rounds,
             TFigures &headless, TFigures &window) {
  for (int r = 0; r < rounds; ++r) {
    for (int k = 0; k < 2; ++k) {
      const bool windowSide = (k == 0) == (r % 2 == 1);
      TBench b(windowSide ? TSide::Window : TSide::Headless);
      TFigures &f = windowSide ? window : headless;
      f.cold.push_back(b.Run(command, files, db));
      f.warm.push_back(b.Run(command, files, db));
    }
  }
}

void Print(const char *what, const TFigures &headless, const TFigures &window) {
  for (const auto &[name, h, w] : {std::tuple{"cold", &headless.cold, &window.cold}, std::tuple{"warm", &headless.warm, &window.warm}})
    std::printf("%-22s %s  headless %8.3f s  window %8.3f s  window/headless %5.2f\n", what, name, Median(*h),
                Median(*w), Median(*w) / Median(*h));
}

} // namespace

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TMemorySettingsBackend settings;
  SetSettingsBackend(&settings);

  if (argc == 5 && std::strcmp(argv[1], "--once") == 0) {
    const TSide side = std::strcmp(argv[2], "window") == 0 ? TSide::Window : TSide::Headless;
    const TBenchCommand command = std::strcmp(argv[3], "db") == 0 ? TBenchCommand::FileToDb : TBenchCommand::Open;
    const bench::TSampleCopies copies(kSample, std::atoi(argv[4]), "ardolin-bench-window-");
    if (copies.Files().empty()) return 2;
    TBench b(side);
    const double cold = b.Run(command, copies.Files(), copies.Dir() / "db.txt");
    const double warm = b.Run(command, copies.Files(), copies.Dir() / "db.txt");
    std::printf("cold %.3f s, warm %.3f s\n", cold, warm);
    SetSettingsBackend(nullptr);
    return 0;
  }

  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const bench::TSampleCopies copies(kSample, 2000, "ardolin-bench-window-");
  if (copies.Files().empty()) {
    std::printf("samples folder absent (%s): nothing to open\n", bench::SamplesDir().string().c_str());
    return 0;
  }
  const std::vector<std::string> all = copies.Files();
  const std::vector<std::string> first200(all.begin(), all.begin() + 200);
  const fs::path db = copies.Dir() / "db.txt";

  TFigures open200h, open200w, open2000h, open2000w, db200h, db200w;
  Measure(TBenchCommand::Open, first200, db, rounds, open200h, open200w);
  Measure(TBenchCommand::Open, all, db, rounds, open2000h, open2000w);
  Measure(TBenchCommand::FileToDb, first200, db, rounds, db200h, db200w);

  std::printf("medians of %d rounds, each side in turn\n", rounds);
  Print("open 200 .ktr", open200h, open200w);
  Print("open 2000 .ktr", open2000h, open2000w);
  Print("File to Db 200 .ktr", db200h, db200w);
  std::printf("open 2000 / open 200 in the window: cold %.2f, warm %.2f\n",
              Median(open2000w.cold) / Median(open200w.cold), Median(open2000w.warm) / Median(open200w.warm));
  SetSettingsBackend(nullptr);
  return 0;
}
