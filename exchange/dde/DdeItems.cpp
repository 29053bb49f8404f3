/*
 * Answers item requests and decides which topics and files a peer may name. MatchDdeTopic sorts
 * the topic, DdeItemTypeOfTopic combines it with the item word into one type number, and
 * BuildItemTextOn makes the text for that type. BuildDdeItemData joins these steps and first
 * commits and switches card files where the type needs it. The type numbers are shared by all
 * these functions, so a change to the item tables must be carried through each of them.
 */
#include "exchange/dde/DdeItems.h"

#include <sys/stat.h>

#include <filesystem>

#include "cardfile/CardFileFormat.h"
#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardIo.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/WorkingFile.h"
#include "exchange/dde/CardServerBook.h"
#include "exchange/dde/DdeStrings.h"
#include "exchange/dde/DdeText.h"

namespace exch {

namespace {

constexpr int kSystemItems = 4, kCurrentItems = 7, kPathItems = 5;
constexpr std::int32_t kMaxListNumber = 5000;

// The name must be longer than the tail; MatchDdeTopic tests for equality separately.
bool EndsWithNoCase(std::string_view name, std::string_view tail) {
  return name.size() > tail.size() && EqualsNoCase(name.substr(name.size() - tail.size()), tail);
}

// Positions count from 1, so that 0 can mean no match.
int FindItemInTable(std::string_view word, unsigned first, int count) {
  if (word.size() > 19) return 0;
  for (int i = 0; i < count; ++i)
    if (EqualsNoCase(word, DdeString(first + static_cast<unsigned>(i)))) return i + 1;
  return 0;
}

// The file must open, hold at least 8 bytes and start with a known tag.
bool HasCardFileHeader(const std::string& path) {
  card::DiskFile file(path, card::DiskFile::Mode::Read);
  char tag[8] = {};
  return file && file.ReadAt(0, tag, sizeof tag) && card::CheckCardFileTag(tag, sizeof tag) != card::CardFileVersion::None;
}

std::string Joined(unsigned first, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    if (i) out += ListSeparator();
    out += DdeString(first + static_cast<unsigned>(i));
  }
  return out;
}

}  // namespace

// Gives back the normalised path of an existing card file, or nothing. The tests run from the text
// to the file: characters, shape of the name, kind of file, extension and then header, so a file
// is opened only after the rest has passed.
std::optional<std::string> CheckPeerCardfilePath(std::string_view name) {
  if (name.empty() || !IsCleanText(name, 4096)) return std::nullopt;
  std::filesystem::path p{std::string(name)};
  if (p.is_relative()) {
    // A bare name in the data folder; nothing climbs out of it.
    if (p.has_parent_path() || p.filename() == ".." || p.filename() == ".") return std::nullopt;
    // Relative names are joined to the data folder, so the result doesn't depend on the working
    // directory.
    p = std::filesystem::path(card::CardDataFolder()) / p;
  }
  const std::string path = p.lexically_normal().string();
  struct stat info {};
  // Folders, devices and missing files end here, before anything is opened.
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  if (!card::HasCardfileExtension(path) || !HasCardFileHeader(path)) return std::nullopt;
  return path;
}

int MatchDdeTopic(std::string_view name) {
  if (name.empty()) return kTopicEmpty;
  if (name.size() > kMaxTopicBytes || !IsCleanText(name, kMaxTopicBytes)) return kTopicNone;
  if (EqualsNoCase(name, DdeString(kStrSystemName))) return kTopicSystem;
  if (EqualsNoCase(name, DdeString(kStrCardfileName))) return kTopicCurrent;
  const std::string& ext = DdeString(kStrCardfileExtension);
  // A name with the card file extension counts as a topic only if the file passes the check at
  // this moment, so the same name can match now and not later.
  if (!ext.empty() && (EqualsNoCase(name, ext) || EndsWithNoCase(name, ext)))
    return CheckPeerCardfilePath(name) ? kTopicPath : kTopicNone;
  return kTopicNone;
}

// Topic t and item n, both from 1, give (t - 1) * 10 + (n - 1): the third item of topic 2 is 12.
// An unknown item gives (t - 1) * 10 - 1, here 9, which no served item uses. argument is left
// untouched if the topic itself is not one of the three.
int DdeItemTypeOfTopic(std::string_view topic, std::string_view item, std::string* argument) {
  const int t = MatchDdeTopic(topic);
  if (t < 1 || t > 3) return t * 10 - 12;
  std::string_view rest;
  const std::string_view word = FirstWord(item, &rest);
  int n = 0;
  // Items of the system topic take no argument, so trailing text makes the item unknown.
  if (t == kTopicSystem) n = TrimBlanks(rest).empty() ? FindItemInTable(word, kStrItemSysItems, kSystemItems) : 0;
  else n = FindItemInTable(word, kStrItemCardsByName, t == kTopicCurrent ? kCurrentItems : kPathItems);
  if (argument) *argument = std::string(rest);
  return n ? (t - 1) * 10 + (n - 1) : (t - 1) * 10 - 1;
}

bool IsAdvisableItem(int type) { return (type >= 0 && type <= 3) || (type >= 10 && type <= 15) || (type >= 20 && type <= 24); }

// Types 15 and 16 only read what is already in memory, so they are answered without a commit and
// even while the program is busy.
bool ItemTouchesCardBook(int type) { return (type >= 10 && type <= 14) || (type >= 20 && type <= 24); }

// The last digit alone decides, so 12 and 22 both list marked cards by name. A negative type gives
// a negative remainder and so no flags.
unsigned ListFlagsOfType(int type) {
  static constexpr unsigned kFlags[4] = {kListByName, kListByNumber, kListByName | kListMarkedOnly, kListByNumber | kListMarkedOnly};
  const int i = type % 10;
  return i >= 0 && i < 4 ? kFlags[i] : 0;
}

bool IsAllCardsWord(std::string_view argument) {
  argument = TrimBlanks(argument);
  const std::string& word = DdeString(kStrAllCards);
  // The full word or its first byte will do, in the exact letter case. An empty word matches
  // nothing; otherwise an empty argument would ask for all cards.
  return !word.empty() && (argument == word || argument == std::string_view(word).substr(0, 1));
}

// A badly formed argument or a number beyond the card count fails. A well-formed one that finds no
// card is still ok and gives just the terminator.
ServedText ListCardsFrom(const card::OpenCardfileState& st, std::string_view argument, unsigned flags) {
  ServedText out;
  const bool all = IsAllCardsWord(argument);
  std::string name;
  std::int32_t number = 0;
  if (!all) {
    const std::string_view a = TrimBlanks(argument);
    if (flags & kListByName) {
      if (a.size() < 2 || a.front() != '{' || a.back() != '}') return out;
      name = std::string(a.substr(1, a.size() - 2));
    } else if (flags & kListByNumber) {
      const auto n = ParseCardNumber(a);
      if (!n || *n < 1 || *n > kMaxListNumber) return out;
      number = *n;
    }
  }
  const int count = ServedCardCount(st);
  // Also right for marked cards, since there can't be more of them than cards.
  if (!all && (flags & kListByNumber) && number > count) return out;
  std::string text;
  int counted = 0;
  int first = 0;
  if (!all && (flags & kListByNumber) && !(flags & kListMarkedOnly)) {
    first = number - 1;  // every card counts: straight to it
    // For number 7 the loop starts at index 6 with 6 already counted, so its first step counts 7
    // and matches.
    counted = first;
  }
  for (int i = first; i < count; ++i) {
    const card::CardIndexEntry& e = st.index[static_cast<std::size_t>(i)];
    if ((flags & kListMarkedOnly) && !(e.flags & card::kEntryMarked)) continue;
    // With the marked flag only marked cards reach this line, so number 2 means the second marked
    // card, not card 2.
    ++counted;
    const std::string_view line = card::IndexLineOf(e);
    const bool taken = all || (flags & kListByName ? ContainsNoCase(line, name)
                               : flags & kListByNumber ? counted == number : true);
    if (!taken) continue;
    if (text.size() + line.size() + 4 >= kMaxListBytes) {
      out.cut = true;
      break;
    }
    text.append(line).append(ListSeparator());
    if (!all && (flags & kListByNumber)) break;  // one card has that number
  }
  if (!text.empty()) text.pop_back();
  out.ok = true;
  out.text = text + ListTerminator();
  return out;
}

// Returns 1 if the card file was already current or in the set, 2 if it was newly opened and 0 on
// failure. The set is searched before opening, so a card file already there is not opened again.
int SwitchToDdeCardfile(const std::string& path) {
  card::OpenCardfileState& st = card::OpenCardfile();
  card::CardfileSet& set = card::TheCardfileSet();
  if (!st.path.empty() && card::PathsEqual(st.path, path)) return 1;
  const int n = card::FindCardfileInSet(set, path);
  if (n >= 0) return card::SwitchToCardfile(set, st, n) ? 1 : 0;
  return card::OpenCardfileInSet(set, st, path, false) ? 2 : 0;
}

std::string TopicCardfilePath(std::string_view topic) {
  switch (MatchDdeTopic(topic)) {
    case kTopicCurrent: return card::OpenCardfile().path;
    // The check is run again because MatchDdeTopic keeps only its verdict, not the path. If the
    // file has gone in between, the result is empty.
    case kTopicPath: return CheckPeerCardfilePath(topic).value_or(std::string());
    default: return {};
  }
}

// Only reads the state it is given; committing and switching are up to the caller.
DdeReply BuildItemTextOn(const card::OpenCardfileState& st, int type, std::string_view argument) {
  DdeReply r;
  ServedText t;
  const std::string& term = ListTerminator();
  switch (type) {
    case 0: t = {true, Joined(kStrItemSysItems, kSystemItems) + term, false}; break;
    case 1: {
      std::string s;
      for (unsigned id : {kStrSystemName, kStrCardfileName, kStrCardfileExtension}) s += DdeString(id) + ListSeparator();
      t = {true, s + st.path + term, false};
      break;
    }
    case 2: t = {true, DdeString(kStrFormats) + term, false}; break;
    case 3: {
      // Trailing slashes are dropped, but a lone "/" stays, so the root folder doesn't become an
      // empty text.
      std::string folder = card::CardDataFolder();
      while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
      t = {true, folder + term, false};
      break;
    }
    case 10: case 11: case 12: case 13:
    case 20: case 21: case 22: case 23: t = ListCardsFrom(st, argument, ListFlagsOfType(type)); break;
    case 14: case 24: {
      const CardQuery q = ParseCardQuery(argument);
      // A malformed query leaves t as it was created, so the reply is not ok.
      if (q.code) t = RunCardQueryOn(st, q);
      break;
    }
    case 15: t = {true, st.path + term, false}; break;
    case 16: t = {true, std::string(card::IndexLineOf(st.currentEntry)) + term, false}; break;
    default: break;
  }
  r.ok = t.ok;
  r.text = std::move(t.text);
  r.cut = t.cut;
  return r;
}

DdeReply BuildDdeItemData(std::string_view topic, std::string_view item) {
  DdeReply r;
  if (!IsCleanText(topic, kMaxTopicBytes) || !IsCleanText(item, kMaxItemBytes)) {
    r.refusal = kMsgRequestRefused;
    return r;
  }
  std::string argument;
  const int type = DdeItemTypeOfTopic(topic, item, &argument);
  // Type 16 can be requested but is not an advisable item, so it is let through by name.
  if (!IsAdvisableItem(type) && type != 16) return r;
  if (ItemTouchesCardBook(type)) {
    if (ServerBook().isBusy()) {
      r.refusal = kMsgServerBusy;
      return r;
    }
    // The path is settled before the commit, so a topic that can't be resolved is refused with
    // nothing changed.
    const std::string path = type >= 20 ? TopicCardfilePath(topic) : card::OpenCardfile().path;
    if (type >= 20 && path.empty()) {
      r.refusal = kMsgCardfileRefused;
      return r;
    }
    // Committed before the switch, while the current card's own card file is still open, and
    // before the text is built from the state.
    card::CommitCurrentCard();
    if (type >= 20 && !SwitchToDdeCardfile(path)) return r;
  }
  return BuildItemTextOn(card::OpenCardfile(), type, argument);
}

}  // namespace exch
