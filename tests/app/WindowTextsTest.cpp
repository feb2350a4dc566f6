// The window's own texts follow the language flag: the grids' popup, the messages of the number
// fields (which name the field by its label) and the alarm chart's foot.
#include "FormTestSupport.h"
#include "app/FormMain.h"
#include "core/Dates.h"
#include "core/Numbers.h"

#include <string>

namespace {

class WindowTextsTest : public FormTest {
protected:
  WindowTextsTest() { ProgramStart(f); }
  void Use(bool swedish) {
    if (f.SwedishLanguage != swedish) f.Language1Click(&f.Language1);
    ASSERT_EQ(f.SwedishLanguage, swedish);
  }
  TFormMain f;
};

TEST_F(WindowTextsTest, ThePopupCopySpeaksTheWindowsLanguage) {
  Use(true);
  EXPECT_EQ(f.MenuItem1.Caption(), "Kopiera");
  Use(false);
  EXPECT_EQ(f.MenuItem1.Caption(), "Copy");
  Use(true);
  EXPECT_EQ(f.MenuItem1.Caption(), "Kopiera");
}

// A letter in a number field: the command stops with a message in the window's language that
// names the field by its label.
TEST_F(WindowTextsTest, ANumberFieldWithoutANumberIsNamedInTheMessage) {
  struct Case {
    const char *name;
    bool swedish;
    TEdit TFormMain::*field;
    void (*command)(TFormMain &);
    std::string expected;
  };
  const Case cases[] = {
      {"log diameter from, Swedish", true, &TFormMain::edtMinLogD, [](TFormMain &f) { f.ApplyLogSelection(); },
       "Fältet \"Toppdia (M2) från\": 'abc' är inte ett giltigt heltal"},
      {"log diameter from, English", false, &TFormMain::edtMinLogD, [](TFormMain &f) { f.ApplyLogSelection(); },
       "The field \"Top dia (M2) from\": 'abc' is not a valid integer value"},
      {"log number to, Swedish", true, &TFormMain::edtMaxLogNo, [](TFormMain &f) { f.ApplyLogSelection(); },
       "Fältet \"Stocknr. till\": 'abc' är inte ett giltigt heltal"},
      {"log number to, English", false, &TFormMain::edtMaxLogNo, [](TFormMain &f) { f.ApplyLogSelection(); },
       "The field \"Log no to\": 'abc' is not a valid integer value"},
      {"tolerance, Swedish", true, &TFormMain::edtDev, [](TFormMain &f) { f.SetLanguageTexts(); },
       "Fältet \"Avvikelse +/-\": 'abc' är inte ett giltigt heltal"},
      {"tolerance, English", false, &TFormMain::edtDev, [](TFormMain &f) { f.SetLanguageTexts(); },
       "The field \"Deviation +/-\": 'abc' is not a valid integer value"},
      {"outlier limit, English", false, &TFormMain::edtOutlierTot, [](TFormMain &f) { f.chbScaleClick(&f.chbScale); },
       "The field \"Outlier limit +/-\": 'abc' is not a valid integer value"},
  };
  for (const Case &c : cases) {
    Use(c.swedish);
    TEdit &field = f.*c.field;
    const std::string kept = field.Text();
    field.SetText("abc");
    std::string message = "<no error>";
    try {
      c.command(f);
    } catch (const EConvertError &e) {
      message = e.what();
    }
    EXPECT_EQ(message, c.expected) << c.name;
    field.SetText(kept);
  }
}

} // namespace
