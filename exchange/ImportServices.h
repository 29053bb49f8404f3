// The imports that drops and links call: vCard text into the open card file, vCalendar and
// iCalendar text into the calendar. Each reads every block of the text, imports what it can and
// names what it skipped (number, line, reason) in one report after the import.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/maker/TimeTypes.h"

namespace card {
struct OpenCardfileState;
}

namespace exch {

struct ImportOutcome {
  int result = 1;                   // 1, or the refused rule's code (-2, -3), or 0
  int imported = 0;                 // cards appended or events stored
  int entriesBeside = 0;            // events' further dates stored as entries of their own
  std::vector<std::string> skipped; // one line per skipped card or event
  std::vector<std::string> changed; // one line per change made to keep a card or event
  TimeValue lastStart = 0;          // start of the last stored event
  std::string message;              // a refusal shown instead of importing (cards)
};

// Lines of each list the report shows; the rest is counted.
inline constexpr std::size_t kReportLines = 30;

// Every VCALENDAR block of the text. Every event is read and every repeat rule parsed before
// anything is stored: a refused rule stores nothing. Returns the result. Skipped and changed
// events are reported in one box; with `tellCount` the box comes in any case and says how many
// events were imported (an import the user asked for by a command).
int ImportVCalendarText(std::string_view text, ImportOutcome* outcome = nullptr, bool tellCount = false);
// Shows message 4643 (-2) or 4644 (-3); returns 1.
int ReportVCalendarResult(int result);

// Every VCARD block of the text into the card file, paired by name or through the field dialog.
// Reported as the calendar's import is. Returns 1.
int ImportVCardText(card::OpenCardfileState& st, std::string_view text, bool useDialog,
                    ImportOutcome* outcome = nullptr, bool tellCount = false);

// One line of the report: the text `id` (else `fallback`) with the entry's number, its line and
// why (cut at 300 bytes).
std::string FormatReportLine(unsigned id, const char* fallback, int number, int line, const std::string& reason);
// The report of skipped and changed entries ("" when there are none), each list cut after
// kReportLines lines and the number of the others given.
std::string FormatImportReport(const ImportOutcome& outcome);
// What an import brought: the number of cards (or of events) imported, then the report.
std::string ImportSummary(const ImportOutcome& outcome, bool cards);

}  // namespace exch
