/*
 * Keeps the class descriptions and callbacks through which the calendar reaches its panes. Each
 * setter stores a function pointer, and the matching call passes its arguments straight to it or
 * gives a fixed answer while none is set. That answer depends on the call: -1 for the event
 * refresh, 1 for the drop check and the rows text, otherwise 0 or false. Pane kinds and done
 * queries are indexed by store kind minus 13001.
 */
#include "calendar/PaneHost.h"

#include <array>

namespace {

// A function-local static is built on first use, so a registration made during static
// initialisation of another file finds it ready.
std::array<PaneKind, 4>& Registered() {
  static std::array<PaneKind, 4> kinds{};
  return kinds;
}

// 13003 gives 2; a kind outside 13001 to 13004 gives -1, which has to be tested before indexing.
int Slot(int storeKind) { return storeKind >= 13001 && storeKind <= 13004 ? storeKind - 13001 : -1; }

}  // namespace

void RegisterPaneKind(const PaneKind& kind) {
  const int slot = Slot(kind.storeKind);
  if (slot >= 0) Registered()[static_cast<std::size_t>(slot)] = kind;
}

// Clears the pane kinds alone; callbacks and done queries stay set.
void ResetPaneKinds() { Registered() = {}; }

const PaneKind& PaneKindFor(int storeKind) {
  const int slot = Slot(storeKind);
  // An entry without a creator counts as not registered. The reference points into the table, so a
  // later registration changes what it shows.
  if (slot >= 0 && Registered()[static_cast<std::size_t>(slot)].create) return Registered()[static_cast<std::size_t>(slot)];
  return PlaceholderPaneKind(storeKind);
}

namespace {
ScheduleEventRefresh g_scheduleRefresh = nullptr;
}  // namespace

void SetScheduleEventRefresh(ScheduleEventRefresh refresh) { g_scheduleRefresh = refresh; }

int RefreshScheduleEventIfShown(std::uint32_t word0, std::uint32_t word1, int force) {
  return g_scheduleRefresh ? g_scheduleRefresh(word0, word1, force) : -1;
}

namespace {
ScheduleOpenQuestion g_openQuestion = nullptr;
}  // namespace

void SetScheduleOpenQuestion(ScheduleOpenQuestion question) { g_openQuestion = question; }

int AskScheduleOpenQuestion(HWND pane) { return g_openQuestion ? g_openQuestion(pane) : 0; }

namespace {
ScheduleBlockStepper g_scheduleStepper = nullptr;
}  // namespace

void SetScheduleBlockStepper(ScheduleBlockStepper stepper) { g_scheduleStepper = stepper; }

int StepScheduleEditorBlock(HWND pane, int backwards) { return g_scheduleStepper ? g_scheduleStepper(pane, backwards) : 0; }

namespace {
ScheduleEventAtPoint g_eventAtPoint = nullptr;
ScheduleDropCheck g_dropCheck = nullptr;
}  // namespace

void SetScheduleEventAtPoint(ScheduleEventAtPoint query) { g_eventAtPoint = query; }
int IsScheduleEventAtPoint(HWND pane, int x, int y) { return g_eventAtPoint ? g_eventAtPoint(pane, x, y) : 0; }
void SetScheduleDropCheck(ScheduleDropCheck check) { g_dropCheck = check; }
int CheckScheduleDrop(HWND pane, int row) { return g_dropCheck ? g_dropCheck(pane, row) : 1; }

namespace {
ScheduleRowsText g_rowsText = nullptr;
}  // namespace

void SetScheduleRowsText(ScheduleRowsText render) { g_rowsText = render; }
int RenderScheduleRowsText(std::string& out, const store::DayBlocks& day, int first, int count) {
  return g_rowsText ? g_rowsText(out, day, first, count) : 1;
}

namespace {
std::array<PaneRowDoneQuery, 4> g_doneQueries{};
}  // namespace

void SetPaneRowDoneQuery(int storeKind, PaneRowDoneQuery query) {
  const int slot = Slot(storeKind);
  if (slot >= 0) g_doneQueries[static_cast<std::size_t>(slot)] = query;
}

bool PaneRowIsDone(HWND pane) {
  // Child ids run parallel to store kinds: 0x32cc is 2 above 0x32ca, giving 13003 and slot 2.
  const int slot = pane ? Slot(GetDlgCtrlID(pane) - 0x32ca + 13001) : -1;
  const PaneRowDoneQuery query = slot >= 0 ? g_doneQueries[static_cast<std::size_t>(slot)] : nullptr;
  return query && query(pane) != 0;
}
