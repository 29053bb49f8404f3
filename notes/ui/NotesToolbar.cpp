/*
 * Runs the notes book's toolbar and the format menus that open under its buttons. One static state
 * holds the toolbar window, the view toggles and the font lists. A menu only offers choices: the
 * command chosen comes back later, and its number is turned into a colour, or into an index in the
 * face or size list the menu was built from. Those lists must therefore stay as they were between
 * opening a menu and handling its command. Formatting goes to the editor that last had the focus,
 * by rich edit messages, while the customising notifications keep the user's button arrangement
 * saved.
 */
#include "notes/ui/NotesToolbar.h"

#include "notes/NotesStrings.h"
#include "notes/ui/JotterPage.h"
#include "notes/ui/NotePageFormatting.h"
#include "notes/ui/NotesPrintServices.h"
#include "notes/ui/NotesView.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/Modules.h"
#include "platform/sys/ResourceIds.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Controls.h"
#include "platform/win/FontEnum.h"
#include "platform/win/RichEdit.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>

namespace notes {

namespace {

// Image n is the button of command kCommands[n]; the first 17 are the default set.
constexpr UINT kCommands[kNotesToolbarButtons] = {4108, 4004, 4005, 4170, 4171, 4133, 4134, 4135, 4146, 4101, 4102, 4103,
                                                  4100, 4169, 917,  335,  4104, 4000, 4001, 4050, 4109, 4129, 4115, 150};
constexpr UINT kSettingSectionSetup = RID_STRING(1500);
constexpr UINT kSettingKeyToolbar = RID_STRING(2138);
constexpr UINT kStrToolbarValue = RID_STRING(50023);
constexpr UINT kStrToolbarSubKey = RID_STRING(50090);
constexpr UINT kStrMoreFonts = RID_STRING(2406);
// A colour command less kColourToString is the string id of its name: 4148 gives 2358 and 4162
// gives 2372. ColourOfItem takes that same id.
constexpr UINT kFirstColour = 4148, kLastColour = 4162, kColourToString = 1790;
// Face commands end where size commands begin. With at most kMaxMenuItems entries the last face is
// 4210 + 89 = 4299, so raising that limit alone would make faces read as sizes.
constexpr UINT kFirstFace = 4210, kFirstSize = 4300;
constexpr int kMaxMenuItems = 90;
// Must stay in ascending order: CollectSize searches a copy of it by halving.
constexpr int kStandardSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 36, 48, 72};

struct ToolbarState {
  HWND toolbar = nullptr;
  bool shown = true;
  bool fullPage = false;
  // Set by a change to the buttons that has not been saved yet; `adjusting` holds while the
  // customise dialog is open and puts the saving off until it ends.
  bool changed = false;
  bool adjusting = false;
  // A face's index here is also its command number less kFirstFace, so the order must not change
  // while a font menu can still be answered.
  std::vector<FontFace> faces;
  bool facesMade = false;
  // The sizes of the size menu opened last, by which FontOrSizeChosen reads the command.
  std::vector<int> sizes;
  HMENU fontMenu = nullptr;
  HMENU sizeMenu = nullptr;
};
ToolbarState& State() {
  static ToolbarState s;
  return s;
}

HINSTANCE Texts() {
  static HINSTANCE library = LoadLibraryA("uitext.dll");
  return library;
}

// `image` indexes both the picture strip and kCommands and is not checked here; callers keep it
// from 0 to 23.
TBBUTTON ButtonOf(int image) {
  TBBUTTON b{};
  b.iBitmap = image;
  b.idCommand = static_cast<int>(kCommands[image]);
  b.fsState = TBSTATE_ENABLED;
  b.fsStyle = TBSTYLE_BUTTON;
  return b;
}

// The result points into `subKey` and `value`, so both strings must outlive its use and stay
// unchanged until the message has been sent.
TBSAVEPARAMSA SaveParams(std::string& subKey, std::string& value) {
  subKey = NotesString(kStrToolbarSubKey);
  value = NotesString(kStrToolbarValue);
  return TBSAVEPARAMSA{HKEY_CURRENT_USER, subKey.c_str(), value.c_str()};
}

void SaveNotesToolbar() {
  if (!State().toolbar) return;
  std::string subKey, value;
  TBSAVEPARAMSA params = SaveParams(subKey, value);
  SendMessageA(State().toolbar, TB_SAVERESTORE, TRUE, reinterpret_cast<LPARAM>(&params));
}

void AddDefaults(HWND toolbar) {
  TBBUTTON buttons[kNotesToolbarDefaults];
  for (int i = 0; i < kNotesToolbarDefaults; ++i) buttons[i] = ButtonOf(i);
  SendMessageA(toolbar, TB_ADDBUTTONS, kNotesToolbarDefaults, reinterpret_cast<LPARAM>(buttons));
}

bool ToolbarSettingShown() {
  char text[48] = {};
  // Without a stored value the toolbar is shown; only the exact text "0" hides it.
  if (!IntlReadStringSetting(Texts(), kSettingSectionSetup, kSettingKeyToolbar, text, sizeof text)) return true;
  return std::string(text) != "0";
}

void RelayOutBook() {
  HWND book = TheNotes().bookWindow;
  if (!book) return;
  RECT rc{};
  GetClientRect(book, &rc);
  // The book gets its present size once more, which runs its WM_SIZE handling although nothing was
  // resized.
  SendMessageA(book, WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.right, rc.bottom));
  InvalidateRect(book, nullptr, TRUE);
}

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// accented letters have where char is signed. FaceBefore folds letters the same way; CollectFace
// finds duplicates only as long as the two agree.
bool SameFace(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}
bool FaceBefore(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

int CollectFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data) {
  auto& faces = *reinterpret_cast<std::vector<FontFace>*>(data);
  const std::string name = font->lfFaceName;
  // The search gives the first face not sorted before `name`, which is either the same name in
  // some case or the place to insert it. The list so stays sorted, and a face reported twice is
  // kept once, with the data of its first report. Returning 1 keeps the enumeration going.
  auto at = std::lower_bound(faces.begin(), faces.end(), name, [](const FontFace& f, const std::string& n) { return FaceBefore(f.name, n); });
  if (at != faces.end() && SameFace(at->name, name)) return 1;
  faces.insert(at, FontFace{name, type, font->lfCharSet, font->lfPitchAndFamily});
  return 1;
}

struct SizeCollection {
  std::vector<int> sizes;
  int dpi = 96;
};
int CollectSize(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data) {
  auto& c = *reinterpret_cast<SizeCollection*>(data);
  // The first raster or outline entry puts in the standard sizes. An outline entry then stops
  // there, as it scales to any size, while a raster entry goes on to add its own height. A device
  // font skips this step and lists only what it reports.
  if ((type & (RASTER_FONTTYPE | TRUETYPE_FONTTYPE)) && c.sizes.empty()) {
    c.sizes.assign(std::begin(kStandardSizes), std::end(kStandardSizes));
    if (type & TRUETYPE_FONTTYPE) return 1;
  }
  // Device units to points, with half the resolution added for rounding: at 96 dpi a height of 13
  // gives (48 + 936) / 96 = 10, and one of 20 gives 15, which goes in between 14 and 16.
  const int points = (c.dpi / 2 + std::abs(static_cast<int>(font->lfHeight)) * 72) / c.dpi;
  auto at = std::lower_bound(c.sizes.begin(), c.sizes.end(), points);
  if (at == c.sizes.end() || *at != points) c.sizes.insert(at, points);
  return 1;
}

// The face and rounded size of the selection of `editor`.
int SelectionFace(HWND editor, std::string& face) {
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_FACE | CFM_SIZE;
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  face = cf.szFaceName;
  // Rich edit heights are in twips, 20 to the point; adding 10 rounds, so 210 twips (10.5 points)
  // give 11.
  return (std::abs(static_cast<int>(cf.yHeight)) + 10) / 20;
}

HWND NoteEditorForMenus() {
  NotesView& v = TheNotes();
  // The remembered editor may have been destroyed since, hence the IsWindow test; the page's body
  // then takes its place, and that can be null.
  if (v.lastFocusedEditor && IsWindow(v.lastFocusedEditor)) return v.lastFocusedEditor;
  return v.page.body;
}

// The menu below toolbar button `command` (or at the page's corner without a toolbar).
void TrackBelowButton(HMENU menu, UINT command, HWND owner) {
  POINT at{0, 0};
  HWND toolbar = State().toolbar;
  // The index is -1 when the user has taken the button off the toolbar; the menu then opens at the
  // owner's corner, as it does without a toolbar.
  const LRESULT index = toolbar ? SendMessageA(toolbar, TB_COMMANDTOINDEX, command, 0) : -1;
  RECT r{};
  if (index >= 0 && SendMessageA(toolbar, TB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r))) {
    at = {r.left, r.bottom};
    ClientToScreen(toolbar, &at);
  } else if (owner) {
    ClientToScreen(owner, &at);
  }
  // Without TPM_RETURNCMD the choice reaches `owner` as a WM_COMMAND message and is not known
  // here.
  TrackPopupMenu(menu, TPM_LEFTBUTTON, at.x, at.y, 0, owner, nullptr);
}

int ColourMenu() {
  HMENU menu = CreatePopupMenu();
  // The item data carries the string id, from which DrawNotesMenuItem gets both the name and the
  // colour of the swatch.
  for (UINT c = kFirstColour; c <= kLastColour; ++c)
    AppendMenuA(menu, MF_OWNERDRAW, c, reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(c - kColourToString)));
  TrackBelowButton(menu, 4146, TheNotes().pageWindow);
  DestroyMenu(menu);
  return 1;
}

int AlignmentMenu() {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, MF_STRING, 4137, "&Left");
  AppendMenuA(menu, MF_STRING, 4138, "&Centre");
  AppendMenuA(menu, MF_STRING, 4139, "&Right");
  PARAFORMAT pf{};
  pf.cbSize = sizeof pf;
  pf.dwMask = PFM_ALIGNMENT;
  SendMessageA(TheNotes().page.body, EM_GETPARAFORMAT, 0, reinterpret_cast<LPARAM>(&pf));
  // Any alignment other than centre or right, the zero of an unanswered query included, checks
  // Left. The paragraph asked is the body's, whichever editor had the focus.
  const UINT checked = pf.wAlignment == PFA_CENTER ? 4138 : pf.wAlignment == PFA_RIGHT ? 4139 : 4137;
  CheckMenuItem(menu, checked, MF_BYCOMMAND | MF_CHECKED);
  TrackBelowButton(menu, 4169, TheNotes().pageWindow);
  DestroyMenu(menu);
  return 1;
}

int FontMenu() {
  if (!EnsureFontLists()) {
    MessageBeep(0);
    return 0;
  }
  ToolbarState& s = State();
  // Kept after tracking and destroyed at the next opening. The columns hang below one another as
  // submenus, so destroying the first one frees them all.
  if (s.fontMenu) DestroyMenu(s.fontMenu);
  s.fontMenu = CreatePopupMenu();
  // 18 is the item height that MeasureNotesMenuItem gives for faces, and the 1 taken off leaves
  // room for the entry leading to the next column. A height of 768 gives 41 per column, so 90
  // faces fill columns of 41, 41 and 8.
  const int perColumn = std::max(4, GetSystemMetrics(SM_CYFULLSCREEN) / 18 - 1);
  HMENU column = s.fontMenu;
  const int count = std::min<int>(kMaxMenuItems, static_cast<int>(s.faces.size()));
  const std::string more = NotesString(kStrMoreFonts);
  for (int n = 0; n < count; ++n) {
    if (n > 0 && n % perColumn == 0) {
      HMENU next = CreatePopupMenu();
      AppendMenuA(column, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(next), more.c_str());
      column = next;
    }
    AppendMenuA(column, MF_OWNERDRAW, kFirstFace + static_cast<UINT>(n),
                reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(n)));
  }
  TrackBelowButton(s.fontMenu, 4170, TheNotes().pageWindow);
  return 1;
}

int SizeMenu() {
  ToolbarState& s = State();
  std::string face;
  const int points = SelectionFace(NoteEditorForMenus(), face);
  if (!EnsureFontLists()) {
    MessageBeep(0);
    return 0;
  }
  // Stored in the state before the menu is built, since item n stands for s.sizes[n] when its
  // command arrives. A face that reports no sizes gets the standard ones.
  s.sizes = EnumFaceSizes(face);
  if (s.sizes.empty()) s.sizes.assign(std::begin(kStandardSizes), std::end(kStandardSizes));
  if (s.sizeMenu) DestroyMenu(s.sizeMenu);
  s.sizeMenu = CreatePopupMenu();
  const int check = SizeMenuCheck(s.sizes, points);
  const int count = std::min<int>(kMaxMenuItems, static_cast<int>(s.sizes.size()));
  for (int n = 0; n < count; ++n) {
    const std::string text = std::to_string(s.sizes[static_cast<std::size_t>(n)]);
    AppendMenuA(s.sizeMenu, MF_STRING | (n == check ? MF_CHECKED : 0), kFirstSize + static_cast<UINT>(n), text.c_str());
  }
  TrackBelowButton(s.sizeMenu, 4171, TheNotes().pageWindow);
  return 1;
}

void SetButtonCheck(UINT command, int on) {
  HWND toolbar = State().toolbar;
  // A negative `on` leaves the button as it is.
  if (!toolbar || on < 0) return;
  // The undetermined look is cleared first, so that the button shows plainly checked or unchecked.
  SendMessageA(toolbar, TB_INDETERMINATE, command, MAKELONG(FALSE, 0));
  SendMessageA(toolbar, TB_CHECKBUTTON, command, MAKELONG(on ? TRUE : FALSE, 0));
}

HFONT MenuTextFont() { return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

}  // namespace

HWND CreateNotesToolbar(HWND book) {
  ToolbarState& s = State();
  // The toolbar starts with the default buttons, and the saved arrangement is asked for only once
  // the window exists. It is created without WS_VISIBLE, so a user who has hidden it never sees it
  // flash up.
  TBBUTTON buttons[kNotesToolbarDefaults];
  for (int i = 0; i < kNotesToolbarDefaults; ++i) buttons[i] = ButtonOf(i);
  const DWORD style = WS_CHILD | TBSTYLE_CUSTOMERASE | TBSTYLE_FLAT | TBSTYLE_ALTDRAG | TBSTYLE_TOOLTIPS | CCS_NODIVIDER |
                      CCS_ADJUSTABLE | CCS_NOPARENTALIGN | CCS_NORESIZE;
  s.toolbar = CreateToolbarEx(book, style, kNotesToolbarId, kNotesToolbarButtons, Texts(), RID_BITMAP(429), buttons,
                              kNotesToolbarDefaults, 0, 0, 18, 17, sizeof(TBBUTTON));
  if (!s.toolbar) return nullptr;
  std::string subKey, value;
  TBSAVEPARAMSA params = SaveParams(subKey, value);
  SendMessageA(s.toolbar, TB_SAVERESTORE, FALSE, reinterpret_cast<LPARAM>(&params));
  s.shown = ToolbarSettingShown();
  if (s.shown) ShowWindow(s.toolbar, SW_SHOW);
  // The state outlives a book, so a new one must be taken out of the full-page view of the last.
  s.fullPage = false;
  return s.toolbar;
}

HWND NotesToolbar() {
  // Only while it is the toolbar of the notes book that runs (a handle can be reused).
  HWND t = State().toolbar;
  return t && IsWindow(t) && TheNotes().bookWindow && GetParent(t) == TheNotes().bookWindow ? t : nullptr;
}

UINT NotesToolbarCommand(int image) { return image >= 0 && image < kNotesToolbarButtons ? kCommands[image] : 0; }

LRESULT NotesToolbarNotify(LPARAM lParam) {
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  ToolbarState& s = State();
  if (!header || !s.toolbar) return 0;
  switch (header->code) {
    case TBN_TOOLBARCHANGE:
      s.changed = true;
      // A button dragged outside the customise dialog is saved at once; within the dialog, changes
      // wait for TBN_ENDADJUST and are written together.
      if (!s.adjusting) {
        SaveNotesToolbar();
        s.changed = false;
      }
      return 0;
    case TBN_QUERYINSERT:
    case TBN_QUERYDELETE:
      // A nonzero answer allows it: buttons may be inserted and removed at any place.
      return 1;
    case TBN_RESET:
      // The reset counts as a change, so the end of the dialog saves the default set. Deleting
      // always at index 0 empties the bar whatever its length.
      s.changed = true;
      while (SendMessageA(s.toolbar, TB_BUTTONCOUNT, 0, 0) > 0) SendMessageA(s.toolbar, TB_DELETEBUTTON, 0, 0);
      AddDefaults(s.toolbar);
      return 0;
    case TBN_ENDADJUST:
    case TBN_ENDDRAG:
      if (s.changed) SaveNotesToolbar();
      s.changed = s.adjusting = false;
      return 0;
    case TBN_BEGINADJUST:
      s.adjusting = true;
      return 0;
    case TBN_CUSTHELP:
      if (TheNotes().ask.showHelp) TheNotes().ask.showHelp(703);
      return 0;
    case TBN_GETBUTTONINFOA: {
      auto* info = reinterpret_cast<NMTOOLBARA*>(lParam);
      // The customise dialog asks for items 0, 1, 2 and so on until it gets 0, so the refusal of
      // item 24 is what ends its list.
      if (info->iItem < 0 || info->iItem >= kNotesToolbarButtons) return 0;
      info->tbButton = ButtonOf(info->iItem);
      if (info->pszText && info->cchText > 0) {
        const std::string text = NotesString(HelpStringOfCommand(kCommands[info->iItem], 303, s.fullPage));
        // Room is kept for the terminator: with a cchText of 10, at most 9 characters are copied.
        const std::size_t n = std::min(text.size(), static_cast<std::size_t>(info->cchText - 1));
        text.copy(info->pszText, n);
        info->pszText[n] = '\0';
        info->cchText = static_cast<int>(n);
      }
      return 1;
    }
    case TTN_NEEDTEXTA:
      FillToolTipText(lParam, 303, s.fullPage);
      return 0;
    default:
      return 0;
  }
}

bool IsNotesToolbarShown() { return NotesToolbar() && State().shown; }

void ShowNotesToolbar(bool shown) {
  ToolbarState& s = State();
  // The new state is in place before RelayOutBook, so whatever handles the WM_SIZE already sees
  // it. The choice is stored even when there is no toolbar window.
  s.shown = shown;
  if (NotesToolbar()) ShowWindow(s.toolbar, shown ? SW_SHOW : SW_HIDE);
  IntlWriteStringSetting(Texts(), kSettingSectionSetup, kSettingKeyToolbar, shown ? "1" : "0");
  RelayOutBook();
}

bool IsNotesFullPage() { return State().fullPage; }

void SetNotesFullPage(bool on) {
  State().fullPage = on;
  RelayOutBook();
  if (on && TheNotes().page.body) InvalidateRect(TheNotes().page.body, nullptr, TRUE);
}

UINT HelpStringOfCommand(UINT command, int view, bool fullPage) {
  static const std::map<UINT, UINT> table = {
      {100, 2467},  {101, 2383},  {102, 2384},  {104, 21104}, {105, 2474},  {107, 2497},  {108, 2498},  {109, 2469},
      {120, 2459},  {150, 2385},  {152, 2473},  {200, 2390},  {4100, 2390}, {201, 2387},  {4101, 2387}, {202, 2388},
      {4102, 2388}, {204, 2389},  {4103, 2389}, {210, 2465},  {328, 2410},  {402, 2460},  {403, 2397},  {404, 2461},
      {405, 2462},  {406, 2466},  {408, 2472},  {412, 2391},  {415, 2468},  {501, 2156},  {502, 2464},  {505, 2463},
      {704, 2485},  {917, 2411},  {919, 2411},  {918, 2398},  {4000, 2377}, {4001, 2378}, {4003, 2499}, {4004, 25004},
      {4050, 2445}, {4051, 2447}, {4052, 2448}, {4104, 2392}, {4108, 2399}, {4109, 2446}, {4113, 2456}, {4114, 2454},
      {4115, 2455}, {4117, 2458}, {4121, 2449}, {4126, 2452}, {4127, 2453}, {4129, 2450}, {4133, 2373}, {4134, 2374},
      {4135, 2375}, {4140, 2380}, {4146, 2376}, {4169, 2402}, {4170, 2400}, {4171, 2401}, {6020, 2494}, {6027, 2495},
      {7001, 2490}, {7002, 2491}, {7003, 2492}, {7004, 2493}};
  // The tips of these commands depend on the view, so they are settled before the table. For 335
  // full page comes first: it gives 2394 in any view, otherwise 2408 in view 302 and 2487
  // elsewhere.
  if (command == 110 || command == 4005) return view == 302 ? 2386 : 2488;
  if (command == 335) return fullPage ? 2394 : view == 302 ? 2408 : 2487;
  const auto it = table.find(command);
  return it == table.end() ? 2381 : it->second;
}

void FillToolTipText(LPARAM tooltip, int view, bool fullPage) {
  auto* tip = reinterpret_cast<TOOLTIPTEXTA*>(tooltip);
  if (!tip) return;
  // Static because the tooltip reads the text through lpszText after this function has returned.
  // Longer texts are cut to 241 characters.
  static char buffer[242];
  const std::string text = NotesString(HelpStringOfCommand(static_cast<UINT>(tip->hdr.idFrom), view, fullPage));
  const std::size_t n = std::min(text.size(), sizeof buffer - 1);
  text.copy(buffer, n);
  buffer[n] = '\0';
  tip->lpszText = buffer;
}

void UpdateStyleButtons(HWND editor) {
  if (!State().toolbar || !editor) return;
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_FACE | CFM_SIZE;
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  SetButtonCheck(4133, (cf.dwEffects & CFE_BOLD) != 0);
  SetButtonCheck(4134, (cf.dwEffects & CFE_ITALIC) != 0);
  SetButtonCheck(4135, (cf.dwEffects & CFE_UNDERLINE) != 0);
}

void SetAlignmentButtons(UINT checked) {
  for (UINT c : {4137u, 4138u, 4139u}) SetButtonCheck(c, c == checked);
}

void EnableBulletButton(bool enabled) {
  if (HWND t = NotesToolbar()) SendMessageA(t, TB_ENABLEBUTTON, 4140, MAKELONG(enabled ? TRUE : FALSE, 0));
}

COLORREF ColourOfItem(UINT stringId) {
  static const COLORREF colours[] = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
                                     RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(128, 128, 128),
                                     RGB(192, 192, 192), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
                                     RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255)};
  // The test also guards the array: 2358 is index 0, black, and 2367 is index 9, red. Adding a
  // colour means changing this range, the table and kLastColour together.
  if (stringId < 2358 || stringId > 2372) return stringId;
  return colours[stringId - 2358];
}

int FormatMenuCommand(UINT command) {
  switch (command) {
    case 4146: return ColourMenu();
    case 4169: return AlignmentMenu();
    case 4170: return FontMenu();
    case 4171: return SizeMenu();
    default: return 0;
  }
}

int SetColourCommand(UINT command) {
  HWND editor = NoteEditorForMenus();
  if (command < kFirstColour || command > kLastColour || !editor) return 0;
  CHARFORMATA cf{};
  cf.cbSize = sizeof cf;
  cf.dwMask = CFM_COLOR;
  SendMessageA(editor, EM_GETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  // The query has overwritten the mask with the attributes it found. Set back to the colour alone,
  // it keeps face, size and style of the selection from being written over by one format.
  cf.dwMask = CFM_COLOR;
  cf.crTextColor = ColourOfItem(command - kColourToString);
  // While this flag is set the editor draws in the system text colour and ignores crTextColor.
  cf.dwEffects &= ~static_cast<DWORD>(CFE_AUTOCOLOR);
  SendMessageA(editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
  return 1;
}

int FontOrSizeChosen(UINT command) {
  ToolbarState& s = State();
  HWND editor = NoteEditorForMenus();
  if (!editor) return 0;
  if (command >= kFirstFace && command < kFirstSize) {
    const std::size_t n = command - kFirstFace;
    // Guards against a face command that arrives before the list has been made or lies beyond its
    // end.
    if (n >= s.faces.size()) return 0;
    const FontFace& f = s.faces[n];
    CHARFORMATA cf{};
    cf.cbSize = sizeof cf;
    // The character set goes with the face, or a symbol font could be shown with substituted
    // letters.
    cf.dwMask = CFM_FACE | CFM_CHARSET;
    std::snprintf(cf.szFaceName, LF_FACESIZE, "%s", f.name.c_str());
    cf.bCharSet = f.charset;
    cf.bPitchAndFamily = f.pitchAndFamily;
    SendMessageA(editor, EM_SETCHARFORMAT, SCF_SELECTION, reinterpret_cast<LPARAM>(&cf));
    return 1;
  }
  const std::size_t n = command - kFirstSize;
  // For commands below 4300 the unsigned subtraction wraps round to a huge n, so the range is
  // tested before n is used. Without an earlier size menu the list is empty and the result is 0.
  if (command < kFirstSize || n >= s.sizes.size()) return 0;
  SetSelectionSize(editor, s.sizes[n]);
  RepaintLineNumbers();
  return 1;
}

bool MeasureNotesMenuItem(LPARAM measure) {
  auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(measure);
  // False means that the item is not one of these, so the caller can handle the message otherwise.
  if (!m || m->CtlType != ODT_MENU) return false;
  if (m->itemID >= kFirstColour && m->itemID <= kLastColour) {
    m->itemWidth = 130;
    m->itemHeight = 20;
    return true;
  }
  if (m->itemID >= kFirstFace && m->itemID < kFirstSize) {
    m->itemWidth = 200;
    // FontMenu divides the screen height by this same 18 to break its columns; change both
    // together.
    m->itemHeight = 18;
    return true;
  }
  return false;
}

bool DrawNotesMenuItem(LPARAM draw) {
  const auto* d = reinterpret_cast<const DRAWITEMSTRUCT*>(draw);
  if (!d || d->CtlType != ODT_MENU) return false;
  const bool selected = (d->itemState & ODS_SELECTED) != 0;
  RECT r = d->rcItem;
  // Each item is painted whole in its normal colours, and a selected one is inverted afterwards.
  FillRect(d->hDC, &r, GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(d->hDC, TRANSPARENT);
  SetTextColor(d->hDC, GetSysColor(COLOR_MENUTEXT));
  if (d->itemID >= kFirstColour && d->itemID <= kLastColour) {
    const UINT stringId = static_cast<UINT>(d->itemData);
    HGDIOBJ old = SelectObject(d->hDC, MenuTextFont());
    RECT text{r.left + 58, r.top, r.right, r.bottom};
    const std::string name = NotesString(stringId);
    DrawTextA(d->hDC, name.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    SelectObject(d->hDC, old);
    if (selected) InvertRect(d->hDC, &r);
    // Painted after the inversion, so the swatch shows its true colour even on the selected item.
    RECT swatch{r.left + 3, r.top + 3, r.left + 53, r.bottom - 3};
    HBRUSH colour = CreateSolidBrush(ColourOfItem(stringId));
    FillRect(d->hDC, &swatch, colour);
    DeleteObject(colour);
    FrameRect(d->hDC, &swatch, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    return true;
  }
  if (d->itemID >= kFirstFace && d->itemID < kFirstSize) {
    const auto& faces = State().faces;
    if (faces.empty()) return true;
    // Holds the index within the list, which the test above has shown not to be empty.
    const std::size_t n = std::min<std::size_t>(d->itemID - kFirstFace, faces.size() - 1);
    const FontFace& f = faces[n];
    std::string current;
    SelectionFace(NoteEditorForMenus(), current);
    RECT mark{r.left + 2, r.top, r.left + 16, r.bottom};
    if (SameFace(current, f.name)) DrawTextA(d->hDC, "\xE2\x9C\x93", -1, &mark, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    RECT type{r.left + 18, r.top, r.left + 34, r.bottom};
    DrawTextA(d->hDC, (f.type & TRUETYPE_FONTTYPE) ? "T" : "D", -1, &type, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    LOGFONTA lf{};
    HDC screen = GetDC(nullptr);
    // Eight points in pixels, rounded: at 96 dpi (768 + 36) / 72 = 11. The minus sign asks for the
    // height of the characters without the internal leading.
    lf.lfHeight = -((8 * GetDeviceCaps(screen, LOGPIXELSY) + 36) / 72);
    ReleaseDC(nullptr, screen);
    std::snprintf(lf.lfFaceName, LF_FACESIZE, "%s", f.name.c_str());
    HFONT font = CreateFontIndirectA(&lf);
    // If the face's own font cannot be made, the name is drawn in the stock menu font, which is
    // not deleted afterwards.
    HGDIOBJ old = SelectObject(d->hDC, font ? static_cast<HGDIOBJ>(font) : static_cast<HGDIOBJ>(MenuTextFont()));
    RECT text{r.left + 36, r.top, r.right, r.bottom};
    DrawTextA(d->hDC, f.name.c_str(), -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX);
    // The old font goes back first, since a font must not be deleted while it is selected into a
    // device context.
    SelectObject(d->hDC, old);
    if (font) DeleteObject(font);
    if (selected) InvertRect(d->hDC, &r);
    return true;
  }
  return false;
}

bool EnsureFontLists() {
  ToolbarState& s = State();
  // The list is made once and then kept, even if another printer is chosen later.
  if (s.facesMade) return true;
  HDC printer = GetPrinterInfoDC();
  HDC dc = printer ? printer : GetDC(nullptr);
  EnumFontFamiliesA(dc, nullptr, CollectFace, reinterpret_cast<LPARAM>(&s.faces));
  // Only the screen's context is released here; the printer's is shared and belongs to the print
  // core.
  if (!printer) ReleaseDC(nullptr, dc);
  // An empty enumeration does not count as made, so the next call tries again.
  s.facesMade = !s.faces.empty();
  return s.facesMade;
}

const std::vector<FontFace>& FontFaces() { return State().faces; }

std::vector<int> EnumFaceSizes(const std::string& face) {
  SizeCollection c;
  HDC printer = GetPrinterInfoDC();
  HDC dc = printer ? printer : GetDC(nullptr);
  // Must come from the context that is enumerated, because font heights are in its units: at 600
  // dpi a height of 83 is 10 points. The lower bound of 1 keeps CollectSize from dividing by zero.
  c.dpi = std::max(1, GetDeviceCaps(dc, LOGPIXELSY));
  EnumFontsA(dc, face.c_str(), CollectSize, reinterpret_cast<LPARAM>(&c));
  if (!printer) ReleaseDC(nullptr, dc);
  return c.sizes;
}

// Needs ascending sizes, as the first match is taken for the nearest. With 12 and 14 listed, 13
// points check 14. The second pass matters only above the largest size: with 72 as the last, 73
// still checks it, and 80 gives -1.
int SizeMenuCheck(const std::vector<int>& sizes, int points) {
  for (int i = 0; i < static_cast<int>(sizes.size()); ++i)
    if (sizes[static_cast<std::size_t>(i)] >= points) return i;
  for (int i = 0; i < static_cast<int>(sizes.size()); ++i)
    if (sizes[static_cast<std::size_t>(i)] == points - 1) return i;
  return -1;
}

}  // namespace notes
