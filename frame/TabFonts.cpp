/*
 * Makes fonts from point sizes and keeps the two tab fonts; CreateTabFonts must run before the two
 * getters return anything but null.
 */
#include "frame/TabFonts.h"

#include <cstring>
#include <string>

#include "frame/FrameState.h"
#include "frame/shared/TextEdition.h"
#include "platform/sys/ResourceIds.h"

namespace frame {
namespace {

// Kept for the run, like the other shared fonts: views draw with them until the end.
HFONT g_viewTabFont = nullptr;
HFONT g_ownTabFont = nullptr;

}  // namespace

HFONT CreatePointFont(HDC dc, int points, BOOL bold, BOOL horizontal, LPCSTR faceName)
{
    LOGFONTA lf{};
    // A point is 1/72 inch, and adding 36 rounds to the nearest pixel: 7 points at 96 dpi give 708
    // / 72 = 9. The minus sign asks for character height rather than cell height.
    lf.lfHeight = -((points * GetDeviceCaps(dc, LOGPIXELSY) + 36) / 72);
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfEscapement = lf.lfOrientation = horizontal ? 0 : -900;
    lf.lfCharSet = IsJapaneseEdition() ? SHIFTJIS_CHARSET : DEFAULT_CHARSET;
    if (faceName) {
        // The zeroed structure keeps the last byte zero, so a name that is too long is cut but
        // still ends.
        std::strncpy(lf.lfFaceName, faceName, sizeof lf.lfFaceName - 1);
    }
    return CreateFontIndirectA(&lf);
}

BOOL CreateTabFonts()
{
    // After a partial failure only the missing font is tried again.
    if (g_viewTabFont && g_ownTabFont) return TRUE;
    HDC screen = GetDC(nullptr);
    if (!screen) return FALSE;
    if (!g_viewTabFont)
        g_viewTabFont = CreatePointFont(screen, 7, FALSE, FALSE, LoadText(RID_STRING(2506), LF_FACESIZE).c_str());
    if (!g_ownTabFont)
        g_ownTabFont = CreatePointFont(screen, 8, FALSE, TRUE, LoadText(RID_STRING(13810), LF_FACESIZE).c_str());
    ReleaseDC(nullptr, screen);
    return g_viewTabFont && g_ownTabFont;
}

HFONT ViewTabFont() { return g_viewTabFont; }
HFONT OwnTabFont() { return g_ownTabFont; }

}  // namespace frame
