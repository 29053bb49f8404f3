/*
 * Draws the status bar as a window class of its own, with a record per window kept in the window's
 * extra bytes. Main text, label and progress arrive as messages in StatusWndProc; ShowMainText and
 * DrawProgress draw at once on a context of their own, while WM_PAINT goes through Paint. The
 * synchronisation state is instead one static object behind Sync(), filled by SetStatusBarSyncMode
 * and SetStatusSyncProgress, and while it is on Paint draws only its gauges. RegisterStatusClass
 * has to run before CreateStatusBar, and the bar starts without a size, so it must be sized
 * afterwards.
 */
#include "frame/StatusBar.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <memory>

#include "frame/FrameState.h"
#include "frame/shared/ui/SolidLine.h"
#include "frame/shared/ui/IntlFonts.h"
#include "platform/sys/ResourceIds.h"

namespace frame {
namespace {

constexpr size_t kMaxText = 99;  // texts are kept in 100-byte fields
constexpr int kGaugeWidth = 164, kGaugeHeight = 14;

struct StatusRecord {
  RECT gauge{};
  HFONT font = nullptr;         // set by WM_SETFONT; the caller owns it
  HFONT defaultFont = nullptr;  // ours, from WM_CREATE to WM_DESTROY
  WORD paneFlags = 0;
  int paneWidth = 400;
  RECT textPane{};
  std::string mainText;
  std::string label;
  int lastPercent = 0;
};

// Reads the first extra bytes of the window, which start as zero: a message before WM_NCCREATE
// gets a null record, and a window of another class must not be passed.
StatusRecord* RecordOf(HWND hwnd)
{
    return reinterpret_cast<StatusRecord*>(GetWindowLongPtrA(hwnd, 0));
}

std::string CutText(const char* text)
{
    std::string s(text ? text : "");
    if (s.size() > kMaxText) s.resize(kMaxText);
    return s;
}

HFONT DrawingFont(const StatusRecord& r)
{
    return r.font ? r.font : r.defaultFont;
}

// Keeps a font selected into a context for one drawing step.
class FontInDc {
public:
    FontInDc(HDC dc, HFONT font) : dc_(dc), old_(font ? SelectObject(dc, font) : nullptr) {}
    ~FontInDc() { if (old_) SelectObject(dc_, old_); }
    FontInDc(const FontInDc&) = delete;
    FontInDc& operator=(const FontInDc&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

// A device context of the bar for drawing at once, outside WM_PAINT.
class BarDc {
public:
    explicit BarDc(HWND hwnd) : hwnd_(hwnd), dc_(GetDC(hwnd)) {}
    ~BarDc() { if (dc_) ReleaseDC(hwnd_, dc_); }
    BarDc(const BarDc&) = delete;
    BarDc& operator=(const BarDc&) = delete;
    HDC get() const { return dc_; }

private:
    HWND hwnd_;
    HDC dc_;
};

// At 22 pixels high a tenth is 2, so the minimums apply and the pane runs from 3 to 20; at 40 high
// it runs from 4 to 36. A bar narrower than paneWidth gives up one pixel on the right.
void Layout(HWND hwnd, StatusRecord& r)
{
    RECT c;
    GetClientRect(hwnd, &c);
    const int a = (c.bottom - c.top) / 10;
    const bool narrow = c.right - c.left < r.paneWidth;
    r.textPane = RECT{c.left + 10, c.top + std::max(a, 3), c.right - (narrow ? 1 : 0), c.bottom - std::max(a, 2)};
}

void DrawPaneText(HDC dc, const StatusRecord& r, const std::string& text)
{
    FontInDc font(dc, DrawingFont(r));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    RECT t = r.textPane;
    DrawTextA(dc, text.c_str(), -1, &t, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
}

// A new main text shows at once, without waiting for a paint.
void ShowMainText(HWND hwnd, StatusRecord& r, std::string text)
{
    r.mainText = std::move(text);
    BarDc dc(hwnd);
    if (!dc.get()) return;
    RECT pane = r.textPane;
    // The erase starts left of the text, at pixel 1, and the pane's top of 3 or more leaves the
    // highlight line drawn by Paint standing.
    pane.left = 1;
    FillRect(dc.get(), &pane, GetSysColorBrush(COLOR_BTNFACE));
    DrawPaneText(dc.get(), r, r.mainText);
}

// Sunken: shadow on the left and top, highlight on the right and bottom.
void DrawGaugeFrame(HDC dc, const RECT& g)
{
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    DrawSolidLine(dc, shadow, g.left, g.bottom - 1, g.left, g.top);
    DrawSolidLine(dc, shadow, g.left, g.top, g.right, g.top);
    DrawSolidLine(dc, light, g.right - 1, g.top + 1, g.right - 1, g.bottom);
    DrawSolidLine(dc, light, g.left + 1, g.bottom - 1, g.right, g.bottom - 1);
}

// Draws blocks from `from` up to but not including `to`, clamped to 0-20; an empty or reversed
// range draws nothing. Block 3 covers left + 26 to left + 33: seven pixels, then a gap of one.
void DrawGaugeBlocks(HDC dc, const RECT& g, int from, int to)
{
    for (int k = std::max(from, 0); k < std::min(to, kGaugeBlocks); ++k) {
        RECT block{g.left + 8 * k + 2, g.top + 2, g.left + 8 * k + 9, g.bottom - 1};
        FillRect(dc, &block, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
}

// One step of a progress run: callers store the label (1327), then send 0, the growing
// percent and 100 at the end.
void DrawProgress(HWND hwnd, StatusRecord& r, int percent)
{
    BarDc dc(hwnd);
    if (!dc.get()) return;
    // Declared after the context so that it is destroyed first: the old font goes back before
    // ReleaseDC.
    FontInDc font(dc.get(), DrawingFont(r));
    RECT c;
    GetClientRect(hwnd, &c);
    RECT inner = c;
    InflateRect(&inner, -1, -1);
    // A run opens here, and a further value up to 4 repeats the opening while lastPercent is 0.
    // One block shows from the start, although GaugeBlocksFor(0) is 0.
    if (r.lastPercent == 0 && percent <= 4) {
        FillRect(dc.get(), &inner, GetSysColorBrush(COLOR_BTNFACE));
        SIZE size{};
        GetTextExtentPoint32A(dc.get(), r.label.c_str(), static_cast<int>(r.label.size()), &size);
        RECT lr{c.left + 10, c.top, c.left + 10 + size.cx, c.bottom};
        SetBkMode(dc.get(), TRANSPARENT);
        SetTextColor(dc.get(), GetSysColor(COLOR_BTNTEXT));
        DrawTextA(dc.get(), r.label.c_str(), -1, &lr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        // Placed by the width of the first label: with c.left 0 and a label 60 pixels wide it
        // spans 76 to 240. Later runs reuse it.
        if (IsRectEmpty(&r.gauge)) {
            const int top = (c.top + c.bottom - 12) / 2;
            r.gauge = RECT{lr.right + 6, top, lr.right + 6 + kGaugeWidth, top + kGaugeHeight};
        }
        DrawGaugeFrame(dc.get(), r.gauge);
        DrawGaugeBlocks(dc.get(), r.gauge, 0, 1);
    } else if (percent < 100) {
        // Adds only the new blocks: from 30 to 50 percent the counts are 6 and 10, so blocks 6 to
        // 9 are drawn. A smaller percent draws nothing and takes none away.
        DrawGaugeBlocks(dc.get(), r.gauge, GaugeBlocksFor(r.lastPercent), GaugeBlocksFor(percent));
    } else {
        // The run is over: the gauge and its label give way to the default text.
        FillRect(dc.get(), &inner, GetSysColorBrush(COLOR_BTNFACE));
        DrawPaneText(dc.get(), r, LoadText(RID_STRING(102), static_cast<int>(kMaxText) + 1));
    }
    // Kept at 100 after a run, so that a stray 0 before the next run draws nothing.
    r.lastPercent = percent;
}

StatusSyncState& Sync()
{
    // One state for the whole program, apart from any window, so progress can be stored before a
    // bar exists.
    static StatusSyncState state;
    return state;
}

// A percentage gauge inside `box`: the done part in the caption colour, the rest in the face
// colour, the percent centred over both.
void DrawPercentGauge(HDC dc, const RECT& box, int percent)
{
    // A box 96 wide at 25 percent splits 24 pixels in. At 0 or 100 one part is empty and is
    // skipped below.
    const int split = box.left + (box.right - box.left) * percent / 100;
    RECT done{box.left, box.top, split, box.bottom}, rest{split, box.top, box.right, box.bottom};
    FillRect(dc, &done, GetSysColorBrush(COLOR_ACTIVECAPTION));
    FillRect(dc, &rest, GetSysColorBrush(COLOR_BTNFACE));
    char text[16];
    std::snprintf(text, sizeof text, "%d%%", percent);
    SetBkMode(dc, TRANSPARENT);
    // The text is drawn twice, each time clipped to one part, so it reads over both colours.
    for (const auto& [part, colour] : {std::pair{done, COLOR_CAPTIONTEXT}, std::pair{rest, COLOR_BTNTEXT}}) {
        if (IsRectEmpty(&part)) continue;
        // IntersectClipRect can only narrow the clip region; without the restore the second part
        // would be cut against the first and nothing of it would show.
        SaveDC(dc);
        IntersectClipRect(dc, part.left, part.top, part.right, part.bottom);
        SetTextColor(dc, GetSysColor(colour));
        RECT t = box;
        DrawTextA(dc, text, -1, &t, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
        RestoreDC(dc, -1);
    }
}

void PaintSync(HDC dc, const RECT& c)
{
    const StatusSyncState& s = Sync();
    FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
    if (s.overall >= 0 && s.overall <= 100) {
        RECT box{c.left + 2, c.top + 2, c.left + 102, c.bottom - 2};
        DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
        InflateRect(&box, -2, -2);
        DrawPercentGauge(dc, box, s.overall);
    }
    if (s.item >= 0 && s.item <= 100) {
        RECT box{c.left + 104, c.top + 2, c.right - 2, c.bottom - 2};
        DrawEdge(dc, &box, EDGE_SUNKEN, BF_RECT);
        InflateRect(&box, -2, -2);
        // At most 100 wide, less on a narrow bar; the text area may then be empty and is skipped.
        RECT gauge{box.left, box.top, std::min(box.left + 100, box.right), box.bottom};
        DrawPercentGauge(dc, gauge, s.item);
        DrawSolidLine(dc, GetSysColor(COLOR_BTNSHADOW), box.left + 102, box.top, box.left + 102, box.bottom);
        RECT text{box.left + 106, box.top, box.right, box.bottom};
        if (text.right > text.left) {
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            DrawTextA(dc, s.text.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }
}

void Paint(HWND hwnd, HDC dc, StatusRecord& r)
{
    Layout(hwnd, r);
    RECT c;
    GetClientRect(hwnd, &c);
    if (Sync().on) {
        FontInDc font(dc, DrawingFont(r));
        PaintSync(dc, c);
        return;
    }
    FillRect(dc, &c, GetSysColorBrush(COLOR_BTNFACE));
    DrawSolidLine(dc, GetSysColor(COLOR_BTNHIGHLIGHT), c.left, c.top, c.right, c.top);
    DrawPaneText(dc, r, r.mainText);
}

}  // namespace

void DiagTrace(int, const char*) {}

void SetStatusBarSyncMode(int flag)
{
    StatusSyncState& s = Sync();
    // Turning the mode on again while it is on keeps the gauges.
    if (flag && !s.on) s.overall = s.item = -1;  // a new run shows no gauge of the last one
    s.on = flag != 0;
    if (HWND bar = Frame().statusBar) {
        InvalidateRect(bar, nullptr, TRUE);
        // UpdateWindow paints before it returns, so the change shows even when the caller does not
        // get back to its message loop for a while.
        UpdateWindow(bar);
    }
}

void SetStatusSyncProgress(int overall, int item, const char* text)
{
    StatusSyncState& s = Sync();
    if (overall >= 0 && overall <= 100) s.overall = overall;
    if (item >= 0 && item <= 100) s.item = item;
    if (text) s.text = std::string(text).substr(0, 259);
    HWND bar = Frame().statusBar;
    if (bar && IsWindowVisible(bar)) {
        InvalidateRect(bar, nullptr, TRUE);
        UpdateWindow(bar);
    }
}

StatusSyncState StatusSyncProgress() { return Sync(); }

ATOM RegisterStatusClass(HINSTANCE instance)
{
    const std::string name = LoadText(RID_STRING(101), 100);
    WNDCLASSA existing{};
    // An existing class gives 1, not its atom, so callers can only test the result for zero.
    if (GetClassInfoA(instance, name.c_str(), &existing)) return 1;
    WNDCLASSA wc{};
    wc.style = CS_BYTEALIGNCLIENT;
    wc.lpfnWndProc = StatusWndProc;
    wc.cbWndExtra = sizeof(void*);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = name.c_str();
    return RegisterClassA(&wc);
}

HWND CreateStatusBar(HWND parent, HINSTANCE instance)
{
    const std::string name = LoadText(RID_STRING(101), 100);
    return CreateWindowExA(0, name.c_str(), "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr, instance, nullptr);
}

std::string StatusBarText(HWND bar)
{
    StatusRecord* r = bar ? RecordOf(bar) : nullptr;
    return r ? r->mainText : std::string();
}

HFONT StatusBarFont(HWND bar)
{
    StatusRecord* r = bar ? RecordOf(bar) : nullptr;
    return r ? DrawingFont(*r) : nullptr;
}

RECT StatusGaugeRect(HWND bar)
{
    StatusRecord* r = bar ? RecordOf(bar) : nullptr;
    return r ? r->gauge : RECT{};
}

LRESULT CALLBACK StatusWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    StatusRecord* r = RecordOf(hwnd);
    switch (msg) {
    case WM_NCCREATE:
        // The record lives in the window word from creation to WM_NCDESTROY.
        SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(std::make_unique<StatusRecord>().release()));
        // Goes on to DefWindowProcA, whose non-zero answer lets the creation continue.
        break;
    case WM_NCDESTROY:
        std::unique_ptr<StatusRecord>(r).reset();
        SetWindowLongPtrA(hwnd, 0, 0);
        break;
    case WM_CREATE:
        if (r) {
            *r = StatusRecord{};
            r->mainText = LoadText(RID_STRING(102), static_cast<int>(kMaxText));
            r->defaultFont = IntlStatusFont();
        }
        return 0;
    case WM_DESTROY:
        // Only the bar's own font is deleted; one from WM_SETFONT belongs to its sender. The
        // handle is cleared because the record lives on until WM_NCDESTROY.
        if (r && r->defaultFont) {
            DeleteObject(r->defaultFont);
            r->defaultFont = nullptr;
        }
        return 0;
    case WM_SIZE:
        if (r) Layout(hwnd, *r);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Begun and ended even without a record, as an area never validated would bring WM_PAINT
        // back endlessly.
        HDC dc = BeginPaint(hwnd, &ps);
        if (r) Paint(hwnd, dc, *r);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_SETTEXT:
        // The bar's own caption stays as it is.
        if (r) ShowMainText(hwnd, *r, CutText(reinterpret_cast<const char*>(lp)));
        return 0;
    case WM_GETTEXT:
        if (r && wp > 0 && lp) {
            // wp counts the terminator: a buffer of 10 takes 9 characters and the null.
            const size_t n = std::min(r->mainText.size(), static_cast<size_t>(wp) - 1);
            std::copy_n(r->mainText.data(), n, reinterpret_cast<char*>(lp));
            reinterpret_cast<char*>(lp)[n] = '\0';
        }
        return 0;
    case WM_SETFONT:
        if (r) {
            r->font = reinterpret_cast<HFONT>(wp);
            // Lets the next opening percent draw label and gauge afresh in the new font.
            r->lastPercent = 0;
        }
        return 0;
    case WM_COMMAND: case WM_MOUSEMOVE: case WM_LBUTTONDOWN: case WM_LBUTTONUP:
        DiagTrace(static_cast<int>(msg), "status bar");
        return 0;
    case kStatusProgress:
        if (r) DrawProgress(hwnd, *r, static_cast<int>(wp));
        break;
    case kStatusDefaultText:
        if (r) ShowMainText(hwnd, *r, LoadText(RID_STRING(102), static_cast<int>(kMaxText) + 1));
        break;
    case kStatusStoreText:
        // Only stored, not drawn: the label appears with the next run, the main text with the next
        // paint.
        if (r && lp) (wp == 1 ? r->mainText : r->label) = CutText(reinterpret_cast<const char*>(lp));
        break;
    default:
        break;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

}  // namespace frame
