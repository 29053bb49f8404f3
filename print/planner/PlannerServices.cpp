// The planner and ring-binder entry points the rest of the program calls (PrintServices.h).
#include "print/PrintServices.h"
#include "frame/NeighbourServices.h"
#include "print/binder/BinderDialog.h"
#include "print/binder/BinderSettings.h"
#include "print/planner/DeskPlannerWriters.h"
#include "print/planner/PlannerPrintSettings.h"
#include "print/planner/PocketPlannerWriters.h"

namespace print {

// Command 2028: week spreads in the week view, month spreads in the month view.
int RunBinderPrint(HWND window) {
  // Any view code other than these two returns 0 before the binder code is reached. The flag
  // passed on is true for 0x3000 and false for 0x4000, so a new view code needs its own decision
  // here.
  const int mode = frame::GetCalendarViewCode();
  if (mode != 0x3000 && mode != 0x4000) return 0;
  return binder::RunBinderPrintIn(window, mode == 0x3000);
}

// The cast from void* checks nothing, so subRecord must point to a live PlannerPageRecord. Null
// gives 0 and converts no font; otherwise the record goes on by reference, with pageKind and phase
// unchanged.
int PlannerPrintDevice(void* subRecord, int pageKind, int phase) {
  if (!subRecord) return 0;
  return planner::ConvertPlannerFonts(*static_cast<PlannerPageRecord*>(subRecord), pageKind, phase);
}

// A null record prints nothing, and as the function returns void the caller gets no sign of it.
void PrintPocketPlannerPages(HDC output, HDC reference, void* subRecord) {
  if (subRecord) planner::WritePocketPlannerPanelPages(output, reference, *static_cast<PlannerPageRecord*>(subRecord));
}
void PrintPocketPlannerPagesAlt(HDC output, HDC reference, void* subRecord) {
  if (subRecord) planner::WritePocketPlannerFixedPages(output, reference, *static_cast<PlannerPageRecord*>(subRecord));
}
void PrintDeskPlannerPages(HDC output, HDC reference, void* subRecord) {
  if (subRecord) planner::WriteSixLayoutPlannerPages(output, reference, *static_cast<PlannerPageRecord*>(subRecord));
}
void PrintDeskPlannerPagesAlt(HDC output, HDC reference, void* subRecord) {
  if (subRecord) planner::WriteThreeLayoutPlannerPages(output, reference, *static_cast<PlannerPageRecord*>(subRecord));
}

// Ring-binder settings live in the program's settings; the calendar path is not needed.
void LoadRingBinderWeekSettings(void* record) {
  if (record) binder::LoadBinderWeekSettings(*static_cast<binder::BinderPrintSettings*>(record));
}
// The record is read through a const pointer here, while the load functions need a writable
// BinderPrintSettings behind their void pointer.
void SaveRingBinderWeekSettings(const char*, const void* record) {
  if (record) binder::SaveBinderWeekSettings(*static_cast<const binder::BinderPrintSettings*>(record));
}
void LoadRingBinderMonthSettings(void* record) {
  if (record) binder::LoadBinderMonthSettings(*static_cast<binder::BinderPrintSettings*>(record));
}
void SaveRingBinderMonthSettings(const char*, const void* record) {
  if (record) binder::SaveBinderMonthSettings(*static_cast<const binder::BinderPrintSettings*>(record));
}

}  // namespace print
