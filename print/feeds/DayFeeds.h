// Day feeds of the calls, day-list and to-do stores: a page run opens a feed once, fetches one
// day after another into the feed's own blocks and decodes the day's slots into rows. The feed
// reads through a store read session: the store's files and index stay open for the run, and a
// page that holds a pass (FeedPass) looks at the files once for all its days; a file that does
// not open reads as a day without a record.
#pragma once

#include <string>

#include "print/feeds/FeedRows.h"
#include "store/DayRecord.h"
#include "store/StoreReadSession.h"

namespace print {

struct PrintDayFeed {
  int kind = 0;  // 13002 calls, 13003 day list, 13004 to-do lists; 0 when not open
  store::StoreReadSession session;
  store::DayBlocks blocks;
  int count = 0;   // slots worth decoding: 12 x (1 + the last block holding an entry), 0-96
  int column = 0;  // the column the day-list and to-do decoders fill the column text from
};

// Open the store's files of the calendar at basePath (folder and name, no extension): 1.
int OpenCallsFeed(const std::string& basePath, PrintDayFeed& feed);
int OpenDayListFeed(const std::string& basePath, PrintDayFeed& feed, int column);
int OpenToDoFeed(const std::string& basePath, PrintDayFeed& feed, int column);
void CloseDayFeed(PrintDayFeed& feed);

// One look at a feed's files for the fetches of a page (see store::StoreReadSession::Pass).
using FeedPass = store::StoreReadSession::Pass;

// Reads one day: 1 it has a record (count set), 0 it has none (count 96 with allSlots, the
// blocks then empty fields; else 0), -2 or -3 the store's file errors, -1 any other failure.
// For the to-do feed the day is the to-do key.
int FetchCallsDay(TimeValue day, PrintDayFeed& feed, bool allSlots);
int FetchDayListDay(TimeValue day, PrintDayFeed& feed, bool allSlots);
int FetchToDoDay(std::int32_t key, PrintDayFeed& feed, bool allSlots);

// Decode slot 0-95 of the fetched day: 1 when flags or extras were asked and the slot could
// be read, else 0.
int DecodeCallRow(CallPrintRow& row, int slot, PrintDayFeed& feed, int parts);
int DecodeDayListRow(ItemPrintRow& row, int slot, PrintDayFeed& feed, int parts);
int DecodeToDoRow(ItemPrintRow& row, int slot, PrintDayFeed& feed, int parts);

// The clock the item decoders take the running timers' time from (tests set it).
void SetFeedClockForTest(TimeValue (*now)());

}  // namespace print
