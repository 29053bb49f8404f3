// Replays one golden fixture of the vObject reader: reads a .vcf, .vcs, .ics or .rules file,
// writes a normalised dump of what the reader and the mappings made of it, and compares it with
// the fixture's .dump file. `--write` renews the .dump file instead.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "exchange/EventMapping.h"
#include "exchange/RepeatRule.h"
#include "exchange/VCardMapping.h"
#include "platform/maker/TimeLibrary.h"
#include "platform/maker/VObjectBlocks.h"
#include "platform/maker/VObjectReader.h"
#include "platform/maker/ZnTime.h"
#include "platform/sys/Settings.h"

namespace {

// Runs a fixture through one of three dump functions, chosen by its extension, and compares the
// text byte for byte with the golden file. main first moves the settings to a temporary folder and
// fixes the time zone, because the dumps print local times. Cards and calendars are read from
// normalised text, rule files from the raw bytes. The exit code is 0 for a match or a renewed
// dump, 1 for a difference and 2 for a missing argument.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Keeps each value on one line of the dump by writing control characters as escapes.
std::string Visible(std::string_view s) {
  std::string out;
  // The unsigned type matters: as signed characters, UTF-8 bytes from 0x80 up would be negative
  // and fall into the branch for control characters.
  for (unsigned char c : s) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else if (c < 0x20 || c == 0x7F) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else out.push_back(static_cast<char>(c));
  }
  return out;
}

std::string Local(TimeValue t) {
  TimeFields f = *ZnLocalTime(&t);
  char buf[64];
  // tm_year counts from 1900 and tm_mon from 0, so 99 and 3 print as 1999-04.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", f.tm_year + 1900, f.tm_mon + 1, f.tm_mday,
                f.tm_hour, f.tm_min, f.tm_sec);
  return buf;
}

void DumpRepeat(std::ostream& out, const exch::ImportRepeatRecord& r) {
  // std::hex stays in force on the stream, so std::dec has to follow the masks or the count and
  // all later numbers would print in hexadecimal. An end time of 0 prints as none.
  out << "    repeat kind " << r.kind << " interval " << r.interval << " days 0x" << std::hex << r.dayMask
      << " weekdays 0x" << r.weekdayMask << std::dec << " count " << r.count << " end "
      << (r.endTime ? Local(r.endTime) : std::string("none")) << "\n";
}

const char* RuleMessage(int r) {
  return r == exch::kRuleMalformed ? " (message 4643)" : r == exch::kRuleUnsupported ? " (message 4644)" : "";
}

// Empty slots are left out, so slot numbers can jump. A time is printed ahead of any text in the
// same slot, and flags appear only when they are not 0.
void DumpRow(std::ostream& out, const vobj::VObjectRow& row) {
  for (int k = 0; k < vobj::kVObjectSlots; ++k) {
    const vobj::VObjectSlot& s = row.slot[k];
    if (s.IsTime()) out << "  slot " << k << " time " << Local(s.time) << "\n";
    else if (s.text) out << "  slot " << k << " \"" << Visible(*s.text) << "\"" << (s.flags ? " flags " + std::to_string(s.flags) : "") << "\n";
  }
  if (!row.badReason.empty()) out << "  skipped: " << row.badReason << "\n";
}

// Fixed label texts keep the dump independent of the program's own wording.
vobj::VObjectTexts Texts() {
  vobj::VObjectTexts t;
  t.preferred = " (pref)";
  const char* labels[] = {"Internet: ", "AppleLink: ", "AT&T: ", "IBM: ", "MCI: ", "eWorld: ",
                          "PowerShare: ", "Prodigy: ", "Telex: ", "X.400: ", "MSN: "};
  // The bound has to match the number of labels above.
  for (int i = 0; i < 11; ++i) t.emailLabels[i] = labels[i];
  return t;
}

// Prints each card right after it is parsed, with its problems next to it. A block that gives no
// card prints only its issues and takes no card number.
std::string DumpCards(const std::string& text) {
  std::ostringstream out;
  vobj::VObjectReader reader({}, 0, true, Texts());
  vobj::VBlockCursor cursor{text};
  vobj::VBlock block;
  int n = 0;
  for (;;) {
    bool found = vobj::NextVCardBlock(cursor, block);
    // Printed before the check for the end, because the last call can find no block and still
    // report unclosed ones.
    for (int line : block.unclosedBegins) out << "skipped card at line " << line << ": BEGIN without END\n";
    if (!found) break;
    // The reader is shared by all blocks, so the row is cleared to keep values of one card out of
    // the next.
    reader.ClearCurrentRow();
    // Issues and notices pile up in the reader; the sizes before parsing mark where those of this
    // block begin.
    std::size_t before = reader.issues().size();
    const std::size_t noticesBefore = reader.notices().size();
    int read = reader.ParseVObjectText(block.text, block.firstLine);
    for (std::size_t i = before; i < reader.issues().size(); ++i)
      out << "skipped " << reader.issues()[i].object << " at line " << reader.issues()[i].line << ": "
          << reader.issues()[i].reason << "\n";
    if (read > 0) {
      out << "card " << ++n << " line " << block.firstLine << "\n";
      DumpRow(out, reader.current());
      for (std::size_t i = noticesBefore; i < reader.notices().size(); ++i)
        out << "  changed at line " << reader.notices()[i].line << ": " << reader.notices()[i].reason << "\n";
    }
  }
  return out.str();
}

// Parses all blocks first and prints afterwards, from the lists the reader has gathered: issues,
// then notices, then rows. Problems therefore stand at the top, not beside their rows as with
// cards.
std::string DumpCalendar(const std::string& text) {
  std::ostringstream out;
  vobj::VObjectReader reader({}, 0, false, Texts());
  vobj::VBlockCursor cursor{text};
  vobj::VBlock block;
  for (;;) {
    bool found = vobj::NextVCalendarBlock(cursor, block);
    for (int line : block.unclosedBegins) out << "skipped calendar at line " << line << ": BEGIN without END\n";
    if (!found) break;
    reader.ClearCurrentRow();
    reader.ParseVObjectText(block.text, block.firstLine);
  }
  for (const vobj::VIssue& i : reader.issues())
    out << "skipped " << i.object << " at line " << i.line << ": " << i.reason << "\n";
  for (const vobj::VIssue& i : reader.notices())
    out << "changed " << i.object << " at line " << i.line << ": " << i.reason << "\n";
  for (const vobj::VObjectRow& row : reader.rows()) {
    out << (row.kind == vobj::kRowEvent ? "event" : "to-do") << " line " << row.line << "\n";
    DumpRow(out, row);
    // To-dos and skipped rows end with their slots; only a good event row is turned into a record.
    if (row.kind != vobj::kRowEvent || !row.badReason.empty()) continue;
    CalendarEventRecord rec;
    exch::ImportRepeatRecord rep;
    bool hasRepeat = false;
    exch::EventExtras extras;
    int r = exch::EventRecordFromRow(row, rec, rep, hasRepeat, &extras);
    out << "  record result " << r << RuleMessage(r) << "\n";
    // The result is printed even for a failure, but below 1 the record is not used.
    if (r < 1) continue;
    out << "    start " << Local(rec.start) << " end " << Local(rec.end) << "\n";
    out << "    subject \"" << Visible(rec.subject.value_or("")) << "\"";
    if (rec.note) out << " note \"" << Visible(*rec.note) << "\"";
    out << "\n";
    if (hasRepeat) DumpRepeat(out, rep);
    // The casts make the values print as numbers even if the fields have a character type.
    if (rec.alarmOn) out << "    alarm " << int(rec.leadHours) << " h " << int(rec.leadMinutes) << " min before\n";
    for (TimeValue t : extras.excluded) out << "    excluded " << Local(t) << "\n";
    for (TimeValue t : extras.moreDates) out << "    also on " << Local(t) << "\n";
    for (const std::string& note : extras.notes) out << "    not kept: " << note << "\n";
  }
  return out.str();
}

// One rule a line (blank lines and # comments kept out); each with its result and record.
std::string DumpRules(const std::string& text) {
  std::ostringstream out;
  std::istringstream in(text);
  std::string line;
  // Each rule starts from the same moment, 5 April 1999 at 09:00, so a result depends on its line
  // alone.
  TimeFields f{};
  f.tm_year = 99;
  f.tm_mon = 3;
  f.tm_mday = 5;
  f.tm_hour = 9;
  const TimeValue start = ZnMakeTime(&f);
  while (std::getline(in, line)) {
    // Rule files are not normalised, so a line ending in CR LF still carries its CR here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    exch::ImportRepeatRecord rep;
    int r = exch::ReadRepeatRule(line, start, &rep);
    out << line << "\n  result " << r << RuleMessage(r) << "\n";
    if (r == exch::kRuleRead) DumpRepeat(out, rep);
  }
  return out.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: vobject_dump FIXTURE [--write]\n";
    return 2;
  }
  const std::string fixture = argv[1];
  const bool write = argc > 2 && std::string(argv[2]) == "--write";
  // A private environment and a pinned zone with summer time, so that UTC times show converted.
  const auto root = std::filesystem::temp_directory_path() / ("halvern-vobject-" + std::to_string(::getpid()));
  // The process id in the name keeps runs at the same time apart.
  std::filesystem::create_directories(root);
  ::setenv("HOME", root.c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", root.c_str(), 1);
  ::setenv("XDG_DATA_HOME", root.c_str(), 1);
  // The reload has to follow the changed environment, or the settings would still come from the
  // real home folder.
  sys::ReloadSettingsForTest();
  zn::TimeLibraryConfig config;
  config.cityFile = (root / "no-cities.dat").string();
  // One hour ahead of UTC, two in summer from the last Sunday of March to the last of October:
  // 12:00 UTC prints as 13:00 in January and 14:00 in July.
  config.systemZone = "CET-1CEST,M3.5.0,M10.5.0/3";
  zn::ConfigureTimeLibrary(config);

  const std::string raw = ReadFile(fixture);
  const std::string text = vobj::NormalizeVObjectInput(raw);
  const std::string ext = std::filesystem::path(fixture).extension().string();
  // Extensions other than .vcf and .rules are read as calendars, which covers .vcs and .ics.
  std::string dump = ext == ".vcf" ? DumpCards(text) : ext == ".rules" ? DumpRules(raw) : DumpCalendar(text);
  // Removed before the comparison, so no outcome below leaves the folder behind.
  std::filesystem::remove_all(root);

  const std::string expectedPath = fixture + ".dump";
  if (write) {
    std::ofstream(expectedPath, std::ios::binary) << dump;
    return 0;
  }
  // A missing .dump file reads as empty text and so counts as a difference, unless the dump is
  // empty too.
  const std::string expected = ReadFile(expectedPath);
  if (expected == dump) return 0;
  std::cerr << "dump of " << fixture << " differs from " << expectedPath << "\n--- expected\n"
            << expected << "--- actual\n" << dump;
  return 1;
}
