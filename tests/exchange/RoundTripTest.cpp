// Parse, write as vCard 3.0 / iCalendar text with a small writer kept for this test, parse
// again: the reader must give the same rows.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/maker/VObjectBlocks.h"
#include "platform/maker/VObjectParser.h"
#include "platform/maker/VObjectReader.h"

namespace {

namespace fs = std::filesystem;

// CR LF, a lone CR and a lone LF each become one \n escape; the pair is taken together so that it
// does not count twice. For example "a;b", CR LF, "c" comes out as a\;b\nc.
std::string EscapeValue(const std::string& v) {
  std::string out;
  for (std::size_t i = 0; i < v.size(); ++i) {
    char c = v[i];
    if (c == '\r' && i + 1 < v.size() && v[i + 1] == '\n') {
      out += "\\n";
      ++i;
    } else if (c == '\\' || c == ';' || c == ',') {
      out += '\\';
      out += c;
    } else if (c == '\n' || c == '\r') {
      out += "\\n";
    } else {
      out += c;
    }
  }
  return out;
}

// Uses the caret escapes ^^, ^' and ^n in place of backslashes. The quotes around the value let
// commas, colons and semicolons stand in it as they are.
std::string EscapeParam(const std::string& v) {
  std::string out = "\"";
  for (std::size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '^') out += "^^";
    else if (v[i] == '"') out += "^'";
    else if (v[i] == '\r' && i + 1 < v.size() && v[i + 1] == '\n') {
      out += "^n";
      ++i;
    } else out += v[i];
  }
  return out + "\"";
}

// An object's own properties come first, then its children by recursion, so a VEVENT lands between
// the BEGIN and END of its VCALENDAR.
void Write30(const vobj::VObject& o, std::string& out) {
  out += "BEGIN:" + o.name + "\r\n";
  if (o.name == "VCARD" || o.name == "VCALENDAR") out += "VERSION:3.0\r\n";
  for (const vobj::VProperty& p : o.properties) {
    if (p.name == "VERSION" || !p.hasValue) continue;
    std::string line = (p.group.empty() ? "" : p.group + ".") + p.name;
    // The values of a parameter that follow each other are written as one list, TYPE=a,b.
    std::string lastName;
    for (const vobj::VParam& param : p.params) {
      // The values are written below as plain escaped text, so a parameter still naming the old
      // encoding would have the reader decode them again.
      if (param.name == "CHARSET" || param.name == "ENCODING") continue;
      if (param.name == "TYPE" && (param.value == "QUOTED-PRINTABLE" || param.value == "quoted-printable")) continue;
      // Skipped parameters leave lastName alone, so TYPE=HOME, ENCODING=8BIT, TYPE=VOICE still
      // gives ;TYPE="HOME","VOICE".
      line += (param.name == lastName ? "," : ";" + param.name + "=") + EscapeParam(param.value);
      lastName = param.name;
    }
    line += ":";
    // Semicolons between parts stay bare while those inside a part are escaped, so the parser can
    // split at the same places again.
    for (std::size_t i = 0; i < p.parts.size(); ++i) line += (i ? ";" : "") + EscapeValue(p.parts[i]);
    // Folded at 75 bytes, as writers do.
    for (std::size_t i = 0; i < line.size(); i += 75) out += (i ? "\r\n " : "") + line.substr(i, 75);
    out += "\r\n";
  }
  for (const vobj::VObject& child : o.children) Write30(child, out);
  out += "END:" + o.name + "\r\n";
}

std::string Rows(const std::string& text, bool cards) {
  vobj::VObjectReader reader({}, 0, true);
  vobj::VBlockCursor cursor{text};
  vobj::VBlock block;
  while (cards ? vobj::NextVCardBlock(cursor, block) : vobj::NextVCalendarBlock(cursor, block)) {
    reader.ClearCurrentRow();
    if (reader.ParseVObjectText(block.text) > 0 && cards) reader.PushVObjectRow();
  }
  std::ostringstream s;
  for (const vobj::VObjectRow& row : reader.rows()) {
    s << "row " << row.kind << " " << row.badReason << "\n";
    // The slot number stands before its value and an empty slot gives no line, so a value that
    // moved to another slot shows up as a difference.
    for (int k = 0; k < vobj::kVObjectSlots; ++k) {
      if (row.slot[k].IsTime()) s << k << " t" << row.slot[k].time << "\n";
      else if (row.slot[k].text) s << k << " " << *row.slot[k].text << "\n";
    }
  }
  return s.str();
}

TEST(ExchangeRoundTrip, WritingEveryFixtureAs30AndReadingItAgainGivesTheSameRows) {
  int checked = 0;
  for (const auto& e : fs::directory_iterator(HALVERN_FIXTURES "/vobject")) {
    const std::string ext = e.path().extension().string();
    if (ext != ".vcf" && ext != ".vcs" && ext != ".ics") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream raw;
    raw << in.rdbuf();
    const std::string text = vobj::NormalizeVObjectInput(raw.str());
    const bool cards = ext == ".vcf";
    std::string written;
    vobj::VBlockCursor cursor{text};
    vobj::VBlock block;
    while (cards ? vobj::NextVCardBlock(cursor, block) : vobj::NextVCalendarBlock(cursor, block)) {
      vobj::VParseResult parsed = vobj::ParseVObjects(block.text);
      for (const vobj::VObject& o : parsed.objects) Write30(o, written);
    }
    // Dropped objects are not written, so compare against the rows that were read.
    const std::string before = Rows(text, cards);
    const std::string after = Rows(written, cards);
    EXPECT_EQ(before, after) << e.path().filename() << "\n--- written\n" << written;
    ++checked;
  }
  // A folder with few or no matching files would pass the loop with little compared, so a minimum
  // is required.
  EXPECT_GT(checked, 30);
}

}  // namespace
