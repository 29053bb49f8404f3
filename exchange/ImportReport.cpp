// The report an import shows: how many cards or events came in, then the entries it skipped and
// those it changed to keep them, each list cut to a screenful with the number of the rest.
#include <cstdio>

#include "exchange/ExchangeStrings.h"
#include "exchange/ImportServices.h"

namespace exch {
namespace {

// The format must take one %d, hence the cast to int; a result past 255 bytes is cut.
std::string WithNumber(const std::string& format, long long n) {
  char buf[256];
  std::snprintf(buf, sizeof buf, format.c_str(), static_cast<int>(n));
  return buf;
}

// A list without lines leaves no heading behind, and the blank line comes only between two parts,
// not before the first.
void AppendList(std::string& out, const std::string& heading, const std::vector<std::string>& lines) {
  if (lines.empty()) return;
  if (!out.empty()) out += "\n\n";
  out += heading;
  for (std::size_t i = 0; i < lines.size() && i < kReportLines; ++i) out += "\n" + lines[i];
  // With 34 lines, 30 are shown and "... and 4 more." follows.
  if (lines.size() > kReportLines)
    out += "\n" + WithNumber(ExchangeStringOr(kStrReportMore, "... and %d more."), static_cast<long long>(lines.size() - kReportLines));
}

}  // namespace

// The text behind `id` must take its values in this order: %d for the number, %d for the line, %s
// for the reason. Cutting the reason leaves about 200 of the buffer's 512 bytes for the words
// around it.
std::string FormatReportLine(unsigned id, const char* fallback, int number, int line, const std::string& reason) {
  const std::string format = ExchangeStringOr(id, fallback);
  char buf[512];
  std::snprintf(buf, sizeof buf, format.c_str(), number, line, reason.substr(0, 300).c_str());
  return buf;
}

std::string FormatImportReport(const ImportOutcome& outcome) {
  std::string out;
  AppendList(out, ExchangeStringOr(kStrReportHeading, "Some entries were not imported:"), outcome.skipped);
  AppendList(out, ExchangeStringOr(kStrReportChangedHeading, "Some entries were changed to be imported:"), outcome.changed);
  return out;
}

// The texts for one entry hold no number and are used as they are. Any other count goes through
// WithNumber, so nothing imported reads "0 cards were imported."
std::string ImportSummary(const ImportOutcome& outcome, bool cards) {
  std::string out =
      outcome.imported == 1
          ? ExchangeStringOr(cards ? kStrImportedOneCard : kStrImportedOneEvent, cards ? "1 card was imported." : "1 event was imported into the calendar.")
          : WithNumber(ExchangeStringOr(cards ? kStrImportedCards : kStrImportedEvents,
                              cards ? "%d cards were imported." : "%d events were imported into the calendar."),
                       outcome.imported);
  if (outcome.entriesBeside > 0)
    out += " " + WithNumber(ExchangeStringOr(kStrEntriesBeside, "%d further dates of them became entries of their own."),
                            outcome.entriesBeside);
  const std::string report = FormatImportReport(outcome);
  if (!report.empty()) out += "\n\n" + report;
  return out;
}

}  // namespace exch
