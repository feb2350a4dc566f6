// Tests of the text encodings the files use.
#include "core/TextCodec.h"

#include <gtest/gtest.h>

#include <string>

// The cases require strict UTF-8: overlong forms, surrogates, code points above U+10FFFF, stray
// continuation bytes and sequences cut short at the end are all rejected, while the empty string
// counts as valid.
TEST(TextCodec, IsValidUtf8) {
  struct Case { const char *name; std::string bytes; bool valid; };
  const Case cases[] = {
      {"empty", "", true},
      {"ascii", "Tall;Gran", true},
      {"latin letters", "LØV åäö", true},
      {"four-byte", "\xF0\x9F\x8C\xB2", true},
      {"windows-1252 byte", "L\xD8V", false},
      {"truncated sequence", "\xC3", false},
      {"truncated at end", "ab\xE2\x82", false},
      {"overlong slash", "\xC0\xAF", false},
      {"overlong three-byte", "\xE0\x80\xAF", false},
      {"surrogate", "\xED\xA0\x80", false},
      {"past U+10FFFF", "\xF4\x90\x80\x80", false},
      {"stray continuation", "\x80", false},
      {"byte FF", "\xFF", false},
  };
  // The case name is streamed into every failure, so a failing row can be told apart inside the
  // loop.
  for (const auto &c : cases)
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << c.name;
}

// Each row is checked in both directions, so decoding and encoding must undo each other even for
// the code page's undefined positions, which keep their value as the C1 code point of the same
// number.
TEST(TextCodec, Windows1252BothWays) {
  struct Case { const char *name; std::string byte; std::string utf8; };
  const Case cases[] = {
      {"euro", "\x80", "€"},          {"undefined 81 kept", "\x81", "\xC2\x81"},
      {"S caron", "\x8A", "Š"},       {"undefined 8D kept", "\x8D", "\xC2\x8D"},
      {"left quote", "\x91", "‘"},    {"trade mark", "\x99", "™"},
      {"Y diaeresis", "\x9F", "Ÿ"},   {"nbsp", "\xA0", "\xC2\xA0"},
      {"O stroke", "\xD8", "Ø"},      {"a ring", "\xE5", "å"},
      {"y diaeresis", "\xFF", "ÿ"},   {"ascii", "A", "A"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Windows1252ToUtf8(c.byte), c.utf8) << c.name;
    EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.byte) << c.name;
  }
  // Every byte survives the way in and out; the inside text is always valid UTF-8.
  std::string all;
  for (int b = 0; b < 256; ++b)
    all += static_cast<char>(b);
  // Running all 256 byte values through both directions shows that no byte is lost and that the
  // decoded text never holds invalid UTF-8.
  const std::string inside = Windows1252ToUtf8(all);
  EXPECT_TRUE(IsValidUtf8(inside));
  EXPECT_EQ(Utf8ToWindows1252(inside), all);
  // Characters the code page lacks, and bytes that are no UTF-8, become "?".
  EXPECT_EQ(Utf8ToWindows1252("a日b"), "a?b");
  // The literal is split after the escape so that the following "b" is not read as more hex digits
  // of it.
  EXPECT_EQ(Utf8ToWindows1252("a\xFF" "b"), "a?b");
  EXPECT_EQ(Utf8ToWindows1252("\xC2\x85"), "?"); // U+0085 is not the byte 0x85 (which is "…")
}

// The rows show the rule: a leading byte-order mark is dropped, and the rest is kept only if it is
// valid UTF-8 as a whole; one invalid byte makes the whole text 8-bit, so "Ø" followed by 0xD8
// becomes "Ã˜Ø".
TEST(TextCodec, DecodeFileText) {
  struct Case { const char *name; std::string bytes; std::string text; };
  const Case cases[] = {
      {"8-bit harvester text", "\x4C\xD8\x56", "LØV"},
      {"utf-8 kept", "LØV", "LØV"},
      {"byte-order mark dropped", "\xEF\xBB\xBFLØV", "LØV"},
      {"mark with 8-bit rest", "\xEF\xBB\xBF\xD8", "Ø"},
      {"mixed is 8-bit", "Ø\xD8", "Ã˜Ø"},
      {"empty", "", ""},
      {"only the mark", "\xEF\xBB\xBF", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(DecodeFileText(c.bytes), c.text) << c.name;
}

// Both directions are checked on every row, so upper- and lower-casing must undo each other for
// letters that have a single-character partner.
TEST(TextCodec, UpperAndLowerCase) {
  struct Case { const char *name; std::string lower; std::string upper; };
  const Case cases[] = {
      {"ascii", "tall.ktr", "TALL.KTR"},
      {"nordic", "åäöø", "ÅÄÖØ"},
      {"accents", "éèüñç", "ÉÈÜÑÇ"},
      {"windows-1252 extras", "šœžÿ", "ŠŒŽŸ"},
      {"digits and signs", "12-ab_c", "12-AB_C"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(UpperCase(c.lower), c.upper) << c.name;
    EXPECT_EQ(LowerCase(c.upper), c.lower) << c.name;
  }
  // Letters without a single-character partner, signs and stray bytes stay as they are.
  EXPECT_EQ(UpperCase("ß÷×µ"), "ß÷×µ");
  EXPECT_EQ(LowerCase("÷×"), "÷×");
  // An invalid byte does not stop the conversion: the letters around it are still changed and the
  // byte itself is kept.
  EXPECT_EQ(UpperCase("a\xD8z"), "A\xD8Z");
  EXPECT_EQ(UpperCase("日本"), "日本");
}
