#include "frame/SaveAllFiles.h"

#include "cardfile/CardfileSet.h"
#include "frame/FrameState.h"
#include "frame/MainWindowClose.h"
#include "frame/NeighbourServices.h"
#include "frame/Views.h"

namespace frame {
namespace {

// The answer of this Save All must not carry over into a later close, also when a save refuses.
struct AnswerScope {
  ~AnswerScope() { Frame().answerInEffect = 0; }
};

}  // namespace

int SaveAllFiles()
{
    FrameState& f = Frame();
    AnswerScope answer;
    const bool hadUntitled = !card::NoUntitledCardfile(card::TheCardfileSet());
    {
        QuietSavingScope quiet;
        if (!SaveBooksOnClose(9)) return 0;
    }
    // Saving the untitled card file gave it a name, which its tab shows.
    if (hadUntitled) {
        RefreshCardfileTabs(card::TheCardfileSet().current);
        if (IsCardListView()) InvalidateBookListArea(f.cardBook);
    }
    if (f.calendarWindow && !SendMessageA(f.calendarWindow, WM_COMMAND, 13054, 0)) return 0;
    if (IsNotepadView()) CheckEmptyFolderPage();
    return 1;
}

}  // namespace frame
