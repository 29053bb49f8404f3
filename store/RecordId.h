// Record identifiers and the common head of the text-safe records (calls, day-list and to-do
// items): carrier, identifier (creation time, sequence word), time of the last change, spare.
#pragma once

#include <cstdint>

// {creation time, (counter << 16) | low 16 bits of the tick count}; the counter starts at 1 and
// is the planner store's own.
void NewRecordId(std::uint32_t* creationTime, std::uint32_t* sequenceWord);

// A new head of six words (calls) or eight words (items), as numbers.
void InitCallRecordWords(std::uint32_t words[6]);
void InitItemRecordWords(std::uint32_t words[8]);
// The same words written little-endian into a text buffer; returns the position behind them.
char* InitCallRecordWordsAt(char* at);
char* InitItemRecordWordsAt(char* at);

// When field `field` (counted by TABs from 0) of the NUL-terminated block is longer than 24
// bytes, its time of last change becomes now and its carrier is updated in place.
void StampSlotFieldTime(char* block, int field);
