/*
 * Checks how the calendar views' print settings are stored, read back and turned into usable
 * fonts. Records go through the save and load calls, while some tests write or read the raw
 * settings texts directly to pin down the stored form and the answer to bad values. The last two
 * tests cover the conversions from stored point sizes to printer heights and to dialog fonts and
 * back.
 */
#include <random>

#include "PrintTestFixture.h"
#include "platform/maker/IntlSettings.h"
#include "print/PrintServices.h"
#include "print/views/CalendarViewPrintSettings.h"

namespace {

using print::CalendarViewPrintSettings;

class ViewPrintSettings : public PrintTest {};

TEST_F(ViewPrintSettings, FlagsOffsetsAndFontsRoundTripPerView) {
  CalendarViewPrintSettings week;
  week.flags = 0x1003;
  week.offsets[4] = -13;
  week.offsets[11] = 250;
  // Each slot gets its own name and size, so swapped slots would show. The weight here is a 0 or 1
  // bold flag, not a Windows weight.
  for (int n = 0; n < 7; ++n) {
    std::snprintf(week.fonts[n].lfFaceName, sizeof week.fonts[n].lfFaceName, "Face %d", n);
    week.fonts[n].lfHeight = 6 + n;
    week.fonts[n].lfWeight = n % 2;
    week.fonts[n].lfItalic = n == 6;
  }
  print::SaveWeekViewPrintSettings(nullptr, &week);
  char flags[32] = {};
  // Reads the raw text, since a round trip alone would not notice a changed stored format.
  IntlReadStringSetting(print::PrintResources(), print::kWeekViewPrintSection, 13890, flags, sizeof flags);
  EXPECT_STREQ(flags, "0X1003");
  CalendarViewPrintSettings back, day, month;
  print::LoadWeekViewPrintSettings(&back);
  EXPECT_EQ(back.flags, 0x1003);
  EXPECT_EQ(back.offsets, week.offsets);
  for (int n = 0; n < 7; ++n) {
    EXPECT_STREQ(back.fonts[n].lfFaceName, week.fonts[n].lfFaceName);
    EXPECT_EQ(back.fonts[n].lfHeight, 6 + n);
    EXPECT_EQ(back.fonts[n].lfWeight, n % 2);
    EXPECT_EQ(back.fonts[n].lfItalic, n == 6 ? 1 : 0);
  }
  // The other views keep their own sections: nothing stored, the defaults.
  print::LoadDayViewPrintSettings(&day);
  print::LoadMonthViewPrintSettings(&month);
  EXPECT_EQ(day.flags, 0);
  EXPECT_EQ(month.offsets[4], 0);
  EXPECT_EQ(day.fonts[0].lfHeight, 8);
  EXPECT_STRNE(day.fonts[0].lfFaceName, "");
  EXPECT_STREQ(month.fonts[3].lfFaceName, "Serif");
}

TEST_F(ViewPrintSettings, DamagedStoredTextsReadAsDefaultsWithoutACrash) {
  // The fixed seed gives the same texts on each run, so a failing round can be repeated.
  std::mt19937 random(31);
  const char alphabet[] = "0123456789abcdefXxGz -+\xc3\xa9";
  for (int round = 0; round < 1000; ++round) {
    std::string text;
    const int length = static_cast<int>(random() % 220);
    // The minus one leaves out the terminating zero. The last two bytes form one UTF-8 letter but
    // are picked singly, so broken sequences occur too.
    for (int i = 0; i < length; ++i) text += alphabet[random() % (sizeof alphabet - 1)];
    // Rounds take turns between the flags key and two keys per font slot, four apart: slot 6 has
    // 12067 and 12068. Earlier damage stays stored, so later rounds read several bad values
    // together.
    const UINT key = round % 3 == 0 ? 13890 : round % 3 == 1 ? 12043 + 4 * (random() % 7) : 12044 + 4 * (random() % 7);
    IntlWriteStringSetting(print::PrintResources(), print::kMonthViewPrintSection, key, text.c_str());
    CalendarViewPrintSettings record;
    print::LoadMonthViewPrintSettings(&record);
    for (const LOGFONTA& f : record.fonts) {
      EXPECT_LE(std::strlen(f.lfFaceName), 31u);
      EXPECT_TRUE(f.lfHeight >= 4 && f.lfHeight <= 127) << f.lfHeight;
    }
  }
  // 3 and 128 lie just outside the accepted 4 to 127. Such a size falls back to 8 and is not
  // clamped to the nearer limit.
  for (const char* size : {"0", "100000", "3", "128"}) {
    IntlWriteStringSetting(print::PrintResources(), print::kDayViewPrintSection, 12044, size);
    CalendarViewPrintSettings record;
    print::LoadDayViewPrintSettings(&record);
    EXPECT_EQ(record.fonts[0].lfHeight, 8) << size;
  }
  IntlWriteStringSetting(print::PrintResources(), print::kDayViewPrintSection, 13890, "zz12");
  CalendarViewPrintSettings record;
  print::LoadDayViewPrintSettings(&record);
  EXPECT_EQ(record.flags, 0);
}

TEST_F(ViewPrintSettings, StoredSizesBecomePrinterHeights) {
  LOGFONTA font{};
  font.lfHeight = 10;
  font.lfWeight = 1;
  print::ScaleViewPrintFont(font);
  // Adding 36, half of 72, rounds to the nearest unit: 3036 / 72 gives 42, so the height is -42. A
  // negative LOGFONT height means character height without internal leading.
  EXPECT_EQ(font.lfHeight, -((300 * 10 + 36) / 72));  // the test printer's 300 dpi
  EXPECT_EQ(font.lfWeight, FW_BOLD);
}

TEST_F(ViewPrintSettings, DialogFontsGoThroughScreenUnitsAndBack) {
  CalendarViewPrintSettings record;
  for (int n = 0; n < 7; ++n) record.fonts[n].lfHeight = 7 + n, record.fonts[n].lfWeight = n == 2;
  LOGFONTA dialogFonts[7] = {};
  // A last argument of 0 fills the dialog fonts from the record, and 1 goes the other way.
  print::ConvertViewPrintFontSlots(record, dialogFonts, 7, 0);
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // Slot 3 holds 10 points. At 96 dpi this is 996 / -72, which truncates to -13.
  EXPECT_EQ(dialogFonts[3].lfHeight, (dpi * 10 + 36) / -72);
  EXPECT_EQ(dialogFonts[2].lfWeight, FW_BOLD);
  EXPECT_EQ(dialogFonts[1].lfWeight, FW_NORMAL);
  dialogFonts[5].lfHeight = (dpi * 14 + 36) / -72;
  dialogFonts[5].lfWeight = FW_BOLD;
  print::ConvertViewPrintFontSlots(record, dialogFonts, 7, 1);
  EXPECT_EQ(record.fonts[5].lfHeight, 14);
  EXPECT_EQ(record.fonts[5].lfWeight, 1);
  // An untouched slot must keep its size. At 96 dpi 13 pixels are 9.75 points, so getting 10 back
  // takes rounding.
  EXPECT_EQ(record.fonts[3].lfHeight, 10);
  EXPECT_EQ(record.fonts[2].lfWeight, 1);
}

}  // namespace
