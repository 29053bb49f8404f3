/*
 * Gives each card test a private folder tree with controlled services, and builds card files of
 * three format versions as byte strings. A builder first sizes the fixed part, filled with zeros,
 * then collects names, layout item and card bodies in a tail, writing each piece's offset and
 * length back into the fixed part as its position becomes known. The returned string is the fixed
 * part followed by the tail, ready for WriteBytes. SetUp and TearDown bracket a test: the first
 * creates the folders and installs hooks bound to the fixture, the second removes both.
 */
#include "tests/cardfile/CardTestSupport.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "cardfile/CardServices.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"

namespace cardtest {

// A file that cannot be opened gives an empty string, so a missing file and an empty one look
// alike here; use Exists to tell them apart.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Old content is cut off first, and the stream closes on return, so the bytes can be read back at
// once.
void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// True for folders too, and false for a link whose target is gone, since stat follows links.
bool Exists(const std::string& path) {
  struct stat st{};
  return ::stat(path.c_str(), &st) == 0;
}

// Names come in the order readdir yields them, which is not sorted. A folder that cannot be opened
// gives an empty list.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.push_back(e->d_name);
    ::closedir(d);
  }
  return names;
}

void CardTest::SetUp() {
  // mkdtemp replaces the X characters in place, so this must be a writable array and not a pointer
  // to a literal.
  char tmpl[] = "/tmp/cardtest-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  dir_ = tmpl;
  for (const char* sub : {"/home", "/config", "/data", "/runtime"}) ::mkdir((dir_ + sub).c_str(), 0700);
  ::setenv("HOME", (dir_ + "/home").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
  ::setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
  ::setenv("XDG_RUNTIME_DIR", (dir_ + "/runtime").c_str(), 1);
  card::SetCardDataFolder(dir_ + "/data");
  card::ResetServices();
  card::ClearLastMessage();
  card::ResetCardIdentities();
  card::ForgetRecoveryList();
  card::SetNetworkDriveTable({});
  // The hook reads now_ at each call, so a test can move the clock by assigning to it.
  card::Services().now = [this] { return now_; };
  // Question ids are recorded in the order asked, and answer_ is read at the time of the question,
  // so a test may change it between steps.
  card::Services().askQuestion = [this](unsigned id, const std::string&) {
    questions_.push_back(id);
    return answer_;
  };
}

void CardTest::TearDown() {
  // The hooks capture this fixture, so they are dropped before the object goes away.
  card::ResetServices();
  std::string cmd = "rm -rf '" + dir_ + "'";
  if (std::system(cmd.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir_;
}

namespace {
// Text, note and items follow each other without separators; a reader can split them only by the
// lengths in the index entry. Each item takes four bytes, low byte first.
std::string Body(const FixtureCard& c, bool withItems) {
  std::string b = c.text + c.note;
  if (withItems)
    for (std::uint32_t w : c.items) {
      std::string word(4, '\0');
      PutLE(word, 0, w);
      b += word;
    }
  return b;
}

std::string IndexLine(const FixtureCard& c) { return c.line; }
}  // namespace

// The index starts at 1361 with 64 bytes per card, followed by 128 bytes of definition and 44 per
// reserved block. Since 1361 + 128 = 1489, two cards and one block put the names at 1489 + 128 +
// 44 = 1661.
std::string BuildCardFile(const Fixture& f) {
  const std::size_t n = f.cards.size(), m = f.reserved.size();
  const std::size_t namesAt = 1489 + 64 * n + 44 * m;
  std::string b(namesAt, '\0');
  for (std::size_t i = 0; i < f.tag.size() && i < 7; ++i) b[i] = f.tag[i];
  b[8] = static_cast<char>(f.flags);
  PutLE<std::uint16_t>(b, 10, static_cast<std::uint16_t>(n));
  PutLE<std::uint16_t>(b, 12, static_cast<std::uint16_t>(m));
  for (std::size_t i = 0; i < 34; ++i) b[14 + i] = static_cast<char>(f.carried14[i]);
  PutLE<std::int16_t>(b, 48, f.phoneField);
  PutLE<std::int32_t>(b, 52, f.created);
  PutLE<std::int32_t>(b, 56, f.saved);
  // Field names right after the fixed part, then the layout item, then the bodies.
  std::string names = f.noFieldNames ? std::string() : f.fieldNames;
  PutLE<std::uint32_t>(b, 60, static_cast<std::uint32_t>(namesAt));
  b[64] = 0;
  // The names are preceded by their two-byte length, which is written even when there are no
  // names.
  std::string tail(2, '\0');
  PutLE<std::uint16_t>(tail, 0, static_cast<std::uint16_t>(names.size()));
  tail += names;
  // The tail starts at namesAt, so its size so far is the next piece's distance from there. The
  // default names take 13 bytes, which puts the layout item at namesAt + 15.
  const std::size_t layoutAt = namesAt + tail.size();
  PutLE<std::uint32_t>(b, 65, static_cast<std::uint32_t>(layoutAt));
  PutLE<std::uint32_t>(b, 69, static_cast<std::uint32_t>(f.layoutItem.size()));
  PutLE<std::uint32_t>(b, 73, 0);
  // The 1284 bytes from 77 end at 1360, right before the first index entry.
  for (std::size_t i = 0; i < 1284; ++i) b[77 + i] = static_cast<char>(f.layouts[i]);
  tail.append(f.layoutItem.begin(), f.layoutItem.end());
  std::size_t bodyAt = namesAt + tail.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto& c = f.cards[i];
    const std::size_t e = 1361 + 64 * i;
    PutLE<std::uint32_t>(b, e, static_cast<std::uint32_t>(bodyAt));
    PutLE<std::int32_t>(b, e + 4, c.stamp);
    PutLE<std::uint16_t>(b, e + 10, static_cast<std::uint16_t>(c.text.size()));
    PutLE<std::uint16_t>(b, e + 12, static_cast<std::uint16_t>(c.note.size()));
    b[e + 14] = static_cast<char>(c.flags);
    b[e + 15] = static_cast<char>(c.items.size());
    std::string line = IndexLine(c);
    // At most 47 characters go in, so the entry's last byte stays zero and ends the line.
    for (std::size_t k = 0; k < line.size() && k < 47; ++k) b[e + 16 + k] = line[k];
    std::string body = Body(c, true);
    tail += body;
    bodyAt += body.size();
  }
  const std::size_t defAt = 1361 + 64 * n;
  for (std::size_t i = 0; i < f.definition.size() && i < 127; ++i) b[defAt + i] = f.definition[i];
  for (std::size_t r = 0; r < m; ++r)
    for (std::size_t i = 0; i < 44; ++i) b[defAt + 128 + 44 * r + i] = static_cast<char>(f.reserved[r][i]);
  return b + tail;
}

// The head is 14 bytes, followed by 64 per card, 500 bytes left zero and 47 for the definition.
// Two cards put the definition at 14 + 128 + 500 = 642 and the names at 689. Items and stamps of
// the cards are not written.
std::string BuildVersion1File(const std::string& fieldNames, const std::vector<FixtureCard>& cards, std::uint8_t flags,
                              const std::string& definition) {
  const std::size_t n = cards.size();
  const std::size_t defAt = 14 + 64 * n + 500;
  std::string b(defAt + 47, '\0');
  std::string tag = "HVCRD1";
  for (std::size_t i = 0; i < 6; ++i) b[i] = tag[i];
  b[6] = static_cast<char>(flags);
  PutLE<std::uint16_t>(b, 7, static_cast<std::uint16_t>(n));
  PutLE<std::uint32_t>(b, 9, static_cast<std::uint32_t>(b.size()));
  b[13] = 0;
  std::string tail(2, '\0');
  PutLE<std::uint16_t>(tail, 0, static_cast<std::uint16_t>(fieldNames.size()));
  tail += fieldNames;
  std::size_t bodyAt = b.size() + tail.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t e = 14 + 64 * i;
    PutLE<std::uint32_t>(b, e, static_cast<std::uint32_t>(bodyAt));
    b[e + 4] = static_cast<char>(cards[i].flags);
    for (std::size_t k = 0; k < cards[i].line.size() && k < 47; ++k) b[e + 5 + k] = cards[i].line[k];
    PutLE<std::uint16_t>(b, e + 60, static_cast<std::uint16_t>(cards[i].text.size()));
    PutLE<std::uint16_t>(b, e + 62, static_cast<std::uint16_t>(cards[i].note.size()));
    std::string body = Body(cards[i], false);
    tail += body;
    bodyAt += body.size();
  }
  for (std::size_t i = 0; i < definition.size() && i < 46; ++i) b[defAt + i] = definition[i];
  return b + tail;
}

// Combines the later fixed part, without reserved blocks, with index entries shaped as in version
// 1: flags at 4, line at 5, lengths at 60 and 62. The tag comes from the fixture, whose default is
// the current version's, so a caller has to set it.
std::string BuildVersion2File(const Fixture& f) {
  const std::size_t n = f.cards.size();
  const std::size_t namesAt = 1489 + 64 * n;
  std::string b(namesAt, '\0');
  for (std::size_t i = 0; i < f.tag.size() && i < 7; ++i) b[i] = f.tag[i];
  b[8] = static_cast<char>(f.flags);
  PutLE<std::uint16_t>(b, 10, static_cast<std::uint16_t>(n));
  PutLE<std::int32_t>(b, 52, f.created);
  PutLE<std::int32_t>(b, 56, f.saved);
  PutLE<std::uint32_t>(b, 60, static_cast<std::uint32_t>(namesAt));
  std::string tail(2, '\0');
  PutLE<std::uint16_t>(tail, 0, static_cast<std::uint16_t>(f.fieldNames.size()));
  tail += f.fieldNames;
  PutLE<std::uint32_t>(b, 65, static_cast<std::uint32_t>(namesAt + tail.size()));
  PutLE<std::uint32_t>(b, 69, static_cast<std::uint32_t>(f.layoutItem.size()));
  for (std::size_t i = 0; i < 1284; ++i) b[77 + i] = static_cast<char>(f.layouts[i]);
  tail.append(f.layoutItem.begin(), f.layoutItem.end());
  std::size_t bodyAt = namesAt + tail.size();
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t e = 1361 + 64 * i;
    PutLE<std::uint32_t>(b, e, static_cast<std::uint32_t>(bodyAt));
    b[e + 4] = static_cast<char>(f.cards[i].flags);
    for (std::size_t k = 0; k < f.cards[i].line.size() && k < 47; ++k) b[e + 5 + k] = f.cards[i].line[k];
    PutLE<std::uint16_t>(b, e + 60, static_cast<std::uint16_t>(f.cards[i].text.size()));
    PutLE<std::uint16_t>(b, e + 62, static_cast<std::uint16_t>(f.cards[i].note.size()));
    std::string body = Body(f.cards[i], false);
    tail += body;
    bodyAt += body.size();
  }
  const std::size_t defAt = 1361 + 64 * n;
  for (std::size_t i = 0; i < f.definition.size() && i < 127; ++i) b[defAt + i] = f.definition[i];
  return b + tail;
}

}  // namespace cardtest
