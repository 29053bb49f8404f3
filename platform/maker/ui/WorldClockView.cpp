/*
 * Shows the set of city clocks in a child window, two to a row, and carries out the commands that
 * read or change the set. One static ViewState holds the set, the selection and the windows, and a
 * map beside it keeps the zone rules already looked up. ReadClock turns a clock and a moment into
 * a reading, which is either painted or made into text for a box. A change copies the set, alters
 * it and calls SaveList, which writes the file or restores the copy. Commands call EnsureLoaded
 * first, since they may run before a view exists.
 */
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>

#include "platform/maker/CityRecord.h"
#include "platform/maker/CivilTime.h"
#include "platform/maker/IntlFormat.h"
#include "platform/maker/KTime.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/TimeSettings.h"
#include "platform/maker/ZnTime.h"
#include "platform/maker/ZoneRule.h"
#include "platform/maker/ui/WorldClock.h"
#include "platform/maker/ui/WorldClockDialogs.h"
#include "platform/sys/ResourceIds.h"

namespace zn {
namespace {

constexpr const char* kViewClass = "ZnClockView";
// The hit test indexes the set by cell number, so the set must hold at least 2 * 4 = 8 clocks; a
// clock past the eighth would be placed below the client area.
constexpr int kColumns = 2, kRows = 4;

// selected is -1 or a slot of clocks. The view owns the three fonts until ZnShutdown deletes them;
// host is only borrowed.
struct ViewState {
  HWND view = nullptr;
  HWND host = nullptr;
  ClockList clocks;
  bool loaded = false;
  int selected = -1;
  HFONT nameFont = nullptr, timeFont = nullptr, textFont = nullptr;
};

// Created on first use, so it does not depend on the order of static initialisation. Nothing locks
// it, so all callers must be on the window's thread.
ViewState& V() {
  static ViewState state;
  return state;
}

// The zone clock of each city the view shows (none: not in the database), so that a tick reads
// the rules once; forgotten whenever the list is read again.
std::map<std::string, std::optional<ZoneClock>>& ZoneClocks() {
  static std::map<std::string, std::optional<ZoneClock>> clocks;
  return clocks;
}

// Compares the exact spelling. An empty region accepts the first city of that name, and null means
// no undeleted record fits.
const CityRecord* FindCityRecord(const std::string& name, const std::string& region) {
  for (const CityRecord& c : AllCities())
    if (!CityDeleted(c.data()) && CityName(c.data()) == name && (region.empty() || CityRegion(c.data()) == region))
      return &c;
  return nullptr;
}

bool AnyCity() {
  return std::any_of(AllCities().begin(), AllCities().end(), [](const CityRecord& c) { return !CityDeleted(c.data()); });
}


// Replaces the set with the contents of the file, or with the local city alone when the file is
// damaged or missing.
void LoadList() {
  ViewState& v = V();
  // Set before anything else because the message box below runs a message loop, and a call to
  // EnsureLoaded from there must not start a second read.
  v.loaded = true;
  // The cached rules must go with the old set, otherwise cities would keep the rules, or the lack
  // of them, found earlier.
  ZoneClocks().clear();
  v.clocks = {};
  const std::string path = ClockFilePath();
  switch (ReadClockFile(path, v.clocks)) {
    case ClockFileResult::Ok:
      return;
    case ClockFileResult::Damaged:
      // The damaged file stays as it is until the user changes the set.
      v.clocks = {};
      // This clock is unused when no local city can be found, which leaves the set empty.
      v.clocks[0] = LocalCityClock();
      ClockMessage(v.view, RID_STRING(6083), MB_ICONEXCLAMATION);
      return;
    case ClockFileResult::Missing:
      v.clocks[0] = LocalCityClock();
      // A first file is written only when there is a city to put in it.
      if (v.clocks[0].Used()) WriteClockFile(path, v.clocks);
      return;
  }
}

void EnsureLoaded() {
  if (!V().loaded) LoadList();
}

// Both parameters are inverted: 0 means yes and 1 means no. The first tells whether a used clock
// is selected, the second whether the database has a city left to choose.
void ReportState() {
  ViewState& v = V();
  if (!v.host) return;
  const bool named = v.selected >= 0 && v.clocks[static_cast<std::size_t>(v.selected)].Used();
  SendMessageA(v.host, kZnCommandState, named ? 0 : 1, AnyCity() ? 0 : 1);
}

// The message number comes from the registered name, so the host must register the same string to
// recognise it. SendMessageA returns only after the host has handled it.
void Notify(const char* message) {
  if (V().host) SendMessageA(V().host, RegisterWindowMessageA(message), 0, 0);
}

// Saves a changed set; a failed save puts the old set back and says so.
bool SaveList(const ClockList& before) {
  ViewState& v = V();
  // The caller passes the copy it took before its change. After a failed write the host is told
  // nothing, since the set is again what it was.
  if (!WriteClockFile(ClockFilePath(), v.clocks)) {
    v.clocks = before;
    ClockMessage(v.view, RID_STRING(6084), MB_ICONHAND);
    return false;
  }
  if (v.view) InvalidateRect(v.view, nullptr, FALSE);
  Notify(kZnCitySetChanged);
  ReportState();
  return true;
}

// Here an empty region matches only an empty region, unlike in FindCityRecord.
int IndexOf(const std::string& city, const std::string& region) {
  const ClockList& clocks = V().clocks;
  for (std::size_t i = 0; i < clocks.size(); ++i)
    if (clocks[i].Used() && clocks[i].city == city && clocks[i].region == region) return static_cast<int>(i);
  return -1;
}

// Gives the lowest unused slot, or -1 when the set is full.
int FreeSlot() {
  const ClockList& clocks = V().clocks;
  for (std::size_t i = 0; i < clocks.size(); ++i)
    if (!clocks[i].Used()) return static_cast<int>(i);
  return -1;
}

// The line break in the key keeps name and region apart, so that "ab" with "c" and "a" with "bc"
// stay different. A city not in the database is remembered as an empty entry and not searched for
// again. The reference stays valid while other entries are added, but not after the map is
// cleared.
std::optional<ZoneClock>& ZoneClockOf(const std::string& city, const std::string& region) {
  auto [it, added] = ZoneClocks().try_emplace(city + '\n' + region);
  if (added)
    if (const CityRecord* r = FindCityRecord(city, region)) it->second = ZoneClock(RuleOfCity(r->data()));
  return it->second;
}

std::int64_t WallSeconds(ZoneClock& clock, TimeValue now) {
  bool summer = false;
  return clock.UtcToLocal(now, &summer);
}

// Gives the wall time against which offsets are measured. A home clock whose city has no record is
// passed over, and with no usable home clock ZnZoneTimeToFields supplies the time.
std::int64_t HomeWallSeconds(TimeValue now) {
  for (const Clock& c : V().clocks)
    if (c.Used() && c.home)
      if (std::optional<ZoneClock>& z = ZoneClockOf(c.city, c.region)) return WallSeconds(*z, now);
  return SecondsOfFields(*ZnZoneTimeToFields(0, now));
}

// Cells are numbered row by row. In a client area of 401 by 300, a cell is 200 by 75, and index 5
// is column 1, row 2, so it spans 200 to 400 across and 150 to 225 down. The odd pixel that
// integer division drops stays background at the right edge.
RECT CellRect(const RECT& client, int index) {
  const int w = (client.right - client.left) / kColumns, h = (client.bottom - client.top) / kRows;
  const int col = index % kColumns, row = index / kColumns;
  return RECT{client.left + col * w, client.top + row * h, client.left + (col + 1) * w, client.top + (row + 1) * h};
}

void DrawText(HDC dc, HFONT font, const std::string& text, int x, int y, COLORREF colour) {
  HGDIOBJ old = SelectObject(dc, font);
  SetTextColor(dc, colour);
  TextOutA(dc, x, y, text.c_str(), static_cast<int>(text.size()));
  // The old font goes back so that the font is not left selected in the device context.
  SelectObject(dc, old);
}

// The fields go back unchanged to where ReadClock took them from, so year, month and weekday keep
// the counting of TimeFields.
std::string TimeText(const ClockReading& r, UINT style) {
  TimeFields f{};
  f.tm_year = r.year;
  f.tm_mon = r.month;
  f.tm_mday = r.day;
  f.tm_hour = r.hour;
  f.tm_min = r.minute;
  f.tm_sec = r.second;
  f.tm_wday = r.weekday;
  char buffer[INTL_DATE_TEXT_MAX] = {};
  IntlFormatDateFields(buffer, &f, style);
  return buffer;
}

void PaintCell(HDC dc, const RECT& cell, const ClockReading& r, bool selected) {
  RECT box{cell.left + 4, cell.top + 4, cell.right - 4, cell.bottom - 4};
  HBRUSH fill = CreateSolidBrush(selected ? RGB(255, 244, 200) : RGB(255, 255, 255));
  FillRect(dc, &box, fill);
  DeleteObject(fill);
  HPEN pen = CreatePen(PS_SOLID, 1, selected ? RGB(128, 96, 0) : RGB(160, 160, 160));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  // With the hollow brush Rectangle draws only the outline and leaves the fill beneath it visible.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, box.left, box.top, box.right, box.bottom);
  // Day or night: a sun or a dark disc.
  HBRUSH disc = CreateSolidBrush(r.daytime ? RGB(255, 200, 0) : RGB(30, 40, 110));
  SelectObject(dc, disc);
  Ellipse(dc, box.right - 26, box.top + 8, box.right - 8, box.top + 26);
  // The disc must be out of the device context before it is deleted, and likewise the pen.
  // oldBrush still holds the brush from before the hollow one, so one call restores it.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(disc);
  DeleteObject(pen);
  // Without this each text would paint a box of the background colour over the fill.
  SetBkMode(dc, TRANSPARENT);
  ViewState& v = V();
  const int x = box.left + 8;
  std::string title = r.name;
  if (r.home) title += " (" + LoadClockText(RID_STRING(6076)) + ")";
  DrawText(dc, v.nameFont, title, x, box.top + 6, RGB(0, 0, 0));
  DrawText(dc, v.textFont, r.region, x, box.top + 24, RGB(90, 90, 90));
  // A city without zone rules shows only its name and region.
  if (!r.known) return;
  DrawText(dc, v.timeFont, TimeText(r, INTL_STYLE_TIME), x, box.top + 40, RGB(0, 0, 96));
  DrawText(dc, v.textFont, TimeText(r, INTL_STYLE_LONG_DATE), x, box.top + 72, RGB(0, 0, 0));
  std::string status = LoadClockText(r.daytime ? RID_STRING(6077) : RID_STRING(6078));
  // The home clock gets no offset, as it is the one the others are measured against.
  if (!r.home) status += "   " + OffsetText(r);
  DrawText(dc, v.textFont, status, x, box.top + 90, RGB(90, 90, 90));
}

void PaintView(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  HBRUSH back = CreateSolidBrush(RGB(236, 236, 228));
  FillRect(dc, &client, back);
  DeleteObject(back);
  // One moment is read for the whole picture, so that the cells cannot differ by a second.
  const TimeValue now = CurrentTimeValue(nullptr);
  const ClockList& clocks = V().clocks;
  for (std::size_t i = 0; i < clocks.size(); ++i)
    if (clocks[i].Used())
      PaintCell(dc, CellRect(client, static_cast<int>(i)), ReadClock(clocks[i], now), V().selected == static_cast<int>(i));
  EndPaint(window, &ps);
}

LRESULT CALLBACK ClockViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      PaintView(window);
      return 0;
    // Claims the background as erased. PaintView fills the whole client area itself, and erasing
    // first would make each tick flicker.
    case WM_ERASEBKGND:
      return 1;
    case WM_TIMER:
      InvalidateRect(window, nullptr, FALSE);
      // Paints at once instead of waiting until the message queue is empty.
      UpdateWindow(window);
      return 0;
    case WM_SIZE:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_LBUTTONDOWN: {
      RECT client;
      GetClientRect(window, &client);
      // The casts to short keep the sign of the coordinates: 0xFFFF is -1, not 65535.
      const POINT p{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      int hit = -1;
      for (int i = 0; i < kColumns * kRows; ++i) {
        const RECT cell = CellRect(client, i);
        if (PtInRect(&cell, p) && V().clocks[static_cast<std::size_t>(i)].Used()) hit = i;
      }
      // A click on an empty cell or outside the grid leaves hit at -1 and so clears the selection.
      SelectClock(hit);
      SetFocus(window);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
      // The first click of the pair has already selected the clock under the pointer, so the
      // command acts on that one.
      if (V().selected >= 0) ZnCommand6054();
      return 0;
    case kZnReloadClocks:
      LoadList();
      // The selection is kept by slot number, so after a reload it may stand on another city; it
      // is dropped only when the slot is now empty.
      if (V().selected >= 0 && !V().clocks[static_cast<std::size_t>(V().selected)].Used()) V().selected = -1;
      InvalidateRect(window, nullptr, FALSE);
      ReportState();
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// ZnSelectHomeCity(null): the user's choice of home city, made the time library's local city and
// marked in the set (added when not shown: in a free slot, else in place of the old home clock).
int ChooseHomeCity() {
  ViewState& v = V();
  EnsureLoaded();
  const CityRecord* chosen = ChooseCity(v.view, RID_STRING(6071));
  if (!chosen) return 0;
  const std::string city = CityName(chosen->data()), region = CityRegion(chosen->data());
  const std::string both = city + ", " + region;
  const bool changed = ZnSelectHomeCity(both.c_str()) != 0;
  const ClockList before = v.clocks;
  int index = IndexOf(city, region);
  if (index < 0) {
    index = FreeSlot();
    if (index < 0)
      for (std::size_t i = 0; i < v.clocks.size(); ++i)
        if (v.clocks[i].home) index = static_cast<int>(i);
    // Reached when the set is full and has no home clock: the first slot is given up.
    if (index < 0) index = 0;
    v.clocks[static_cast<std::size_t>(index)] = Clock{city, region, "", false, false, 0};
  }
  // Clearing every mark before setting one keeps a single home clock in the set.
  for (Clock& c : v.clocks) c.home = false;
  v.clocks[static_cast<std::size_t>(index)].home = true;
  v.clocks[static_cast<std::size_t>(index)].extra = 0;
  bool saved = true;
  // The encoded forms are compared so that choosing the present home city again neither writes the
  // file nor reports a change.
  if (EncodeClockFile(before) != EncodeClockFile(v.clocks)) saved = SaveList(before);
  if (saved && changed) Notify(kZnLocalCityChanged);
  // The result tells whether the local city changed; if only the set was altered, it is 0.
  return saved && changed ? 1 : 0;
}

}  // namespace

// The local city as the first clock: the time library's local city, else the first city of the
// system's zone.
Clock LocalCityClock() {
  Clock clock;
  BYTE record[kCityRecordSize] = {};
  if (ZnGetLocalCity(record)) {
    clock.city = CityName(record);
    clock.region = CityRegion(record);
  } else {
    // Without a stored local city, the first undeleted city with the system zone's name is taken.
    // An empty zone name matches nothing, so that cities without a zone are not picked by
    // accident.
    const std::string zone = ReadSystemZone().name;
    for (const CityRecord& c : AllCities())
      if (!CityDeleted(c.data()) && !zone.empty() && CityZoneName(c.data()) == zone) {
        clock.city = CityName(c.data());
        clock.region = CityRegion(c.data());
        break;
      }
  }
  // Only a clock that found a city is marked as home; otherwise the caller gets an unused one.
  clock.home = clock.Used();
  return clock;
}

// For an unused clock or a city without a record, only name, region and the home mark are filled
// in and known is not set, so callers must check it before using the time.
ClockReading ReadClock(const Clock& clock, TimeValue now) {
  ClockReading r;
  r.name = clock.ShownName();
  r.region = clock.region;
  r.home = clock.home;
  if (!clock.Used()) return r;
  std::optional<ZoneClock>& zone = ZoneClockOf(clock.city, clock.region);
  if (!zone) return r;
  r.known = true;
  const std::int64_t wall = WallSeconds(*zone, now);
  TimeFields f{};
  BreakDownSeconds(wall, f);
  r.hour = f.tm_hour;
  r.minute = f.tm_min;
  r.second = f.tm_sec;
  r.year = f.tm_year;
  r.month = f.tm_mon;
  r.day = f.tm_mday;
  r.weekday = f.tm_wday;
  // Day lasts from 6:00 to 17:59 by the city's wall clock, whatever the season.
  r.daytime = f.tm_hour >= 6 && f.tm_hour < 18;
  // Both values are whole wall times including the date, so the difference also holds across
  // midnight. With the city at 12:00 and home at 17:00 it is -18000 seconds, which gives -300
  // minutes.
  r.offsetMinutes = static_cast<int>((wall - HomeWallSeconds(now)) / 60);
  return r;
}

const ClockList& ShownClocks() {
  EnsureLoaded();
  return V().clocks;
}

int SelectedClock() { return V().selected; }

// An index out of range or of an empty slot becomes -1, so callers may pass any number. The host
// is told each time, even when the selection stays the same.
void SelectClock(int index) {
  ViewState& v = V();
  v.selected = index >= 0 && index < static_cast<int>(kClockCount) && v.clocks[static_cast<std::size_t>(index)].Used() ? index : -1;
  if (v.view) InvalidateRect(v.view, nullptr, FALSE);
  ReportState();
}

// The sign is written separately because -30 / 60 is 0 and would lose it. -210 gives "-3:30", -30
// gives "-0:30" and 0 gives "+0:00".
std::string OffsetText(const ClockReading& r) {
  if (r.home || !r.known) return {};
  const int m = std::abs(r.offsetMinutes);
  char text[16];
  std::snprintf(text, sizeof text, "%c%d:%02d", r.offsetMinutes < 0 ? '-' : '+', m / 60, m % 60);
  return text;
}

// The readings of the set as lines of a box: name, time and the offset to the home city.
std::string ClockLines(TimeValue now) {
  std::string lines;
  for (const Clock& c : ShownClocks()) {
    if (!c.Used()) continue;
    const ClockReading r = ReadClock(c, now);
    lines += r.name + ", " + r.region + ":  ";
    if (r.known) lines += TimeText(r, INTL_STYLE_TIME_HM) + "  " + (r.home ? LoadClockText(RID_STRING(6076)) : OffsetText(r));
    lines += "\n";
  }
  return lines;
}

std::string ReadingLine(const ClockReading& r) {
  return r.name + ", " + r.region + "\n" + TimeText(r, INTL_STYLE_LONG_DATE) + "  " + TimeText(r, INTL_STYLE_TIME_HM);
}

}  // namespace zn

using namespace zn;

HWND ZnCreateClockView(HWND host) {
  ViewState& v = V();
  // There is one view at a time, because all state is shared; a second call gets null until
  // ZnShutdown has run.
  if (!host || v.view) return nullptr;
  HINSTANCE instance = nullptr;
  WNDCLASSA existing{};
  // The class outlives the view, and registering the same name again would fail.
  if (!GetClassInfoA(instance, kViewClass, &existing)) {
    WNDCLASSA wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = ClockViewProc;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = kViewClass;
    if (!RegisterClassA(&wc)) return nullptr;
  }
  v.host = host;
  // The window starts with no size, and the host has to place it before anything is seen.
  v.view = CreateWindowExA(0, kViewClass, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, 0, 0, host, nullptr, instance, nullptr);
  if (!v.view) {
    v.host = nullptr;
    return nullptr;
  }
  // A negative height asks for that character height in pixels, without the extra leading a
  // positive one would include.
  v.nameFont = CreateFontA(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans Serif");
  v.timeFont = CreateFontA(-26, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans Serif");
  v.textFont = CreateFontA(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Sans Serif");
  v.selected = -1;
  // Reads the file even if a command has already loaded the set.
  LoadList();
  SetHomeCityChooser(ChooseHomeCity);
  ReportState();
  return v.view;
}

// Deletes the fonts and resets the state, so that a later view or command reads the file anew. The
// window itself is not destroyed here.
void ZnShutdown() {
  ViewState& v = V();
  ZoneClocks().clear();
  // The time library must not keep calling ChooseHomeCity once the view's state is gone.
  SetHomeCityChooser(nullptr);
  for (HFONT* font : {&v.nameFont, &v.timeFont, &v.textFont}) {
    if (*font) DeleteObject(*font);
    *font = nullptr;
  }
  v = ViewState{};
}

int ZnCommand6050() {
  ViewState& v = V();
  EnsureLoaded();
  // Checked before the chooser opens, so that nobody picks a city for which there is no room.
  if (FreeSlot() < 0) {
    ClockMessage(v.view, RID_STRING(6073), MB_ICONASTERISK);
    return 0;
  }
  const CityRecord* chosen = ChooseCity(v.view, RID_STRING(6070));
  if (!chosen) return 0;
  const std::string city = CityName(chosen->data()), region = CityRegion(chosen->data());
  // A city is shown only once: choosing it again selects its clock instead of adding another.
  if (const int shown = IndexOf(city, region); shown >= 0) {
    ClockMessage(v.view, RID_STRING(6075), MB_ICONASTERISK, city.c_str());
    SelectClock(shown);
    return 0;
  }
  const ClockList before = v.clocks;
  const int slot = FreeSlot();
  v.clocks[static_cast<std::size_t>(slot)] = Clock{city, region, "", false, false, 0};
  if (!SaveList(before)) return 0;
  SelectClock(slot);
  return 1;
}

int ZnCommand6052() {
  ViewState& v = V();
  EnsureLoaded();
  if (v.selected < 0) {
    MessageBeep(0);
    return 0;
  }
  // The home clock cannot be removed; another city has to be made home first.
  if (v.clocks[static_cast<std::size_t>(v.selected)].home) {
    ClockMessage(v.view, RID_STRING(6074), MB_ICONASTERISK);
    return 0;
  }
  const ClockList before = v.clocks;
  // The slot is emptied in place, so the other clocks keep their cells.
  v.clocks[static_cast<std::size_t>(v.selected)] = Clock{};
  if (!SaveList(before)) return 0;
  SelectClock(-1);
  return 1;
}

int ZnCommand6054() {
  ViewState& v = V();
  EnsureLoaded();
  if (v.selected < 0) {
    MessageBeep(0);
    return 0;
  }
  // Copied before the box opens because EditClockName writes straight into the set.
  const ClockList before = v.clocks;
  if (!EditClockName(v.view, v.clocks[static_cast<std::size_t>(v.selected)])) return 0;
  return SaveList(before) ? 1 : 0;
}

int ZnCommand6055() {
  ViewState& v = V();
  EnsureLoaded();
  const CityRecord* chosen = ChooseCity(v.view, RID_STRING(6072));
  if (!chosen) return 0;
  const std::string city = CityName(chosen->data()), region = CityRegion(chosen->data());
  if (const int shown = IndexOf(city, region); shown >= 0) SelectClock(shown);
  // Shows a city without adding it to the set. The temporary clock is not marked as home, so even
  // the home city gets an offset here, "+0:00".
  ClockReading r = ReadClock(Clock{city, region, "", false, false, 0}, CurrentTimeValue(nullptr));
  std::string text = ReadingLine(r);
  if (const std::string offset = OffsetText(r); !offset.empty()) text += "  (" + offset + ")";
  ClockTextBox(v.view, text, RID_STRING(6072));
  return 1;
}

// Shows the set's home clock, and the local city only if no clock is marked. With neither, a text
// from the resources takes the place of the reading.
int ZnCommand6056() {
  Clock home = LocalCityClock();
  for (const Clock& c : ShownClocks())
    if (c.Used() && c.home) home = c;
  ClockTextBox(V().view, home.Used() ? ReadingLine(ReadClock(home, CurrentTimeValue(nullptr))) : LoadClockText(RID_STRING(6085)), RID_STRING(6082));
  return 1;
}

// Gives the same reading as ZnCommand6056 under a different caption.
int ZnCommand721() {
  Clock home = LocalCityClock();
  for (const Clock& c : ShownClocks())
    if (c.Used() && c.home) home = c;
  ClockTextBox(V().view, home.Used() ? ReadingLine(ReadClock(home, CurrentTimeValue(nullptr))) : LoadClockText(RID_STRING(6085)), RID_STRING(6080));
  return 1;
}

// ClockLines loads the set through ShownClocks, so this also works without a view; an empty set
// gives an empty text.
int ZnCommand743() {
  ClockTextBox(V().view, ClockLines(CurrentTimeValue(nullptr)), RID_STRING(6081));
  return 1;
}

int ZnCommand6049() {
  ClockTextBox(V().view, ClockLines(CurrentTimeValue(nullptr)), RID_STRING(6079));
  return 1;
}
