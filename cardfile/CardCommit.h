// Storing the card being edited and the card operations that change the index around it:
// the commit of the current card (its text, note and date stamp to the working file, the index
// kept sorted), duplicating it, and removing cards. Each either completes or leaves the open
// cardfile, its index and its working file as they were.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cardfile/CardfileState.h"

namespace card {

// The text as stored: cut to the card limit (whole characters), one line per field when the
// missing line breaks fit, then DEL and the decimal time stamp.
std::string StampCardText(std::string_view text, int fieldCount, std::int32_t now);

// Puts the current entry into the index before the first entry that does not sort before it
// (a new card goes before the cards of the same name); returns its position.
int InsertCurrentEntrySorted(OpenCardfileState& st);
// Takes entry n out of the index; the last card leaves the blank placeholder behind.
void RemoveCardFromIndex(OpenCardfileState& st, int n);

// What the card's edits hold when it is committed.
struct CardEdits {
  std::string_view text;
  bool textModified = false;
  const std::string* note = nullptr;  // the note edit's text, when it was modified
  // The index line the card came with, when the text is again the one it came with (an edit
  // undone): the card gets that line back instead of one built from the text.
  const std::string* lineOfText = nullptr;
};

// Stores the current card (st.currentCard, prepared in st.currentEntry) when it changed.
// 1: stored, nothing to store, or refused on a read-only cardfile (message 1635); 0: the
// record could not be written (the index is unchanged). A changed index line moves the card
// to its sorted place and st.currentCard with it.
int CommitCurrentCard(OpenCardfileState& st, const CardEdits& edits);

// Adds `copies` copies of the current card, stamped t - copies + 1 .. t. All or nothing: a
// failed write leaves neither copies in the index nor live records in the working file
// (message 65). Refused with message 496 past the card limit.
int DuplicateCurrentCard(OpenCardfileState& st, int copies);

// Removes cards (numbers in any order). `confirm` is asked for each card in index order and
// answers Yes, No (skip), Yes to All (stop asking) or Cancel (stop: the cards confirmed before
// it are removed). Each removed card leaves a tombstone in the working file first, so no
// recovery brings it back; the change notices go out after the index was compacted, for
// removed cards only. Returns the removed cards' old numbers, ascending.
std::vector<int> RemoveCards(OpenCardfileState& st, std::vector<int> cards,
                             const std::function<int(const CardIndexEntry&)>& confirm = nullptr);

// The change notice kinds.
inline constexpr int kNoticeCardStored = 8;
inline constexpr int kNoticeCardAdded = 16;
inline constexpr int kNoticeCardRemoved = 32;

}  // namespace card
