/*
 * Keeps the open cardfile in st while the set's records hold stored copies of the loaded ones.
 * Switching tabs and opening by path first commit the card on screen, store st into the current
 * record, and then load st from the record that becomes current. Opening works on a copy of the
 * state, so a failed open leaves st as it was. Saving runs through OfferToSaveCardfile, which acts
 * on whatever cardfile its st holds; the set functions therefore bring the right record into a
 * state before calling it. Window work goes through the callbacks of TheCardfileUi, which may be
 * unset.
 */
#include "cardfile/CardfileOpening.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "cardfile/CardFieldOrder.h"
#include "cardfile/CardFileFormat.h"
#include "cardfile/CardIndex.h"
#include "cardfile/CardRecovery.h"
#include "cardfile/CardServices.h"
#include "cardfile/CardQuery.h"
#include "cardfile/CardStrings.h"
#include "cardfile/CardTemplates.h"
#include "cardfile/CardText.h"
#include "cardfile/CardUndo.h"
#include "cardfile/OlderCardFiles.h"
#include "cardfile/WorkingFile.h"

namespace card {

namespace {

// The callback is tested first because it stays empty when no card book has plugged in.
void Changed() {
  if (TheCardfileUi().openCardfileChanged) TheCardfileUi().openCardfileChanged();
}

// Two places can hold a change: the cardfile's own flag, and the entry of the current card, whose
// changed flag may be set while st.modified is still false.
bool HasChanges(const OpenCardfileState& st) { return st.modified || (st.currentEntry.flags & kEntryChanged); }

// Case-insensitive ASCII ending, with or without the extension's dot.
bool EndsWithExtension(const std::string& path, std::string_view bare) {
  // With the dot stripped and put back below, ".abc" and "abc" behave alike: "x.ABC" matches,
  // "xabc" does not. An empty extension matches nothing; otherwise a path ending in a bare dot
  // would pass.
  if (!bare.empty() && bare[0] == '.') bare.remove_prefix(1);
  if (bare.empty()) return false;
  const std::string ext = std::string(1, '.') + std::string(bare);
  if (path.size() < ext.size()) return false;
  return std::equal(ext.rbegin(), ext.rend(), path.rbegin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

// Entry 0 of the index is read without a test, so the index must already hold an entry when this
// is called.
void ResetPosition(OpenCardfileState& st) {
  st.currentCard = 0;
  st.firstVisibleRow = st.firstListRow = 0;
  st.currentEntry = st.index[0];
}

// A new untitled cardfile with the usual fields of a contact, so that cards can be added at once;
// unchanged until the user adds something.
bool NewUntitledCardfile(OpenCardfileState& st) {
  // NewCardBook runs before modified is cleared, so that what it does to the state does not count
  // as a user's change and no save question follows for an untouched cardfile.
  if (!NewCardBook(st, DefaultCardFieldNames())) return false;
  st.modified = false;
  ClearQueryConditions();  // the query of the cardfile before does not carry over
  return true;
}

// A new untitled cardfile as the only record.
int MakeUntitledSet(CardfileSet& set, OpenCardfileState& st) {
  // The new cardfile is built before the records are cleared, so a failure here leaves the set as
  // it was. With the set empty, the add below can land only at index 0, which is why records[0] is
  // used directly.
  if (!NewUntitledCardfile(st)) return 0;
  set.records.clear();
  set.current = 0;
  if (AddCurrentCardfileToSet(set, st) < 0) return 0;
  set.records[0].flags = kSetRecordLoaded | kSetRecordUntitled;
  if (TheCardfileUi().madeUntitledCardfile) TheCardfileUi().madeUntitledCardfile();
  return 1;
}

}  // namespace

CardfileUi& TheCardfileUi() {
  static CardfileUi ui;
  return ui;
}

bool HasCardfileExtension(const std::string& path) {
  return EndsWithExtension(path, CardString(kStrCardfileExtension)) ||
         EndsWithExtension(path, CardString(kStrVersion2Extension));
}

// The name is cut to whole characters first and cased afterwards, byte by byte. A letter is a
// capital at the start or after a space, so "my BIG book" gives "My Big Book".
std::string CardfileTabLabel(const std::string& path) {
  std::string name;
  if (path.empty()) {
    name = CardString(kStrUntitledName);
    if (!name.empty() && name.front() == '(') name.erase(0, 1);
    if (!name.empty() && name.back() == ')') name.pop_back();
  } else {
    name = FileNameOfPath(path, false);
  }
  name.resize(FitCharacters(name, 24));
  bool start = true;
  for (char& c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Bytes of a multi-byte character are left alone, since toupper and tolower on single bytes
    // could break it. They still end the start of a word: "éCOLE" becomes "école".
    if (u >= 0x80) {
      start = false;
      continue;
    }
    c = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
    start = c == ' ';
  }
  return name;
}

// Goes from the cheap answers to the question: the cardfile's own path and a path without a
// working file need no asking. A held working file is refused outright, and one with unrecovered
// changes is put to the user, where an answer other than Yes or Yes to All stops the save.
bool MayTakeWorkingFileOf(const OpenCardfileState& st, const std::string& path) {
  if (IsCurrentCardfilePath(st, path)) return true;
  const std::string working = WorkingFilePath(path);
  if (working.empty() || !FileExists(working)) return true;
  if (IsWorkingFileHeld(working)) {
    // The only copy of changes that could not be put aside: never emptied in this run.
    ShowMessageFromTable(kMsgOpenedReadOnlyToKeepChanges, working);
    return false;
  }
  DiskFile file(working, DiskFile::Mode::Read);
  if (!file || !ScanWorkingFile(file).HasChanges()) return true;
  const int answer = ShowMessageDialog(kMsgOverwriteUnrecoveredChanges, working);
  return answer == kAnswerYes || answer == kAnswerYesToAll;
}

int OpenCardfileAsCurrent(OpenCardfileState& st, const std::string& path) {
  // The open runs on a copy, and st is replaced after it succeeded. The path joins the list of
  // open cardfiles last, so a failed open leaves no entry there.
  OpenCardfileState next = st;
  if (!CardFileOpen(next, path, false)) return 0;
  ResetPosition(next);
  next.findState = 0;
  st = std::move(next);
  UpdateOpenCardfileList(path, "", 1);
  return 1;
}

int OfferToSaveCardfile(OpenCardfileState& st, int mode) {
  // What is returned when nothing needs saving. Mode 9 gives 9 back, so that a caller looping over
  // cardfiles does not fall out of Yes to All at an unchanged one.
  const int nothing = mode == kAnswerYesToAll ? kAnswerYesToAll : kAnswerYes;
  if (st.readOnly || !HasChanges(st)) return nothing;
  // The commit has to come before the save, or edits still on screen would be missing from it. A
  // refused commit counts as a cancel.
  if (!CommitCurrentCard()) return 0;
  int answer = mode;
  if (mode != kAnswerYesToAll) {
    answer = ShowMessageDialog(kMsgSaveChanges, st.path.empty() ? CardString(kStrUntitledName) : st.path);
    if (answer == kAnswerCancel || answer == 0) return 0;
    if (answer == kAnswerNo) return kAnswerNo;
  }
  const int saved = answer == kAnswerYesToAll ? kAnswerYesToAll : kAnswerYes;
  std::string name = st.path;
  if (name.empty()) {
    st.findMode = 1;
    name = TheCardfileUi().askSaveName ? TheCardfileUi().askSaveName(st) : std::string();
    // An empty name means the user cancelled or no callback is set; both return 0, so a headless
    // run cannot save an untitled cardfile.
    if (name.empty()) return 0;
    // A version-2 name gets a copy in that layout; the cardfile itself stays as it is.
    if (const int copy = SaveAsVersion2IfNamed(st, name); copy != 0) return copy > 0 ? saved : 0;
  }
  // The old path is kept because both lists below are keyed by it: the recovery entry goes under
  // the old name, and the open list swaps old for new. For an untitled cardfile the old path is
  // "". Neither list is touched unless the save succeeded.
  const std::string old = st.path;
  if (!MayTakeWorkingFileOf(st, name)) return 0;
  if (!CardFileSave(st, name)) return 0;
  RemoveRecoveryPath(old);
  if (old != name) UpdateOpenCardfileList(old, name, 0);
  st.modified = false;
  return saved;
}

// Borrows st for record n: the current state is parked in its record, n is loaded into st, offered
// for saving and stored back, and then the current one returns. This happens on cancel too, so the
// caller finds its own cardfile in st. The number n must be valid; it is not checked here.
int SaveCardfileInSet(CardfileSet& set, OpenCardfileState& st, int n, int mode) {
  if (!CommitCurrentCard()) return 0;
  const int cur = set.current;
  if (n != cur) {
    StoreCardfileState(st, set.records[cur]);
    RestoreCardfileState(st, set.records[n]);
  }
  const int answer = OfferToSaveCardfile(st, mode);
  if (answer != 0) {
    // Any answer but 0 stores the state, also No. Storing takes over st.path, so a name given
    // during the save reaches the record, and with a path it stops being the untitled one that
    // FindCardfileInSet("") looks for.
    StoreCardfileState(st, set.records[n]);
    if (!st.path.empty()) set.records[n].flags &= ~kSetRecordUntitled;
  }
  if (n != cur) RestoreCardfileState(st, set.records[cur]);
  return answer;
}

int LoadCardfileOfSet(CardfileSet& set, OpenCardfileState& st, int n) {
  auto& r = set.records[n];
  if (r.flags & kSetRecordLoaded) return 1;
  // The open cardfile is parked and restored at the end, whatever the result. The file is opened
  // into a separate copy, so a failed load changes neither st nor record n.
  StoreCardfileState(st, set.records[set.current]);
  int result = 1;
  if (!(r.flags & kSetRecordUntitled)) {
    OpenCardfileState other = st;
    result = OpenCardfileAsCurrent(other, r.path);
    if (result) {
      // StoreCardfileState replaces r.path with the path of the state, so the path as the user
      // gave it is put back afterwards.
      const std::string typed = r.path;
      StoreCardfileState(other, r);
      r.path = typed;
      r.flags = kSetRecordLoaded;
    }
  }
  RestoreCardfileState(st, set.records[set.current]);
  return result;
}

int SwitchToCardfile(CardfileSet& set, OpenCardfileState& st, int n) {
  if (!CommitCurrentCard()) return 0;
  if (n == set.current || n < 0 || n >= static_cast<int>(set.records.size())) return 0;
  // The state is stored before set.current moves; the other way round it would overwrite the
  // record of the target. A failed load returns with set.current unchanged.
  StoreCardfileState(st, set.records[set.current]);
  if (!(set.records[n].flags & kSetRecordLoaded) && !LoadCardfileOfSet(set, st, n)) return 0;
  set.current = n;
  RestoreCardfileState(st, set.records[n]);
  Changed();
  return 1;
}

int NewCardfileInSet(CardfileSet& set, OpenCardfileState& st) {
  if (!CommitCurrentCard()) return 0;
  if (!set.records.empty()) StoreCardfileState(st, set.records[set.current]);
  // An empty path looks for the untitled flag, so at most one untitled cardfile comes from here.
  // The existing one is shown again with its cards.
  if (int n = FindCardfileInSet(set, ""); n >= 0) {
    ShowMessageFromTable(kMsgNeedNoUntitled);
    set.current = n;
    RestoreCardfileState(st, set.records[n]);
    Changed();
    return 1;
  }
  // The cardfile is built in its own state and enters st after the set took it in. If the set
  // cannot grow, st and set.current still describe the cardfile shown before.
  OpenCardfileState fresh;
  if (!NewUntitledCardfile(fresh)) return 0;
  const int n = AddCurrentCardfileToSet(set, fresh);
  if (n < 0) return 0;
  set.records[n].flags = kSetRecordLoaded | kSetRecordUntitled;
  set.current = n;
  st = std::move(fresh);
  Changed();
  return 1;
}

int OpenCardfileInSet(CardfileSet& set, OpenCardfileState& st, const std::string& path, bool ask) {
  if (!CommitCurrentCard()) return 0;
  const bool hadRecords = !set.records.empty();
  if (hadRecords) StoreCardfileState(st, set.records[set.current]);
  if (int n = FindCardfileInSet(set, path); n >= 0) {
    auto& r = set.records[n];
    if (!(r.flags & kSetRecordLoaded) && !LoadCardfileOfSet(set, st, n)) return 0;
    // The test reads the stored state of the record, which is current because st was stored above.
    // Without changes the record is just shown and its file is not read again.
    const bool modified = r.state && HasChanges(*r.state);
    if (!modified) {
      set.current = n;
      RestoreCardfileState(st, r);
      Changed();
      return 1;
    }
    const int answer = ask ? ShowMessageDialog(kMsgOpenModifiedAgain, r.path) : kAnswerYes;
    if (answer == kAnswerCancel || answer == 0) return 0;
    if (answer != kAnswerNo) {
      SaveCardfileInSet(set, st, n, kAnswerYesToAll);
      set.current = n;
      RestoreCardfileState(st, set.records[n]);
      Changed();
      return 1;
    }
    // No: the cardfile is read again from its file, its unsaved changes dropped.
  }
  OpenCardfileState next = st;
  if (!OpenCardfileAsCurrent(next, path)) return 0;
  // After a No, the path is found in the set again and its record is overwritten, so rereading a
  // cardfile makes no second tab. A path not yet in the set gets a new record at the end.
  const int n = AddCurrentCardfileToSet(set, next);
  if (n < 0) return 0;
  set.records[n].path = path;
  set.records[n].flags = kSetRecordLoaded;
  set.current = n;
  st = std::move(next);
  // What is in st now comes from the file itself, so the path no longer needs an offer of
  // recovery.
  RemoveRecoveryPath(path);
  Changed();
  return 1;
}

int ReopenCurrentCardfile(CardfileSet& set, OpenCardfileState& st) {
  if (set.records.empty()) return MakeUntitledSet(set, st);
  // The stored number may lie outside the set: 5 with three records becomes 2, and a negative one
  // becomes 0.
  set.current = std::clamp(set.current, 0, static_cast<int>(set.records.size()) - 1);
  auto open = [&](int n) {
    auto& r = set.records[n];
    // A record loaded already (a recovered one) keeps what it holds.
    if (r.flags & kSetRecordLoaded) return true;
    if (r.flags & kSetRecordUntitled) {
      OpenCardfileState fresh;
      if (!NewUntitledCardfile(fresh)) return false;
      StoreCardfileState(fresh, r);
      r.flags |= kSetRecordLoaded;
      return true;
    }
    if (!FileExists(r.path)) {
      // A cardfile that is gone is dropped with a word to the user; the start goes on.
      if (!TellOfConversionBackup(r.path)) ShowMessageFromTable(kMsgCardfileMissing, r.path);
      return false;
    }
    OpenCardfileState next = st;
    if (!OpenCardfileAsCurrent(next, r.path)) return false;
    const std::string typed = r.path;
    StoreCardfileState(next, r);
    r.path = typed;
    r.flags = kSetRecordLoaded;
    return true;
  };
  // The current record first, then the others from the first; each that cannot be opened goes.
  if (!open(set.current)) {
    // If the current of A, B and C is C and it fails, C goes and A is tried, then B. Each failure
    // removes record 0, so the loop ends at the first that opens or with an empty set, which then
    // gets an untitled cardfile.
    RemoveCardfileRecord(set, set.current);
    set.current = 0;
    while (!set.records.empty() && !open(0)) RemoveCardfileRecord(set, 0);
    if (set.records.empty()) return MakeUntitledSet(set, st);
  }
  RestoreCardfileState(st, set.records[set.current]);
  Changed();
  return 1;
}

int OpenCardfileSetAtStart(CardfileSet& set, OpenCardfileState& st, const std::string& named) {
  // Recovery runs before anything is opened by name. If it merged something, the named cardfile is
  // not opened in this start.
  int ok = RecoverUnsavedCardChanges(set, st);
  if (!ok && !named.empty() && HasCardfileExtension(named) && FileExists(named)) ok = OpenCardfileInSet(set, st, named, false);
  // A recovery loads only the cardfiles it merged; the current one may not be among them.
  const bool currentLoaded = ok && set.current >= 0 && set.current < static_cast<int>(set.records.size()) &&
                             (set.records[set.current].flags & kSetRecordLoaded);
  if (!currentLoaded) ok = ReopenCurrentCardfile(set, st);
  return ok;
}

int SaveEachCardfile(CardfileSet& set, OpenCardfileState& st, int mode) {
  if (!CommitCurrentCard()) return 0;
  if (set.records.empty()) return OfferToSaveCardfile(st, mode);
  StoreCardfileState(st, set.records[set.current]);
  int answer = mode;
  for (std::size_t i = 0; i < set.records.size(); ++i) {
    auto& r = set.records[i];
    if (!(r.flags & kSetRecordLoaded) || !r.state) continue;
    OpenCardfileState each = *r.state;
    // The record is copied directly here instead of through RestoreCardfileState, so the working
    // path has to be derived from the path by hand.
    each.workingPath = WorkingFilePath(each.path);
    // Once an answer was Yes to All it is passed on to the cardfiles after it. A No falls back to
    // the caller's mode, so the next one is asked about again.
    answer = OfferToSaveCardfile(each, answer == kAnswerYesToAll ? kAnswerYesToAll : mode);
    if (answer == 0) break;
    StoreCardfileState(each, r);
    if (!each.path.empty()) r.flags &= ~kSetRecordUntitled;
  }
  // The current cardfile may have been saved through its copy, so st takes over its new path and
  // cleared change flag. After a cancel, the cardfiles saved earlier stay saved.
  RestoreCardfileState(st, set.records[set.current]);
  return answer;
}

int CloseCardfileOfSet(CardfileSet& set, OpenCardfileState& st, int n) {
  if (n < 0 || n >= static_cast<int>(set.records.size())) return 0;
  auto& r = set.records[n];
  if (r.flags & kSetRecordLoaded) {
    if (!SaveCardfileInSet(set, st, n, kAnswerYes)) return 0;
    // For the current cardfile st is the state just saved; for another one it is the record. The
    // working file of a read-only cardfile is left in place.
    const bool readOnly = n == set.current ? st.readOnly : (r.state && r.state->readOnly);
    if (!readOnly) DeleteWorkingFileOf(r.path);
    if (!r.path.empty()) UpdateOpenCardfileList(r.path, "", -1);
  }
  // Its undo goes with it: reopened, the cardfile starts from its file, without the changes
  // the undo would take back.
  ForgetUndoRecordFor(r.path);
  set.records.erase(set.records.begin() + n);
  // Closing record 1 while 3 is current makes it 2, the same cardfile as before. Closing the
  // current one leaves the number, so the next record moves into it, or the previous one if it was
  // last. The caller must then reload st, which still holds the closed cardfile.
  if (n < set.current) --set.current;
  if (set.current >= static_cast<int>(set.records.size())) set.current = static_cast<int>(set.records.size()) - 1;
  if (set.current < 0) set.current = 0;
  return 1;
}

int CloseChosenCardfiles(CardfileSet& set, OpenCardfileState& st, std::vector<int> records) {
  if (!CommitCurrentCard()) return 0;
  if (!set.records.empty()) StoreCardfileState(st, set.records[set.current]);
  // Highest first, so the numbers of those still to close stay valid.
  std::sort(records.rbegin(), records.rend());
  // A number given twice would close a second cardfile, the one that moved into the freed place.
  // {1, 3, 3} becomes 3, 1.
  records.erase(std::unique(records.begin(), records.end()), records.end());
  const int before = set.current;
  for (int n : records) {
    if (n == set.current) {
      RestoreCardfileState(st, set.records[n]);
    }
    // A cancel ends the run, but the cardfiles closed before it stay closed.
    if (!CloseCardfileOfSet(set, st, n)) break;
    if (!set.records.empty()) RestoreCardfileState(st, set.records[set.current]);
  }
  (void)before;
  if (set.records.empty()) {
    if (!MakeUntitledSet(set, st)) return 0;
  } else {
    auto& r = set.records[set.current];
    // The record that moved up as current may never have been loaded, so it is opened now, before
    // views are told of the change.
    if (!(r.flags & (kSetRecordLoaded | kSetRecordUntitled))) {
      OpenCardfileState next = st;
      if (!OpenCardfileAsCurrent(next, r.path)) return 0;
      const std::string typed = r.path;
      StoreCardfileState(next, r);
      r.path = typed;
      r.flags = kSetRecordLoaded;
    }
    RestoreCardfileState(st, set.records[set.current]);
  }
  Changed();
  return 1;
}

}  // namespace card
