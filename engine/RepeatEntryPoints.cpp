/*
 * Applies one pattern of a RepeatStore to the slot engine's days, and looks after the exception
 * items of a pattern marked deleted. The pattern's state decides what happens: a stored one is
 * parsed into an event and added, a deleted one has its occurrence removed by series id. An index
 * outside the store changes nothing in any of the functions.
 */
#include "engine/RepeatEntryPoints.h"

#include <memory>
#include <new>

#include "engine/DayRecordCodec.h"
#include "engine/OneDayEventIO.h"
#include "engine/SlotEngine.h"
#include "engine/SlotEvent.h"

int PutRepeatOccurrence(RepeatStore& s, int index, TimeValue time) {
  if (index < 0 || index >= s.Count()) return 0;
  OneDayEventIO* io = SlotEngineObject();
  if (!io) return 0;
  try {
    if (s.entries[index].state == kPatternStored) {
      ByteReader in(s.entries[index].text);
      std::unique_ptr<SlotEvent> event;
      if (!ReadSingleOld(in, &event) || !event) return 0;
      event->GiveBodyForDay(time);
      event->SetSeriesValue(s.rules[index].seriesId);
      return io->AddEventToDays(std::move(event));
    }
    if (s.entries[index].state == kPatternDeleted) return io->RemoveSeriesOccurrence(s.rules[index].seriesId);
    return index;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

int FreeRepeatExceptions(RepeatStore& s, int index) {
  if (index >= 0 && index < s.Count() && s.entries[index].state == kPatternDeleted) {
    s.exceptions[index].clear();
    // The count and block in the rule describe the list just emptied, so they are reset with it.
    s.rules[index].exceptionCount = 0;
    s.rules[index].exceptionBlock = 0;
  }
  return 0;
}

int MergeRepeatExceptionDates(const RepeatStore& s, int index, std::vector<TimeValue>& dates) {
  if (index < 0 || index >= s.Count() || s.entries[index].state != kPatternDeleted) return 1;
  std::vector<TimeValue> merged;
  // Only items with deleted equal to 0 carry a new start to visit; moved starts M1 and M2 with
  // dates D1 give M1, M2, D1.
  for (const auto& e : s.exceptions[index])
    if (e.deleted == 0) merged.push_back(e.newStart);
  merged.insert(merged.end(), dates.begin(), dates.end());
  dates = std::move(merged);
  return 1;
}
