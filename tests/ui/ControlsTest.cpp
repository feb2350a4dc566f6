// Event rules and data of the toolkit-neutral controls: which changes run handlers, and what
// the controls hold afterwards.
#include "ui/Controls.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Counts the calls of a handler and remembers the sender.
struct Counter {
  int Calls = 0;
  TControl *Sender = nullptr;
  // The handler captures this, so the Counter must stay alive as long as the control holding the
  // handler can fire it. Each test keeps both in the same scope.
  TNotifyEvent Handler() {
    return [this](TControl *s) { ++Calls; Sender = s; };
  }
};

// SetChecked from code runs OnClick only when the state really changes. Setting the current state
// again runs nothing, so "check twice" counts 1 click.
TEST(CheckBoxTest, SettingFromCodeClicksOnlyOnChange) {
  struct Case { const char *name; bool start; std::vector<bool> sets; int clicks; bool final; };
  const Case cases[] = {
      {"same state from code", false, {false}, 0, false},
      {"check from code", false, {true}, 1, true},
      {"check twice", false, {true, true}, 1, true},
      {"check, uncheck", false, {true, false}, 2, false},
      {"uncheck when checked", true, {false}, 1, false},
  };
  for (const auto &c : cases) {
    TCheckBox box("chb");
    // The start state is set before OnClick is attached, so it is never counted.
    box.SetChecked(c.start);
    Counter n;
    box.OnClick = n.Handler();
    for (bool v : c.sets) box.SetChecked(v);
    EXPECT_EQ(n.Calls, c.clicks) << c.name;
    EXPECT_EQ(box.Checked(), c.final) << c.name;
    if (c.clicks > 0) {
      EXPECT_EQ(n.Sender, &box) << c.name;
    }
  }
}

TEST(CheckBoxTest, HandlerSeesTheNewStateAndUserClickToggles) {
  TCheckBox box;
  std::vector<bool> seen;
  box.OnClick = [&](TControl *) { seen.push_back(box.Checked()); };
  box.UserClick();
  box.UserClick();
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));
  box.SetEnabled(false);
  box.UserClick();
  EXPECT_FALSE(box.Checked()) << "a disabled box ignores the user";
  box.SetChecked(true);
  EXPECT_TRUE(box.Checked()) << "code still sets a disabled box";
  // The third entry comes from SetChecked(true) on the disabled box: code still runs OnClick while
  // the user's click did not.
  EXPECT_EQ(seen.size(), 3u);
}

TEST(RadioButtonTest, GroupTurnsOthersOffAndOnlyTheCheckedOneClicks) {
  TRadioButton a("a"), b("b"), c("c");
  std::vector<TRadioButton *> group{&a, &b, &c};
  // Every button keeps a pointer to the same vector, so the vector must outlive the buttons' use
  // of it.
  for (auto *r : group) r->SetGroup(&group);
  std::vector<std::string> clicks;
  for (auto *r : group) r->OnClick = [&clicks](TControl *s) { clicks.push_back(s->Name); };

  a.SetChecked(true);
  b.SetChecked(true);
  EXPECT_FALSE(a.Checked());
  EXPECT_TRUE(b.Checked());
  EXPECT_FALSE(c.Checked());
  // Checking b turned a off without running a's handler. Only the button that became checked runs
  // OnClick.
  EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b"})) << "turned-off buttons run nothing";

  b.SetChecked(true); // no change
  c.UserClick();
  b.SetChecked(false); // already off: nothing
  EXPECT_EQ(clicks, (std::vector<std::string>{"a", "b", "c"}));
  // Unchecking from code turns no other button on, so the whole group is left unchecked.
  c.SetChecked(false); // off from code: no handler, nobody else checked
  EXPECT_EQ(clicks.size(), 3u);
  EXPECT_FALSE(a.Checked() || b.Checked() || c.Checked());

  // Loading stored states in order leaves the last checked one checked.
  a.SetChecked(true);
  // b and c are already off, so setting them false changes nothing and cannot turn a back off.
  b.SetChecked(false);
  c.SetChecked(false);
  EXPECT_TRUE(a.Checked());
}

// By the time the clicked button's handler runs, the rest of the group is already unchecked.
TEST(RadioButtonTest, HandlerSeesTheGroupAlreadySwitched) {
  TRadioButton a, b;
  std::vector<TRadioButton *> group{&a, &b};
  a.SetGroup(&group);
  b.SetGroup(&group);
  a.SetChecked(true);
  bool aSeenInHandler = true;
  b.OnClick = [&](TControl *) { aSeenInHandler = a.Checked(); };
  b.UserClick();
  EXPECT_FALSE(aSeenInHandler);
}

// SetItemIndex from code never runs OnChange. Any index outside 0..Count()-1 is stored as -1 with
// empty text, whether it is 3, -5 or -1.
TEST(ComboBoxTest, IndexFromCodeRunsNothingUserSelectRunsOnChange) {
  TComboBox cmb("cmbDim");
  cmb.SetItems({"Diameter", "Längd", "Volym"});
  Counter changes;
  cmb.OnChange = changes.Handler();

  struct Case { const char *name; int index; int wantIndex; const char *wantText; };
  const Case cases[] = {
      {"first", 0, 0, "Diameter"},
      {"last", 2, 2, "Volym"},
      {"past the end", 3, -1, ""},
      {"negative", -5, -1, ""},
      {"none", -1, -1, ""},
  };
  for (const auto &c : cases) {
    cmb.SetItemIndex(c.index);
    EXPECT_EQ(cmb.ItemIndex(), c.wantIndex) << c.name;
    EXPECT_EQ(cmb.Text(), c.wantText) << c.name;
  }
  EXPECT_EQ(changes.Calls, 0);

  // UserSelect runs OnChange once. UserDropDown runs only OnDropDown and leaves the change count
  // at 1.
  cmb.UserSelect(1);
  EXPECT_EQ(changes.Calls, 1);
  EXPECT_EQ(cmb.Text(), "Längd");
  int dropDowns = 0;
  cmb.OnDropDown = [&](TControl *) { ++dropDowns; };
  cmb.UserDropDown();
  EXPECT_EQ(dropDowns, 1);
  EXPECT_EQ(changes.Calls, 1);
}

TEST(ComboBoxTest, ItemsTextAndIndexStayConsistent) {
  TComboBox cmb;
  cmb.SetItems({"Alla", "Kalle", "Olle"});
  // Item outside the list returns an empty string for 5 and -1.
  EXPECT_EQ(cmb.Item(5), "");
  EXPECT_EQ(cmb.Item(-1), "");
  EXPECT_EQ(cmb.IndexOf("Olle"), 2);
  EXPECT_EQ(cmb.IndexOf("Nisse"), -1);

  cmb.SetItemIndex(0);
  // Renaming the selected item updates Text, so Text always matches the selected item.
  cmb.SetItem(0, "All");
  EXPECT_EQ(cmb.Text(), "All") << "renaming the selected item renames the text";
  cmb.SetItem(7, "x"); // ignored
  EXPECT_EQ(cmb.Count(), 3);

  // SetText selects the matching item. Text that matches nothing is kept as typed, with the index
  // set to -1.
  cmb.SetText("Kalle");
  EXPECT_EQ(cmb.ItemIndex(), 1);
  cmb.SetText("Nisse");
  EXPECT_EQ(cmb.ItemIndex(), -1);
  EXPECT_EQ(cmb.Text(), "Nisse");

  // SetItems keeps the index only if it still fits the new list. Index 2 on two items becomes -1,
  // while index 1 on two items stays and its text follows.
  cmb.SetItemIndex(2);
  cmb.SetItems({"a", "b"}); // index 2 no longer exists
  EXPECT_EQ(cmb.ItemIndex(), -1);
  cmb.SetItemIndex(1);
  cmb.SetItems({"c", "d"});
  EXPECT_EQ(cmb.ItemIndex(), 1);
  EXPECT_EQ(cmb.Text(), "d");
  cmb.ClearItems();
  EXPECT_EQ(cmb.ItemIndex(), -1);
  EXPECT_EQ(cmb.Text(), "");
  EXPECT_EQ(cmb.Count(), 0);
}

// SetChecked and SetItemEnabled from code fire no OnClick. Indexes 9 and -1 outside the list are
// ignored.
TEST(CheckListBoxTest, StatesFromCodeRunNothingUserToggleRespectsDisabledItems) {
  TCheckListBox list("chkBxLMachine");
  for (const char *f : {"a.ktr", "b.hqc", "c.hqc"}) list.Add(f);
  Counter clicks;
  list.OnClick = clicks.Handler();

  list.SetChecked(0, true);
  list.SetChecked(1, true);
  list.SetItemEnabled(1, false);
  list.SetChecked(9, true);     // ignored
  list.SetItemEnabled(-1, false); // ignored
  EXPECT_EQ(clicks.Calls, 0);

  // Each step's expected states build on the previous steps. Toggling the disabled item 1, or an
  // index outside the list, neither changes a state nor adds a click.
  struct Step { const char *name; int item; bool checked0, checked1, checked2; int clicks; };
  const Step steps[] = {
      {"untick an enabled item", 0, false, true, false, 1},
      {"disabled item stays", 1, false, true, false, 1},
      {"tick the third", 2, false, true, true, 2},
      {"outside the list", 3, false, true, true, 2},
      {"negative", -1, false, true, true, 2},
  };
  for (const auto &s : steps) {
    list.UserToggle(s.item);
    EXPECT_EQ(list.Checked(0), s.checked0) << s.name;
    EXPECT_EQ(list.Checked(1), s.checked1) << s.name;
    EXPECT_EQ(list.Checked(2), s.checked2) << s.name;
    EXPECT_EQ(clicks.Calls, s.clicks) << s.name;
  }
  // The last toggle that counted was on item 2. The later toggles at 3 and -1 left the current
  // item there.
  EXPECT_EQ(list.ItemIndex(), 2) << "the clicked item becomes current";
  EXPECT_EQ(list.ItemText(1), "b.hqc");
  // Reads outside the list give empty text, unchecked and disabled rather than failing.
  EXPECT_EQ(list.ItemText(3), "");
  EXPECT_FALSE(list.Checked(3));
  EXPECT_FALSE(list.ItemEnabled(3));

  list.SetEnabled(false);
  list.UserToggle(0);
  EXPECT_FALSE(list.Checked(0)) << "a disabled list ignores the user";

  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.ItemIndex(), -1);
}

// Add returns the new item's index, and items keep insertion order instead of being sorted.
TEST(CheckListBoxTest, KeepsTheOrderItemsWereAdded) {
  TCheckListBox list;
  EXPECT_EQ(list.Add("z.ktr"), 0);
  EXPECT_EQ(list.Add("a.ktr"), 1);
  EXPECT_EQ(list.ItemText(0), "z.ktr");
  EXPECT_EQ(list.ItemText(1), "a.ktr");
}

TEST(UpDownTest, PositionClampsAndIsWrittenIntoTheEdit) {
  TEdit edt("edtInterval");
  TUpDown ud("UpDown1");
  ud.SetAssociate(&edt);
  ud.SetRange(5, 1000);
  ud.SetIncrement(5);
  int clicks = 0;
  std::vector<TUDBtnType> buttons;
  ud.OnClick = [&](TControl *, TUDBtnType b) { ++clicks; buttons.push_back(b); };

  struct Case { const char *name; int set; int want; const char *text; };
  const Case cases[] = {
      {"inside", 50, 50, "50"},
      {"below", 0, 5, "5"},
      {"above", 5000, 1000, "1000"},
      {"negative", -20, 5, "5"},
      {"upper bound", 1000, 1000, "1000"},
  };
  // SetPosition clamps to 5..1000 and writes the clamped value into the associated edit. For
  // example, 0 and -20 both become 5.
  for (const auto &c : cases) {
    ud.SetPosition(c.set);
    EXPECT_EQ(ud.Position(), c.want) << c.name;
    EXPECT_EQ(edt.Text(), c.text) << c.name;
  }
  EXPECT_EQ(clicks, 0) << "positions from code run no handler";

  // Three btNext clicks give 995, then 1000, then 1005 clamped to 1000. One btPrev from 7 gives 2,
  // clamped to 5. That is four clicks in all: OnClick runs even when the position is held at a
  // bound.
  ud.SetPosition(990);
  ud.UserClick(TUDBtnType::btNext);
  EXPECT_EQ(ud.Position(), 995);
  ud.UserClick(TUDBtnType::btNext);
  ud.UserClick(TUDBtnType::btNext);
  EXPECT_EQ(ud.Position(), 1000);
  EXPECT_EQ(edt.Text(), "1000");
  ud.SetPosition(7);
  ud.UserClick(TUDBtnType::btPrev);
  EXPECT_EQ(ud.Position(), 5);
  EXPECT_EQ(clicks, 4);
  EXPECT_EQ(buttons.back(), TUDBtnType::btPrev);
}

TEST(UpDownTest, PositionFollowsAWholeNumberTypedIntoTheEdit) {
  TEdit edt;
  TUpDown ud;
  ud.SetAssociate(&edt);
  ud.SetRange(1, 50);
  ud.SetPosition(4);

  struct Case { const char *name; const char *typed; int want; };
  const Case cases[] = {
      {"number in range", "12", 12},
      {"out of range keeps the last", "99", 4},
      {"not a number keeps the last", "12x", 4},
      {"empty keeps the last", "", 4},
      {"decimal keeps the last", "2.5", 4},
  };
  // Only a whole number inside 1..50 moves the position. "99", "12x", "" and "2.5" all leave the
  // last valid value, 4.
  for (const auto &c : cases) {
    edt.UserSetText(c.typed);
    EXPECT_EQ(ud.Position(), c.want) << c.name;
  }
  edt.UserSetText("20");
  ud.UserClick(TUDBtnType::btNext);
  // The click steps by one from the typed 20.
  EXPECT_EQ(ud.Position(), 21) << "a click steps from the typed number";
  EXPECT_EQ(edt.Text(), "21");
}

// Stepping INT_MAX up by INT_MAX, or INT_MIN down by INT_MAX, must clamp to the bound instead of
// wrapping around in int arithmetic.
TEST(UpDownTest, ExtremeRangesDoNotOverflow) {
  TUpDown ud;
  ud.SetRange(-2147483647 - 1, 2147483647);
  ud.SetIncrement(2147483647);
  ud.SetPosition(2147483647);
  ud.UserClick(TUDBtnType::btNext);
  EXPECT_EQ(ud.Position(), 2147483647);
  ud.SetPosition(-2147483647 - 1);
  ud.UserClick(TUDBtnType::btPrev);
  EXPECT_EQ(ud.Position(), -2147483647 - 1);
}

// Dates are plain doubles and keep their fractional part, as 45001.5 shows. SetDate is silent,
// while UserSetDate runs OnChange.
TEST(DateTimePickerTest, DateFromCodeRunsNothingUserChangeRunsOnChange) {
  TDateTimePicker p("DatePBegin");
  Counter changes;
  p.OnChange = changes.Handler();
  p.SetDate(45000.0);
  EXPECT_EQ(changes.Calls, 0);
  EXPECT_EQ(p.Date(), 45000.0);
  p.UserSetDate(45001.5);
  EXPECT_EQ(changes.Calls, 1);
  EXPECT_EQ(p.Date(), 45001.5);
}

TEST(MemoTest, LinesTextAndOutOfRangeAccess) {
  TMemo memo("MemoLog");
  EXPECT_EQ(memo.Text(), "");
  memo.Add("File: a.ktr");
  memo.Add(std::string(64, '*'));
  EXPECT_EQ(memo.Count(), 2);
  EXPECT_EQ(memo.Line(1), std::string(64, '*'));
  EXPECT_EQ(memo.Line(2), "");
  EXPECT_EQ(memo.Line(-1), "");
  memo.SetLine(0, "File: b.ktr");
  memo.SetLine(5, "ignored");
  // SetLine at index 5 was ignored. Text joins the lines with "\n" and adds no final break.
  EXPECT_EQ(memo.Text(), "File: b.ktr\n" + std::string(64, '*'));

  struct Case { const char *name; const char *text; std::vector<std::string> lines; };
  const Case cases[] = {
      {"empty", "", {}},
      {"one line", "abc", {"abc"}},
      {"two lines", "a\nb", {"a", "b"}},
      {"final break adds no line", "a\nb\n", {"a", "b"}},
      {"blank line kept", "a\n\nb", {"a", "", "b"}},
      {"windows breaks", "a\r\nb\r\n", {"a", "b"}},
      {"only a break", "\n", {""}},
  };
  // SetText splits on "\n" or "\r\n". A final break adds no line, yet "\n" alone still gives one
  // empty line.
  for (const auto &c : cases) {
    memo.SetText(c.text);
    EXPECT_EQ(memo.Lines(), c.lines) << c.name;
  }
  memo.Clear();
  EXPECT_EQ(memo.Count(), 0);
}

TEST(PageControlTest, ActivePageIndex) {
  TTabSheet a("a"), b("b"), loose("loose");
  TPageControl pc;
  pc.Pages = {&a, &b};
  Counter changes;
  pc.OnChange = changes.Handler();
  EXPECT_EQ(pc.ActivePageIndex(), -1);
  pc.SetActivePage(&b);
  EXPECT_EQ(pc.ActivePageIndex(), 1);
  // A page that is not in Pages reads back as index -1. OnChange still ran for both SetActivePage
  // calls, giving 2.
  pc.SetActivePage(&loose);
  EXPECT_EQ(pc.ActivePageIndex(), -1);
  EXPECT_EQ(changes.Calls, 2);
  a.SetTabVisible(false);
  EXPECT_FALSE(a.TabVisible());
}

TEST(MenuItemTest, ClickRunsOnlyWhenEnabled) {
  TMenuItem item("GenRep1");
  item.ShortCut = "F4";
  Counter clicks;
  // Click returns true only when a handler actually ran. It returns false with no handler and
  // false when disabled.
  EXPECT_FALSE(item.Click()) << "no handler";
  item.OnClick = clicks.Handler();
  EXPECT_TRUE(item.Click());
  item.SetEnabled(false);
  EXPECT_FALSE(item.Click());
  EXPECT_EQ(clicks.Calls, 1);

  TButton btn;
  btn.OnClick = clicks.Handler();
  btn.Click();
  btn.SetEnabled(false);
  // A disabled button's Click runs nothing, so the count stays at 2.
  btn.Click();
  EXPECT_EQ(clicks.Calls, 2);
}

// TBusyCursor's destructor restores crDefault even when the scope is left by an exception. The
// view sees hourglass, then default.
TEST(BusyCursorTest, RestoresTheCursorOnAnyWayOut) {
  EXPECT_EQ(Screen().Cursor(), TCursor::crDefault);
  // The view is told of every change at once, since the work between runs synchronously.
  std::vector<TCursor> shown;
  Screen().OnCursorChange = [&](TCursor c) { shown.push_back(c); };
  try {
    TBusyCursor busy;
    EXPECT_EQ(Screen().Cursor(), TCursor::crHourGlass);
    throw std::runtime_error("fails inside");
  } catch (const std::runtime_error &) {
  }
  EXPECT_EQ(Screen().Cursor(), TCursor::crDefault);
  // Screen() is shared by every test, and this handler captures the local vector, so it is cleared
  // before leaving.
  Screen().OnCursorChange = nullptr;
  EXPECT_EQ(shown, (std::vector<TCursor>{TCursor::crHourGlass, TCursor::crDefault}));
}

TEST(ChangeNotificationTest, SubscribersAreCalledUntilTheyUnsubscribe) {
  TCheckBox box;
  int first = 0, second = 0;
  // Subscribe returns an id that Unsubscribe takes. An unchanged SetChecked notifies nobody, while
  // SetVisible and SetEnabled do notify.
  const int id1 = box.Subscribe([&] { ++first; });
  box.Subscribe([&] { ++second; });

  box.SetChecked(true);
  box.SetChecked(true); // no change, no notification
  box.SetVisible(false);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 2);

  box.Unsubscribe(id1);
  box.Unsubscribe(12345); // unknown ids are ignored
  box.SetEnabled(false);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(second, 3);
}

TEST(ChangeNotificationTest, EveryDataChangeNotifies) {
  struct Case { const char *name; std::function<void(int &)> run; };
  const Case cases[] = {
      {"memo add", [](int &n) { TMemo m; m.Subscribe([&] { ++n; }); m.Add("x"); }},
      {"combo index", [](int &n) { TComboBox c; c.SetItems({"a"}); c.Subscribe([&] { ++n; }); c.SetItemIndex(0); }},
      {"check list state", [](int &n) { TCheckListBox l; l.Add("a"); l.Subscribe([&] { ++n; }); l.SetChecked(0, true); }},
      {"up-down position", [](int &n) { TUpDown u; u.Subscribe([&] { ++n; }); u.SetPosition(3); }},
      {"date picker", [](int &n) { TDateTimePicker p; p.Subscribe([&] { ++n; }); p.SetDate(1); }},
      {"edit text", [](int &n) { TEdit e; e.Subscribe([&] { ++n; }); e.SetText("1"); }},
      {"caption", [](int &n) { TLabel l; l.Subscribe([&] { ++n; }); l.SetCaption("Avvikelse"); }},
      {"tab visible", [](int &n) { TTabSheet t; t.Subscribe([&] { ++n; }); t.SetTabVisible(false); }},
  };
  // Each case subscribes only after its setup (SetItems, Add), so only the change under test is
  // counted. At least one notification is required, not exactly one.
  for (const auto &c : cases) {
    int n = 0;
    c.run(n);
    EXPECT_GE(n, 1) << c.name;
  }
}

} // namespace
