// The operations the schedule pane performs through the engine (drag and drop, cut, copy,
// paste) and their undo, recorded as groups of operations.
#include "engine/EngineTrace.h"
#include "engine/OneDayEventIO.h"

using namespace engine;

// Actions on the day's events are recorded in ops_ between a begin and an end marker, and Undo
// pops entries and reverses them until it meets the begin marker. Records hold their own copy of
// the event, or a default one for a null pointer, so they outlive its deletion from the day. A
// drag spans two calls: DragStart opens the group and DropEvent closes it. Cut and Copy hand
// events to Paste through paste_.
QEventOperation::QEventOperation(const SlotEvent* e, QEventOp k)
    : event(e ? std::make_unique<SlotEvent>(*e, 1) : std::make_unique<SlotEvent>()), kind(k) {
  DiagTrace(0, "SlotEvent: QEventOperation::QEventOperation(PSlotEvent pEvent, QEventOp pEventOp)");
}

void EventOpList::Push(std::unique_ptr<QEventOperation> op) {
  ops_.push_back(std::move(op));
  // The limit counts single entries, markers included, and the oldest go first: with a depthLimit
  // of 3, a fourth push drops the first entry. Zero or less counts as 1, so the entry just pushed
  // survives.
  const auto limit = static_cast<std::size_t>(depthLimit > 0 ? depthLimit : 1);
  if (ops_.size() > limit) ops_.erase(ops_.begin(), ops_.begin() + static_cast<std::ptrdiff_t>(ops_.size() - limit));
}

std::unique_ptr<QEventOperation> EventOpList::Pop() {
  if (ops_.empty()) return nullptr;
  std::unique_ptr<QEventOperation> op = std::move(ops_.back());
  ops_.pop_back();
  return op;
}

// Searches from the newest entry back and gives up at the begin marker numbered groups: 1 stays
// within the latest group, 2 also covers the one before. On 0, *op is left untouched.
int EventOpList::FindRecent(const QEventOperation** op, QEventOp kind, int groups) const {
  int begins = 0;
  for (auto it = ops_.rbegin(); it != ops_.rend(); ++it) {
    if ((*it)->kind == kind) {
      *op = it->get();
      return 1;
    }
    if ((*it)->kind == kOpGroupBegin && ++begins > groups - 1) return 0;
  }
  return 0;
}

namespace {

// The paste list of a cut or copy: one copy of the event with a new id.
std::vector<std::unique_ptr<SlotEvent>> OneCopyWithNewId(const SlotEvent& event) {
  std::vector<std::unique_ptr<SlotEvent>> list;
  list.push_back(std::make_unique<SlotEvent>(event, 0));
  return list;
}

}  // namespace

void OneDayEventIO::BeginGroup() { ops_.Push(std::make_unique<QEventOperation>(nullptr, kOpGroupBegin)); }

void OneDayEventIO::EndGroup() { ops_.Push(std::make_unique<QEventOperation>(nullptr, kOpGroupEnd)); }

void OneDayEventIO::PushEventOp(const SlotEvent* event, QEventOp kind) {
  DiagTrace(0, "SlotEvent: OneDayEventIO::PushEventOp");
  ops_.Push(std::make_unique<QEventOperation>(event, kind));
}

void OneDayEventIO::SetEventToSlot(SlotEvent& event, int slot) const { event.MoveToSlot(DayTime(), slot); }

// Leaves its group open: DropEvent ends it and needs the kOpDragStart record to be the newest
// entry.
int OneDayEventIO::DragStart(DayTextBlocks& blocks, int slot, int index) {
  state_ = kDragging;
  BeginGroup();
  std::unique_ptr<SlotEvent> event;
  GetEventCopyAt(&event, slot, index);
  if (event) {
    PushEventOp(event.get(), kOpDragStart);
    if (DeleteEvent(*event) == 1) WriteLocalDayText(blocks);
  } else {
    // Lets DropEvent tell a drag of nothing (3) from no drag (2).
    PushEventOp(nullptr, kOpEmptyDrag);
  }
  state_ = kIdle;
  return 1;
}

int OneDayEventIO::DropEvent(DayTextBlocks& blocks, int slot) {
  DiagTrace(0, "SlotEvent: OneDayEventIO::DropEvent");
  const QEventOperation* last = ops_.Last();
  if (!last) return 2;
  if (last->kind != kOpDragStart) {
    // Worked out before EndGroup, whose push may trim the entry last points at.
    const int result = last->kind == kOpEmptyDrag ? 3 : 2;
    EndGroup();
    return result;
  }
  state_ = kDropping;
  auto copy = std::make_unique<SlotEvent>(*last->event, 1);
  SetEventToSlot(*copy, slot);
  if (copy->IsRepeatOccurrence() || copy->IsSeries()) {
    copy->SetSeriesMark(true);
    NoteSeriesEventException(copy->GetId(), copy->Start());
  }
  copy->SetRepeatMark(false);
  // AddEventToDays takes copy over, so the undo record is made from a second copy, taken once slot
  // and marks are final.
  const SlotEvent placed(*copy, 1);
  if (AddEventToDays(std::move(copy)) == 1) {
    WriteLocalDayText(blocks);
    state_ = kIdle;
    PushEventOp(&placed, kOpDrop);
    EndGroup();
    return 1;
  }
  EndGroup();
  Undo(blocks);  // the dragged event goes back
  state_ = kIdle;
  return 0;
}

int OneDayEventIO::Cut(DayTextBlocks& blocks, int slot, int index) {
  BeginGroup();
  state_ = kCutting;
  int result = 0;
  std::unique_ptr<SlotEvent> event;
  GetEventCopyAt(&event, slot, index);
  if (event) {
    PushEventOp(event.get(), kOpCut);
    // Filled before the delete, so the event can be pasted even when DeleteEvent fails.
    SetPasteList(OneCopyWithNewId(*event));
    result = DeleteEvent(*event);
    if (result == 1) WriteLocalDayText(blocks);
  }
  state_ = kIdle;
  EndGroup();
  return result;
}

// When no event is found the earlier paste list stays, and the result is still 1.
int OneDayEventIO::Copy(int slot, int index) {
  BeginGroup();
  state_ = kCopying;
  std::unique_ptr<SlotEvent> event;
  GetEventCopyAt(&event, slot, index);
  if (event) {
    PushEventOp(event.get(), kOpCopy);
    SetPasteList(OneCopyWithNewId(*event));
  }
  state_ = kIdle;
  EndGroup();
  return 1;
}

int OneDayEventIO::Paste(DayTextBlocks& blocks, int slot) {
  BeginGroup();
  state_ = kPasting;
  bool any = false;
  // Events land two slots apart, below slot 96: from slot 92 the first goes to 92, the second to
  // 94, and a third is left out.
  for (std::size_t i = 0; i < paste_.size() && slot + 2 * static_cast<int>(i) < 96; ++i) {
    paste_[i]->SetRepeatMark(false);
    if (PasteOneEvent(paste_[i].get(), slot + 2 * static_cast<int>(i)) == 1) any = true;
  }
  if (any) WriteLocalDayText(blocks);
  state_ = kIdle;
  EndGroup();
  return 1;
}

int OneDayEventIO::PasteOneEvent(const SlotEvent* event, int slot) {
  DiagTrace(0, "SlotEvent: OneDayEventIO::PasteOneEvent");
  if (!event) return 0;
  // A new id for each paste, so one list can be pasted repeatedly.
  auto copy = std::make_unique<SlotEvent>(*event, 0);
  SetEventToSlot(*copy, slot);
  const SlotEvent placed(*copy, 1);
  if (AddEventToDays(std::move(copy)) == 1) {
    PushEventOp(&placed, kOpPaste);
    return 1;
  }
  return 0;
}

void OneDayEventIO::SetPasteList(std::vector<std::unique_ptr<SlotEvent>> events) { paste_ = std::move(events); }

// Rebuilds the day's text with the dragged event back in place, working on a copy of local_. Only
// a drag in the latest group counts; *index is set only when the event could be added.
int OneDayEventIO::GetPreDragData(DayTextBlocks& blocks, int* slot, int* index) {
  DiagTrace(0, "SlotEvent: OneDayEventIO::GetPreDragData");
  std::unique_ptr<LocalDayEvent> copy = local_->MakeCopy();
  const QEventOperation* drag = nullptr;
  int added = 0;
  if (ops_.FindRecent(&drag, kOpDragStart, 1) && drag->event && drag->event->body) {
    auto event = std::make_unique<SlotEvent>(*drag->event, 0);
    const TimeValue start = event->Start();
    *slot = copy->IsThisDay(start) ? StartSlotOf(LocalFieldsOf(start)) : 0;
    added = copy->AddEventAt(event.get(), *slot);
    if (added) {
      copy->FindById(event->GetId(), slot, index);
      copy->RecomputeDisplayRanges();
      WriteDayTextBlocks(*copy, blocks);
    }
    copy->ReleaseSlots();
  }
  copy->ReleaseSlots();
  return added ? 1 : 0;
}

// Here r steers the loop: 0 stops with failure, 2 (begin marker) ends the group with success, and
// other values go on to the next older entry. After a drag and drop it pops the end marker (3),
// deletes the dropped event, adds the dragged one back, then meets the begin marker (2) and
// returns 1.
int OneDayEventIO::Undo(DayTextBlocks& blocks) {
  state_ = kUndoing;
  const std::size_t n = ops_.Count();
  int result = 0;
  for (std::size_t i = 0; i < n; ++i) {
    std::unique_ptr<QEventOperation> op = ops_.Pop();
    if (!op) break;
    int r = 0;
    const SlotEvent& e = *op->event;
    // A recorded occurrence or series event is not reversed; it ends the undo with 0.
    if (e.IsRepeatOccurrence() || e.IsSeries()) {
      r = 0;
    } else {
      switch (op->kind) {
        case kOpDragStart:
        case kOpCut:
        case kOpDelete:
          r = AddEventToDays(std::make_unique<SlotEvent>(e, 1));
          break;
        case kOpDrop:
        case kOpPaste:
        case kOpDeleteOnUndo:
          r = DeleteEvent(e);
          break;
        case kOpStoreOnUndo: {
          auto copy = std::make_unique<SlotEvent>(e, 1);
          r = StoreEventInDay(copy);
          break;
        }
        case kOpGroupBegin:
          r = 2;
          break;
        case kOpGroupEnd:
          r = 3;
          break;
        default:
          r = 0;
      }
    }
    if (r == 0) {
      result = 0;
      break;
    }
    if (r == 2) {
      result = 1;
      break;
    }
  }
  state_ = kIdle;
  // The text is rewritten only when the whole group was reversed.
  if (result == 1) WriteLocalDayText(blocks);
  return result;
}
