// The schedule slot field: how the up to three timed entries that begin in one quarter hour are
// kept in a field of the schedule's day record, and the operations on those entries.
//
// A field is TAB alone when the slot is empty; otherwise three entry parts and TAB. A part is
// '~' for an absent entry, or: time word (4 bytes, low byte first), flags word (4 bytes), text,
// DEL, note, '~'. The texts are kept in their stored form (store/FieldText.h), which holds no
// TAB, DEL or '~'; an entry in memory holds them as they were typed or imported.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "engine/DayRecordCodec.h"
#include "engine/ScheduleEntry.h"

using ScheduleSlotEntries = std::array<ScheduleEntry, 3>;

// Parts of an entry a reader copies. Without kScheduleTextPart (kScheduleNotePart) a present text
// (note) is replaced by a short marker that only says it exists.
inline constexpr int kScheduleWordsPart = 1;
inline constexpr int kScheduleTextPart = 2;
inline constexpr int kScheduleNotePart = 4;
inline constexpr int kScheduleAllParts = 7;

// What StoreScheduleEntry answers besides an entry index.
inline constexpr int kStoreEntryUnreadable = -1;
inline constexpr int kStoreEntryBadIndex = -2;
inline constexpr int kStoreEntrySlotFull = -3;
inline constexpr int kStoreEntryRefused = -10;

int ClearScheduleEntry(ScheduleEntry& entry);
int CopyScheduleEntry(ScheduleEntry& target, const ScheduleEntry& source);
// As CopyScheduleEntry, but the time word only when the source's is set.
int MergeScheduleEntry(ScheduleEntry& target, const ScheduleEntry& source);
// Stores an edited text: outside the Japanese edition a text that begins with a head (0x87 or
// 0x88) is taken from after its first 0x89; sets or clears kScheduleHasText by what is left.
int SetScheduleEntryText(ScheduleEntry& entry, const char* text, int length, int kind);

// Reads slot 0-95 of the day: the number of entries with text (0-3); -1 for a bad slot, an
// empty block or a damaged entry. A block with fewer than twelve fields is repaired.
int ReadScheduleSlot(ScheduleSlotEntries& entries, int slot, DayTextBlocks& day, int parts);
// One entry part starting at field[0]: 1, or 0 when it has no DEL before the field's TAB.
int ParseScheduleEntry(ScheduleEntry& entry, std::string_view field, int parts);
int IsScheduleSlotUsed(DayTextBlocks& day, int slot);
int IsScheduleSlotFull(DayTextBlocks& day, int slot);
// The field of three entries, ending in TAB.
int FormatScheduleSlot(std::string& out, ScheduleSlotEntries& entries);
// Replaces the slot's field: 1, or 0 for a bad slot.
int WriteScheduleSlot(ScheduleSlotEntries& entries, int slot, DayTextBlocks& day);
// Stores an edited entry into the day and tells the slot engine (index -1: a new entry). The
// entry index used, or kStoreEntryUnreadable, kStoreEntryBadIndex, kStoreEntrySlotFull,
// kStoreEntryRefused (the day is then the engine's view of it).
int StoreScheduleEntry(ScheduleEntry entry, int slot, DayTextBlocks& day, int index);

// The head shown before an entry's text in the editor and on the pane: the mark glyphs
// 0x87/0x88, 0x84, 0x85, 0x83, 0x82, the optional time range text, and 0x89. Empty for an entry
// without text.
std::string FormatScheduleEntryHead(const ScheduleEntry& entry, std::string_view timeRange);
// The entry's text as shown.
std::string ShownScheduleEntryText(const ScheduleEntry& entry);

inline constexpr unsigned char kHeadLocked = 0x87;
inline constexpr unsigned char kHeadOpen = 0x88;
inline constexpr unsigned char kHeadEnd = 0x89;
