// The dialog service: the scripted service answers from its queues in order and records what
// was shown; the scope guard installs and restores services; without one, OK / Yes.
#include "ui/DialogService.h"

#include <gtest/gtest.h>

namespace {

// Two answers are queued for five calls. The first two calls take mrNo and mrCancel whatever their
// buttons. After that the answer follows the buttons: mrYes for YesNo, and mrOk for OK and for
// OKCancel.
TEST(ScriptedDialogsTest, MessagesAnswerInQueueOrderThenDefaults) {
  TScriptedDialogs d;
  d.MessageAnswers = {mrNo, mrCancel};
  struct Case { const char *name; const char *text; TMsgButtons buttons; int want; };
  const Case cases[] = {
      {"first queued", "Spara?", TMsgButtons::YesNo, mrNo},
      {"second queued", "Avbryt?", TMsgButtons::YesNoCancel, mrCancel},
      {"empty queue, Yes/No", "Fortsätt?", TMsgButtons::YesNo, mrYes},
      {"empty queue, OK", "Klart", TMsgButtons::OK, mrOk},
      {"empty queue, OK/Cancel", "Ta bort?", TMsgButtons::OKCancel, mrOk},
  };
  // Each case's name goes into the failure message, so a mismatch names its row.
  for (const auto &c : cases) EXPECT_EQ(d.MessageDlg(c.text, TMsgDlgType::mtWarning, c.buttons), c.want) << c.name;

  // MessageTexts keeps every text in call order, whether the answer came from the queue or from
  // the default.
  EXPECT_EQ(d.MessageTexts(), (std::vector<std::string>{"Spara?", "Avbryt?", "Fortsätt?", "Klart", "Ta bort?"}));
  // Shown gets one record per call. The first record keeps the kind, the dialog type passed in and
  // the answer taken from the queue.
  ASSERT_EQ(d.Shown.size(), 5u);
  EXPECT_EQ(d.Shown[0].Kind, "message");
  EXPECT_EQ(d.Shown[0].Type, TMsgDlgType::mtWarning);
  EXPECT_EQ(d.Shown[0].Answer, mrNo);
}

TEST(ScriptedDialogsTest, InputAnswersAndCancel) {
  TScriptedDialogs d;
  // The second queued answer is the escape character. The service treats it as a cancel, not as
  // typed text: the call returns false and is recorded as mrCancel.
  d.InputAnswers = {"42", "\x1b"};
  std::string v = "7";
  EXPECT_TRUE(d.InputQuery("Ardolin", "Antal:", v));
  EXPECT_EQ(v, "42");
  v = "7";
  // v is reset to "7" first, so the check after a cancel proves that nothing was written to it.
  EXPECT_FALSE(d.InputQuery("Ardolin", "Antal:", v));
  EXPECT_EQ(v, "7") << "a cancelled input leaves the value";
  EXPECT_TRUE(d.InputQuery("Ardolin", "Namn:", v));
  EXPECT_EQ(v, "") << "an empty queue answers an empty input";
  // Three inputs give three records, and the cancelled one records mrCancel as its answer.
  ASSERT_EQ(d.Shown.size(), 3u);
  EXPECT_EQ(d.Shown[1].Kind, "input");
  EXPECT_EQ(d.Shown[1].Text, "Antal:");
  EXPECT_EQ(d.Shown[1].Answer, mrCancel);
  // Only message records count in MessageTexts, so input records never appear there.
  EXPECT_TRUE(d.MessageTexts().empty()) << "inputs are not message boxes";
}

TEST(ScriptedDialogsTest, FileDialogsRecordRequestsAndAnswerFromQueues) {
  TScriptedDialogs d;
  // Three open answers are queued: two files, two files again, and an empty list that cancels. The
  // fourth OpenDialog call then finds the queue empty.
  d.OpenAnswers = {{"/data/a.ktr", "/data/b.hqc"}, {"/data/c.ktr", "/data/d.ktr"}, {}};
  d.SaveAnswers = {"/data/db.txt"};

  TOpenDialogRequest multi;
  multi.Title = "Open ktr-files";
  multi.Filter = "Ktr files (*.ktr)|*.ktr";
  multi.InitialDir = "/data";
  multi.MultiSelect = true;
  // files starts with a stale entry to show that a successful open replaces the list instead of
  // appending to it.
  std::vector<std::string> files{"stale"};
  EXPECT_TRUE(d.OpenDialog(multi, files));
  EXPECT_EQ(files, (std::vector<std::string>{"/data/a.ktr", "/data/b.hqc"}));

  // This copies the same request with MultiSelect off. The queued answer still holds two files,
  // but only its first one is returned.
  TOpenDialogRequest single = multi;
  single.MultiSelect = false;
  EXPECT_TRUE(d.OpenDialog(single, files));
  EXPECT_EQ(files, (std::vector<std::string>{"/data/c.ktr"})) << "a single-select dialog gives one file";

  // Neither the empty answer nor the empty queue writes to files, so it must still hold "kept".
  files = {"kept"};
  EXPECT_FALSE(d.OpenDialog(multi, files)) << "an empty answer cancels";
  EXPECT_FALSE(d.OpenDialog(multi, files)) << "an empty queue cancels";
  EXPECT_EQ(files, (std::vector<std::string>{"kept"}));

  TOpenDialogRequest save;
  save.Title = "Add ktr-data to database";
  save.DefaultExt = "txt";
  std::string file = "old";
  EXPECT_TRUE(d.SaveDialog(save, file));
  EXPECT_EQ(file, "/data/db.txt");
  // The only save answer is already used up, so this call cancels and leaves the last saved path
  // in file.
  EXPECT_FALSE(d.SaveDialog(save, file));
  EXPECT_EQ(file, "/data/db.txt");

  // Every open and save call adds its request to FileRequests, cancelled or not. Four opens and
  // two saves make six entries, and index 4 is the first save.
  ASSERT_EQ(d.FileRequests.size(), 6u);
  EXPECT_EQ(d.FileRequests[0].InitialDir, "/data");
  EXPECT_EQ(d.FileRequests[4].DefaultExt, "txt");
  ASSERT_EQ(d.Shown.size(), 6u);
  EXPECT_EQ(d.Shown[0].Kind, "open");
  EXPECT_EQ(d.Shown[0].Text, "Open ktr-files");
  EXPECT_EQ(d.Shown[5].Kind, "save");
  EXPECT_EQ(d.Shown[5].Answer, mrCancel);
}

// Scopes nest like a stack: each one installs its service and restores the one it found, ending at
// the service that was in place before the test.
TEST(DialogServiceScopeTest, InstallsAndRestoresNestedServices) {
  IDialogService *before = &Dialogs();
  TScriptedDialogs outer, inner;
  inner.MessageAnswers = {mrNo};
  {
    TDialogServiceScope s1(outer);
    EXPECT_EQ(&Dialogs(), &outer);
    ShowMessage("Ingen fil vald");
    {
      TDialogServiceScope s2(inner);
      // Inside the inner scope the free MessageDlg reaches inner, whose queue answers mrNo.
      EXPECT_EQ(MessageDlg("Spara?", TMsgDlgType::mtConfirmation, TMsgButtons::YesNo), mrNo);
    }
    EXPECT_EQ(&Dialogs(), &outer);
  }
  EXPECT_EQ(&Dialogs(), before);
  EXPECT_EQ(outer.MessageTexts(), (std::vector<std::string>{"Ingen fil vald"}));
  EXPECT_EQ(inner.MessageTexts(), (std::vector<std::string>{"Spara?"}));
}

TEST(DialogServiceTest, DefaultServiceAnswersOkAndYesAndChoosesNoFile) {
  // nullptr puts the default service back. It is a TScriptedDialogs with empty queues, so it
  // answers by the buttons and cancels file dialogs.
  SetDialogService(nullptr);
  EXPECT_EQ(MessageDlg("Fortsätt?", TMsgDlgType::mtConfirmation, TMsgButtons::YesNo), mrYes);
  EXPECT_EQ(MessageDlg("Fel", TMsgDlgType::mtError, TMsgButtons::OK), mrOk);
  std::vector<std::string> files;
  EXPECT_FALSE(Dialogs().OpenDialog({}, files));
  // The default service may still hold records from earlier calls, so only its last two texts are
  // checked.
  auto *recorded = dynamic_cast<TScriptedDialogs *>(&Dialogs());
  ASSERT_NE(recorded, nullptr);
  const auto texts = recorded->MessageTexts();
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2], "Fortsätt?");
  EXPECT_EQ(texts.back(), "Fel");
}

// The default service bounds its records: after 5000 messages it holds between 1000 and 2000, and
// the newest one is among them.
TEST(DialogServiceTest, DefaultServiceKeepsOnlyTheLatestRecords) {
  SetDialogService(nullptr);
  for (int i = 0; i < 5000; ++i) ShowMessage("Meddelande " + std::to_string(i));
  auto *recorded = dynamic_cast<TScriptedDialogs *>(&Dialogs());
  ASSERT_NE(recorded, nullptr);
  EXPECT_LE(recorded->Shown.size(), 2000u);
  ASSERT_GE(recorded->Shown.size(), 1000u);
  EXPECT_EQ(recorded->Shown.back().Text, "Meddelande 4999");
}

} // namespace
