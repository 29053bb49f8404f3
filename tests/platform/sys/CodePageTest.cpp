/*
 * Checks text handling by code page: stepping through characters, lead bytes, case mapping,
 * folding, dictionary comparison and conversion to and from UTF-16. Table rows pair an input with
 * the exact bytes, offsets or result expected, and Steps and StepsBack turn a walk through a
 * string into offsets that can be compared. Functions that take no page, or CP_ACP, work by the
 * active page, which is state shared by the whole process. Tests that need Shift-JIS or Latin-1
 * there set it first, and the fixture puts UTF-8 back afterwards. The last test repeats the
 * stepping check on generated bytes.
 */
#include "platform/sys/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/sys/LastError.h"

namespace {

// Shift-JIS samples: "日本" (two double-byte characters), half-width katakana "ｱ" (single byte
// 0xB1), and "ソ" (0x83 0x5C, whose trail byte is a backslash).
const char kSjisNihon[] = "\x93\xfa\x96\x7b";
// Five bytes for four characters, starting at offsets 0, 1, 3 and 4. The 0x5C at offset 2 must not
// be taken for a path separator, nor 0xB1 for a lead byte.
const char kSjisMixed[] = "a\x83\x5c\xb1z";  // a ソ ｱ z

class SysCodePage : public ::testing::Test {
 protected:
  // The active page outlives a test, and the comparison tests pass UTF-8 literals without setting
  // a page first, so a Shift-JIS page left behind would change their results.
  void TearDown() override { sys::SetActiveCodePage(CP_UTF8); }
};

// Records the offset of each character start up to the NUL, which itself is not recorded. The loop
// ends only because CharNextExA moves on from a byte that is not NUL.
std::vector<int> Steps(UINT cp, const char* s) {
  std::vector<int> offsets;
  for (const char* p = s; *p; p = CharNextExA(static_cast<WORD>(cp), p, 0)) offsets.push_back(static_cast<int>(p - s));
  return offsets;
}

// Walks from the terminator to the start and inserts at the front, so the offsets come out
// ascending and compare directly with those of Steps. The start of the string goes along with each
// call because in Shift-JIS a byte alone does not tell whether it is a lead or a trail byte.
std::vector<int> StepsBack(UINT cp, const char* s) {
  std::vector<int> offsets;
  const char* p = s + std::strlen(s);
  while (p > s) {
    p = CharPrevExA(static_cast<WORD>(cp), s, p, 0);
    offsets.insert(offsets.begin(), static_cast<int>(p - s));
  }
  return offsets;
}

TEST_F(SysCodePage, StepsWholeCharactersBothWays) {
  // In the first row the characters take 1, 2, 3, 4 and 1 bytes, which gives the starts 0, 1, 3, 6
  // and 10. Both directions must give the same list, broken sequences included.
  struct Case { UINT cp; const char* text; std::vector<int> starts; } cases[] = {
      {CP_UTF8, "aé日😀z", {0, 1, 3, 6, 10}},
      {CP_UTF8, "a\xff\xc3z", {0, 1, 2, 3}},           // invalid bytes step one at a time
      {CP_UTF8, "\xe6\x97", {0, 1}},                   // a cut-off sequence is not a character
      {CP_UTF8, "\xc0\xaf/", {0, 1, 2}},               // an overlong form is invalid
      {CP_SHIFT_JIS, kSjisNihon, {0, 2}},
      {CP_SHIFT_JIS, kSjisMixed, {0, 1, 3, 4}},
      {CP_SHIFT_JIS, "\x81\x81\x81\x81x", {0, 2, 4}},   // a run of lead-range bytes pairs up from its start
      {CP_SHIFT_JIS, "\x93", {0}},                     // a lead byte at the end stands alone
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Steps(c.cp, c.text), c.starts) << c.cp << " " << c.text;
    EXPECT_EQ(StepsBack(c.cp, c.text), c.starts) << c.cp << " " << c.text;
  }
  // The pointer is kept in a variable because the check compares addresses, and two separate ""
  // literals need not share one.
  const char* empty = "";
  EXPECT_EQ(CharNextExA(CP_UTF8, empty, 0), empty) << "a NUL stays where it is";
}

TEST_F(SysCodePage, LeadBytes) {
  EXPECT_TRUE(IsDBCSLeadByteEx(CP_SHIFT_JIS, 0x93));
  EXPECT_TRUE(IsDBCSLeadByteEx(CP_SHIFT_JIS, 0xE0));
  EXPECT_FALSE(IsDBCSLeadByteEx(CP_SHIFT_JIS, 0xB1)) << "half-width katakana is one byte";
  EXPECT_FALSE(IsDBCSLeadByteEx(CP_SHIFT_JIS, 'a'));
  EXPECT_TRUE(IsDBCSLeadByteEx(CP_UTF8, 0xC3));
  EXPECT_TRUE(IsDBCSLeadByteEx(CP_UTF8, 0xF0));
  EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, 0x80)) << "a continuation byte starts nothing";
  EXPECT_FALSE(IsDBCSLeadByteEx(CP_UTF8, 0xC0));
  EXPECT_FALSE(IsDBCSLeadByteEx(CP_LATIN1, 0xC3));
  // IsDBCSLeadByte and CharNextA have no page parameter, so the page has to be active before they
  // are called.
  ASSERT_TRUE(sys::SetActiveCodePage(CP_SHIFT_JIS));
  EXPECT_TRUE(IsDBCSLeadByte(0x93));
  EXPECT_EQ(CharNextA(kSjisNihon), kSjisNihon + 2);
  // An unknown page is refused and the page set before stays active.
  EXPECT_FALSE(sys::SetActiveCodePage(12345));
  EXPECT_EQ(sys::ActiveCodePage(), CP_SHIFT_JIS);
}

TEST_F(SysCodePage, CaseMappingNeverSplitsACharacter) {
  // The Shift-JIS strings are joined from pieces because a hex escape takes in as many hex digits
  // as follow: "\x5cb" would be one escape, not a backslash byte and a b. The trail byte 0x61
  // equals 'a', so mapping byte by byte would make it 0x41 and turn the character into another
  // one.
  struct Case { UINT cp; std::string text, upper, lower; } cases[] = {
      {CP_UTF8, "straße éÀ ÿ œ ж ı", "STRAßE ÉÀ Ÿ Œ Ж ı", "straße éà ÿ œ ж ı"},
      {CP_UTF8, "a\xc3", "A\xc3", "a\xc3"},  // a cut-off character is left alone
      {CP_SHIFT_JIS, std::string("a") + "\x83\x5c" + "b\x82\x61", std::string("A") + "\x83\x5c" + "B\x82\x61",
       std::string("a") + "\x83\x5c" + "b\x82\x61"},  // trail bytes that look like letters stay
      {CP_LATIN1, "\xe9t\xe9", "\xc9T\xc9", "\xe9t\xe9"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(sys::SetActiveCodePage(c.cp));
    // Lowering starts from the upper-case form, not from the text, so the lower column is the way
    // back: "éÀ" goes to "ÉÀ" and then to "éà". ß and ı are expected unchanged both ways.
    std::string up = c.text, low = c.upper;
    CharUpperA(up.data());
    EXPECT_EQ(up, c.upper) << c.cp;
    CharLowerA(low.data());
    EXPECT_EQ(low, c.lower) << c.cp;
  }
  ASSERT_TRUE(sys::SetActiveCodePage(CP_UTF8));
  std::string s = "éé";
  // The length counts bytes: "éé" has four, so 3 covers the first character and half of the
  // second. The return value is still the 3 bytes asked for.
  EXPECT_EQ(CharUpperBuffA(s.data(), 3), 3u);
  EXPECT_EQ(s, "É\xc3\xa9") << "the character cut by the length is left alone";
  // A pointer whose upper bits are zero stands for a single character, which comes back mapped in
  // the same form instead of being read as an address.
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(CharUpperA(reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>('q')))), ULONG_PTR('Q'));
}

// Names compared without case (settings keys, profile sections) fold ASCII letters, the letters
// past ASCII that have a lower case, and keep bytes that are no UTF-8, wherever each stands.
TEST_F(SysCodePage, FoldsCaseOfNamesWithAndWithoutLettersPastAscii) {
  // "@AZ[`az{" holds the neighbours of both ASCII letter ranges, so a bound that is off by one
  // shows up. "A\xff" and "B\xc3" are separate literals because B would otherwise be read as a
  // further hex digit.
  struct Case { std::string text, folded; } cases[] = {
      {"", ""},
      {"Software\\Corvane\\Halvern Desktop [Version 1]", "software\\corvane\\halvern desktop [version 1]"},
      {"@AZ[`az{", "@az[`az{"},
      {"Ärger ÖL", "ärger öl"},
      {"Key Ä End", "key ä end"},
      {"ΣΑΒ Ж Ÿ", "σαβ ж ÿ"},
      {"A\xff" "B\xc3", "a\xff" "b\xc3"},
      {"Straße\xffÄB", "straße\xffäb"},
  };
  for (const Case& c : cases) EXPECT_EQ(sys::FoldCaseUtf8(c.text), c.folded) << c.text;
}

TEST_F(SysCodePage, ComparesLikeADictionary) {
  // Differences count in steps: letters first, then accents, then case. "Émile" sorts before
  // "Emily" since e before y settles it while the accent is not yet looked at. With equal letters
  // the accent decides, unless NORM_IGNORENONSPACE drops it.
  struct Case { const char* a; const char* b; DWORD flags; int result; } cases[] = {
      {"apple", "Banana", 0, CSTR_LESS_THAN},          // letters before case
      {"a", "A", 0, CSTR_LESS_THAN},                   // lower case first on a tie
      {"a", "A", NORM_IGNORECASE, CSTR_EQUAL},
      {"Émile", "emile", NORM_IGNORECASE, CSTR_GREATER_THAN},  // accents still count
      {"Émile", "Emily", 0, CSTR_LESS_THAN},           // ... only after the letters
      {"Émile", "emile", NORM_IGNORECASE | NORM_IGNORENONSPACE, CSTR_EQUAL},
      {"co-op", "coop", 0, CSTR_GREATER_THAN},         // hyphens only break ties
      {"co-op", "coop", SORT_STRINGSORT, CSTR_LESS_THAN},
      {"9", "a", 0, CSTR_LESS_THAN},
      {" x", "a", 0, CSTR_LESS_THAN},
      {"abc", "ab", 0, CSTR_GREATER_THAN},
      {"ＡＢＣ", "abc", NORM_IGNORECASE | NORM_IGNOREWIDTH, CSTR_EQUAL},
      {"カタカナ", "かたかな", NORM_IGNOREKANATYPE, CSTR_EQUAL},
      {"ｶﾀｶﾅ", "かたかな", NORM_IGNOREKANATYPE | NORM_IGNOREWIDTH, CSTR_EQUAL},
      {"カタカナ", "かたかな", 0, CSTR_GREATER_THAN},
  };
  // A length of -1 means the string ends at its NUL. The text is read in the active page, still
  // UTF-8 at this point.
  for (const Case& c : cases)
    EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, c.flags, c.a, -1, c.b, -1), c.result) << c.a << " / " << c.b;
  // Only "ab" is compared on both sides, so the differing third letters play no part.
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, "abc", 2, "abd", 2), CSTR_EQUAL) << "lengths count";
  // Zero means failure and is distinct from CSTR_EQUAL, which is 2. lstrcmpA and lstrcmpiA below
  // use the sign instead, where zero does mean equal.
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, 0, nullptr, -1, "a", -1), 0);
  EXPECT_LT(lstrcmpiA("apple", "BANANA"), 0);
  EXPECT_EQ(lstrcmpiA("HALVERN", "halvern"), 0);
  EXPECT_LT(lstrcmpA("halvern", "HALVERN"), 0);
  ASSERT_TRUE(sys::SetActiveCodePage(CP_SHIFT_JIS));
  EXPECT_EQ(CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE | NORM_IGNOREWIDTH, "\x82\x60", -1, "a", -1), CSTR_EQUAL)
      << "full-width Ａ in Shift-JIS";
}

TEST_F(SysCodePage, ConvertsToAndFromUtf16) {
  const char* utf8 = "Zürich 日本 😀";
  // With no buffer and size 0 the call only reports the size needed. "Zürich" gives 6 units, the
  // blanks 2, the two kanji 2, the emoji 2 and the NUL 1, together 13.
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  ASSERT_EQ(n, 13) << "surrogate pair and NUL counted";
  std::vector<WCHAR> wide(n);
  ASSERT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), n), n);
  EXPECT_EQ(wide[1], u'ü');
  EXPECT_EQ(wide[7], u'日');
  // The high half of the emoji's surrogate pair; the low half is at index 11 and the NUL at 12.
  EXPECT_EQ(wide[10], 0xD83D);
  EXPECT_EQ(wide[12], 0);
  // Five units are too few for 13, so the call returns 0 instead of a cut-off count.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), 5), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));

  char sjis[32];
  int m = WideCharToMultiByte(CP_SHIFT_JIS, 0, wide.data(), -1, sjis, sizeof sjis, nullptr, nullptr);
  BOOL usedDefault = FALSE;
  m = WideCharToMultiByte(CP_SHIFT_JIS, 0, wide.data(), -1, sjis, sizeof sjis, "?", &usedDefault);
  EXPECT_TRUE(usedDefault) << "ü and the emoji have no Shift-JIS form";
  // The count m includes the NUL because the source length was -1, hence the '\0' added to the
  // expected text. The emoji's two UTF-16 units give one question mark, not two.
  EXPECT_EQ(std::string(sjis, m), std::string("Z?rich \x93\xfa\x96\x7b ?") + '\0');

  WCHAR back[8];
  // With an explicit length no NUL is converted or counted: five bytes become four units.
  ASSERT_EQ(MultiByteToWideChar(CP_SHIFT_JIS, 0, kSjisMixed, 5, back, 8), 4);
  EXPECT_EQ(back[1], u'ソ');
  EXPECT_EQ(back[2], u'ｱ');
  // The same invalid byte is an error under MB_ERR_INVALID_CHARS and becomes U+FFFD without the
  // flag.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, "a\xff", 2, back, 8), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\xff", 2, back, 8), 2);
  EXPECT_EQ(back[1], 0xFFFD);

  ASSERT_TRUE(sys::SetActiveCodePage(CP_SHIFT_JIS));
  EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, kSjisNihon, 4, back, 8), 2) << "CP_ACP is the active page";
}

TEST_F(SysCodePage, ConvertText) {
  bool lossless = false;
  EXPECT_EQ(sys::ConvertText(CP_SHIFT_JIS, CP_UTF8, kSjisMixed, &lossless), "aソｱz");
  EXPECT_TRUE(lossless);
  EXPECT_EQ(sys::ConvertText(CP_UTF8, CP_SHIFT_JIS, "aソｱz"), kSjisMixed);
  // The euro sign goes to 0x80, so CP_LATIN1 has the Windows-1252 layout there and not plain ISO
  // 8859-1, which has no euro sign.
  EXPECT_EQ(sys::ConvertText(CP_UTF8, CP_LATIN1, "café €"), "caf\xe9 \x80");
  // A character without a form in the target page turns into "?" and clears the flag, which was
  // true from the conversion above.
  EXPECT_EQ(sys::ConvertText(CP_UTF8, CP_SHIFT_JIS, "é", &lossless), "?");
  EXPECT_FALSE(lossless);
  // 0x93 needs a trail byte; a blank is none.
  EXPECT_EQ(sys::ConvertText(CP_SHIFT_JIS, CP_UTF8, "\x93 a", &lossless), "\xEF\xBF\xBD a");
  EXPECT_FALSE(lossless);
  // The explicit length 3 keeps the NUL inside the string; the conversion must not stop at it.
  EXPECT_EQ(sys::ConvertText(CP_UTF8, CP_UTF8, std::string("a\0b", 3)), std::string("a\0b", 3));
}

}  // namespace

namespace {

// Stepping back from every character start lands on the one before it, for any bytes at all.
TEST_F(SysCodePage, StepBackAgreesWithStepForwardOnRandomBytes) {
  // The pool mixes ASCII, lead and trail bytes of both encodings and bytes invalid in either, so
  // random runs often form broken or ambiguous sequences. It has no NUL, which would end the walk
  // before the end of the text.
  const unsigned char pool[] = {'a', '\\', '@', 0x81, 0x82, 0x93, 0x9F, 0xA0, 0xB1, 0xDF, 0xE0, 0xFC, 0xFD,
                                0x40, 0x7F, 0x80, 0xC2, 0xC3, 0xE6, 0xF0, 0xF4, 0xF5, 0xBF, 0x90, 0xA9};
  // A fixed seed makes a failing round come up again on the next run.
  unsigned seed = 12345;
  for (UINT cp : {CP_UTF8, CP_SHIFT_JIS}) {
    for (int round = 0; round < 2000; ++round) {
      std::string text;
      // Lengths cycle through 1 to 12.
      int len = 1 + round % 12;
      for (int i = 0; i < len; ++i) {
        seed = seed * 1103515245u + 12345u;
        // The upper bits are used because the low bits of this kind of generator repeat after
        // short periods.
        text += static_cast<char>(pool[(seed >> 16) % sizeof pool]);
      }
      std::vector<int> forward = Steps(cp, text.c_str());
      ASSERT_EQ(StepsBack(cp, text.c_str()), forward) << cp << " round " << round;
    }
  }
}

}  // namespace
