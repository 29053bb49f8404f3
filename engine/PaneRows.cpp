// Rows dragged or copied from another list pane become schedule events.
#include <memory>
#include <new>
#include <vector>

#include "engine/EngineTrace.h"
#include "engine/OneDayEventIO.h"
#include "engine/PaneDropRecord.h"
#include "engine/SlotEngine.h"
#include "store/DayRecord.h"
#include "store/RecordFields.h"
#include "store/StoreFile.h"
#include "store/StoreKinds.h"
#include "store/StoreUndo.h"

using namespace engine;

namespace {

// The slot field of a row over one or two day records (a to-do list runs on into the next).
std::string_view FieldOfRow(const DayTextBlocks& first, const DayTextBlocks* second, int row) {
  // A day has 96 rows in blocks of twelve tab-ended fields, so row 30 is block 2, field 6. With a
  // second record, row 100 is that record's row 4; without one it lies outside the day and gives
  // an empty view. The result points into the caller's blocks and keeps its closing tab.
  const DayTextBlocks* blocks = &first;
  if (row >= 96 && second) {
    blocks = second;
    row -= 96;
  }
  if (row < 0 || row > 95) return {};
  std::string_view block = (*blocks)[static_cast<std::size_t>(row / 12)];
  block = store::SkipFields(block, row % 12, '\t');
  const std::size_t end = block.find('\t');
  return end == std::string_view::npos ? block : block.substr(0, end + 1);
}

}  // namespace

int MakeOneEvent(std::unique_ptr<SlotEvent>* event, std::string_view field, int slot, int index, int kind,
                 TimeValue dayTime) {
  DiagTrace(0, "SlotEvent: MakeOneEvent");
  auto e = std::make_unique<SlotEvent>();
  // A schedule field can hold several entries parted by '~', so the wanted one is reached first;
  // for the other kinds the index is not used.
  if (kind == store::kScheduleKind) field = store::SkipFields(field, index, '~');
  // A slot is 15 minutes: slot 38 starts at minute 570, which is 9:30. The cap at 1440 keeps an
  // event in slot 95 from running past midnight.
  const int start = slot * 15, end = std::min(start + ScheduleDefaultLength(), 24 * 60);
  e->range = PackRange(start / 60, start % 60, end / 60, end % 60);
  std::string text;
  if (store::ParseSlotFieldText(text, field, kind) == 1 && !text.empty()) {
    e->subject = text;
    e->flags |= kFlagHasSubject;
  }
  if (store::ParseSlotFieldNote(text, field, kind) == 1 && !text.empty()) {
    e->note = text;
    e->flags |= kFlagHasNote;
  }
  e->GiveBodyForDay(dayTime);
  e->ComputeRange();
  *event = std::move(e);
  return 0;
}

int RowsToEvents(std::vector<std::unique_ptr<SlotEvent>>& events, const DayTextBlocks& first,
                 const DayTextBlocks* second, const PaneDropRecord& drop, TimeValue dayTime) {
  // Source rows move in step with target rows, and a target outside 0 to 95 is dropped with its
  // source row. Drop row 94, source row 10 and four rows give slots 94 and 95 from rows 10 and 11.
  for (int target = drop.dropRow; target < drop.dropRow + drop.rowCount && target <= 95; ++target) {
    if (target < 0) continue;
    const int row = drop.sourceRow + (target - drop.dropRow);
    const int index = drop.sourceKind == store::kScheduleKind ? drop.entryIndex : 0;
    std::unique_ptr<SlotEvent> e;
    MakeOneEvent(&e, FieldOfRow(first, second, row), target, index, drop.sourceKind, dayTime);
    events.push_back(std::move(e));
  }
  return 1;
}

int DropFromOtherPane(void* /*owner*/, DayTextBlocks& blocks, const std::string& dataFolder, const PaneDropRecord& drop) {
  OneDayEventIO* io = SlotEngineObject();
  if (!io) return 0;
  try {
    DayTextBlocks first, second;
    const std::string base = dataFolder.empty() ? store::OpenCalendarBasePath() : dataFolder;
    store::ReadDayRecordAt(base, drop.journalOffsets[0], drop.journalLengths[0], first, drop.sourceKind);
    const bool toDo = drop.sourceKind == store::kToDoKind;
    // Only a to-do row may lie in the following record, so only then is a second one read and
    // handed on.
    if (toDo) store::ReadDayRecordAt(base, drop.journalOffsets[1], drop.journalLengths[1], second, drop.sourceKind);
    std::vector<std::unique_ptr<SlotEvent>> events;
    RowsToEvents(events, first, toDo ? &second : nullptr, drop, io->DayTime());
    io->BeginGroup();
    bool all = true;
    for (auto& e : events) {
      // AddEventToDays takes over the event, so the copy that PushEventOp needs has to be made
      // before the move.
      const SlotEvent placed(*e, 1);
      if (io->AddEventToDays(std::move(e)) != 1) {
        // Leaving by break and not by return lets EndGroup close the group; the blocks get the new
        // day text only when every event went in.
        all = false;
        break;
      }
      io->PushEventOp(&placed, kOpDrop);
    }
    io->EndGroup();
    if (all) io->WriteLocalDayText(blocks);
    return all ? 1 : 0;
  } catch (const std::bad_alloc&) {
    // The calendar shows message 13603 for memory that ran out.
    return 0;
  }
}

int CopyRowsForPaste(void* /*owner*/, const DayTextBlocks& source, const DayTextBlocks* next,
                     const PaneDropRecord& drop) {
  OneDayEventIO* io = SlotEngineObject();
  // Schedule rows end here with 1, the same result as a finished copy, and the paste list is not
  // touched.
  if (!io || drop.sourceKind == store::kScheduleKind) return 1;
  try {
    std::vector<std::unique_ptr<SlotEvent>> events;
    RowsToEvents(events, source, next, drop, io->DayTime());
    // A blank row has nothing to paste: it would be an entry without text.
    std::erase_if(events, [](const std::unique_ptr<SlotEvent>& e) { return !e || e->subject.empty(); });
    io->SetPasteList(std::move(events));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return 1;
}
