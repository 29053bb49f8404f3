#include "calendar/PaneHost.h"

#include <array>

namespace {

std::array<PaneKind, 4>& Registered() {
  static std::array<PaneKind, 4> kinds{};
  return kinds;
}

int Slot(int storeKind) { return storeKind >= 13001 && storeKind <= 13004 ? storeKind - 13001 : -1; }

}  // namespace

void RegisterPaneKind(const PaneKind& kind) {
  const int slot = Slot(kind.storeKind);
  if (slot >= 0) Registered()[static_cast<std::size_t>(slot)] = kind;
}

void ResetPaneKinds() { Registered() = {}; }

const PaneKind& PaneKindFor(int storeKind) {
  const int slot = Slot(storeKind);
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
