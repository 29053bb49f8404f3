#include "frame/BookFontsHost.h"

#include "cardfile/ui/CardBook.h"
#include "cardfile/ui/CardBookFonts.h"
#include "frame/FrameState.h"
#include "notes/ui/NotesBookWindow.h"

namespace frame {

void EnsureBookFonts()
{
    // Fonts chosen in this run are only in memory until the exit writes them: read the file
    // once, not again when the second book is made.
    static HWND readFor = nullptr;
    if (readFor != Frame().mainWindow || !readFor) {
        readFor = Frame().mainWindow;
        card::LoadBookFonts();
        card::SetBookFontsChangedHook([](unsigned slots) {
            card::ApplyCardBookFonts(slots);
            notes::ApplyNoteBookFonts(slots);
        });
    }
    // A book made after the other one takes the fonts read then.
    card::ApplyCardBookFonts(card::kSlotCardList | card::kSlotCardLabels | card::kSlotCardText);
    notes::ApplyNoteBookFonts(card::kSlotNoteList);
}

}  // namespace frame
