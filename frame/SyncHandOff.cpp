/*
 * Lets go of the data files a device synchronisation works on and takes them up again afterwards.
 * SyncPermissionStep is the way in: step 0 asks whether it may start, 1 closes, 2 reopens and 3
 * only gives the permission back. Closing and reopening each read the source paths from the
 * registry anew, and the card file and notes are touched only when the open ones match those
 * paths.
 */
#include "frame/SyncHandOff.h"

#include <strings.h>

#include "calendar/CalendarServices.h"
#include "calendar/CalendarState.h"
#include "cardfile/CardfileOpening.h"
#include "cardfile/CardfileSet.h"
#include "cardfile/CardfileState.h"
#include "cardfile/ui/CardBook.h"
#include "engine/SlotEngine.h"
#include "frame/FrameState.h"
#include "frame/MainWindowClose.h"
#include "frame/NeighbourServices.h"
#include "frame/SyncLauncher.h"
#include "frame/Views.h"
#include "notes/NotesFileName.h"
#include "platform/maker/IntlSettings.h"
#include "platform/sys/Paths.h"
#include "platform/sys/ResourceIds.h"
#include "platform/sys/Settings.h"

namespace frame {
namespace {

std::string ReadSource(const std::string& key, UINT valueId)
{
    char value[261] = {};
    const std::string name = LoadText(valueId, 100);
    // An empty name would read the key's default value instead.
    if (name.empty() || !IntlReadRegistryString(HKEY_LOCAL_MACHINE, key.c_str(), name.c_str(), value, sizeof value))
        return {};
    // A registry string may be stored without its terminator.
    value[sizeof value - 1] = '\0';
    return value;
}

// The answer of the saves made here must not carry over into a later close.
struct AnswerScope {
  ~AnswerScope() { Frame().answerInEffect = 0; }
};

// The card file's record in the set when it is the synchronised one; -1 otherwise.
int SyncedCardfile(const SyncSources& sources)
{
    if (!Frame().cardBook || sources.cardfile.empty()) return -1;
    return card::FindCardfileInSet(card::TheCardfileSet(), sources.cardfile);
}

bool NotesAreSynced(const SyncSources& sources)
{
    if (!Frame().notesBook || sources.notes.empty()) return false;
    const std::string open = Neighbours().notesFilePath();
    return !open.empty() && notes::IsSameNotesFile(open, sources.notes);
}

}  // namespace

SyncSources ReadSyncSources()
{
    const std::string key = LoadText(RID_STRING(2143), 260);
    SyncSources s;
    if (key.empty()) return s;
    s.calendar = ReadSource(key, RID_STRING(1519));
    // The second value name counts only when the first gives nothing.
    if (s.calendar.empty()) s.calendar = ReadSource(key, RID_STRING(2011));
    s.cardfile = ReadSource(key, RID_STRING(1585));
    s.notes = ReadSource(key, RID_STRING(2144));
    s.worldClock = ReadSource(key, RID_STRING(2146));
    return s;
}

// Drops the last four characters of the stem, so "homeabcd" gives "home", and puts the folder
// before it. A stem under four characters gives an empty path, which the caller takes as no match.
std::string SyncedCalendarPath(const std::string& storePath)
{
    std::string stem = sys::StemPart(sys::FileNamePart(storePath));
    if (stem.size() < 4) return {};
    stem.resize(stem.size() - 4);
    const std::string folder = storePath.substr(0, storePath.size() - sys::FileNamePart(storePath).size());
    return folder + stem;
}

// Goes through card file, calendar and notes; the first refusal returns 0 and the later ones are
// not asked. What was saved before it is not undone.
int CloseDataFilesForSync()
{
    FrameState& f = Frame();
    QuietSavingScope quiet;
    AnswerScope answer;
    const SyncSources sources = ReadSyncSources();
    card::CardfileSet& set = card::TheCardfileSet();
    if (const int n = SyncedCardfile(sources); n >= 0) {
        const int saved = card::SaveCardfileInSet(set, card::OpenCardfile(), n, 9);
        if (saved == 0 || saved == 7) return 0;
    }
    // Asked whenever its window exists, whatever the calendar source says; an answer of 0 stops
    // the hand-off.
    if (f.calendarWindow && !SendMessageA(f.calendarWindow, WM_COMMAND, 13054, 0)) return 0;
    // A notes file whose save is refused or fails stays open and the synchronisation waits:
    // letting it go would lose what was typed since the last save.
    if (NotesAreSynced(sources)) {
        const int saved = Neighbours().querySaveNotes(9);
        if (saved == 0 || saved == IDCANCEL) return 0;
    }
    return 1;
}

void ReopenDataFilesAfterSync()
{
    FrameState& f = Frame();
    const SyncSources sources = ReadSyncSources();
    if (const int n = SyncedCardfile(sources); n >= 0) {
        card::CardfileSet& set = card::TheCardfileSet();
        card::OpenCardfileState& st = card::OpenCardfile();
        card::CardfileSetRecord& r = set.records[static_cast<size_t>(n)];
        if (r.flags & card::kSetRecordLoaded) {
            r.flags &= ~card::kSetRecordLoaded;
            card::LoadCardfileOfSet(set, st, n);
        }
        // The reload of record n was given the shared open state; the current record, which may be
        // another, is put back into it before the book is refreshed.
        card::RestoreCardfileState(st, set.records[static_cast<size_t>(set.current)]);
        card::RefreshCardBook();
    }
    // The path pointer handed over points into sources, so it holds only until this function
    // returns.
    if (NotesAreSynced(sources))
        Neighbours().serviceCall("ReloadNotesFile", reinterpret_cast<LPARAM>(sources.notes.c_str()), 0);
    if (f.calendarWindow && !TestPlannerOption(0x40) && !sources.calendar.empty()) {
        const std::string synced = SyncedCalendarPath(sources.calendar);
        const std::string& open = CalendarPath();
        if (!synced.empty() && strcasecmp(open.c_str(), synced.c_str()) == 0) OpenCalendarFilePath(f.calendarWindow, open);
    }
    if (!sources.worldClock.empty() && f.worldClockHost) SendMessageA(f.worldClockHost, 2359, 0, 0);
}

LRESULT SyncPermissionStep(WPARAM step)
{
    switch (step) {
    case 0: return IsSyncAllowed() && GetOkToSync() ? 0 : 1;
    case 1:
        // Withdrawn before the files close. A refused step 1 leaves it so until step 2 or 3 gives
        // it back.
        SetOkToSync(0);
        return CloseDataFilesForSync() ? 0 : 1;
    case 2:
        ReopenDataFilesAfterSync();
        SetOkToSync(1);
        return 0;
    case 3:
        SetOkToSync(1);
        return 0;
    default:
        return 0;
    }
}

}  // namespace frame
