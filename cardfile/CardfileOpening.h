// Moving cardfiles in and out of the set shown as the card book's tabs and making one of them
// the open cardfile: opening by path, reopening the set's current cardfile at start-up,
// switching tabs, saving each cardfile, closing cardfiles and the one untitled cardfile. The
// card book plugs in what needs its windows (committing the card on screen, asking for a file
// name, refreshing tabs and caption); without it these steps run headless.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cardfile/CardfileSet.h"

namespace card {

struct CardfileUi {
  // Asks a name for saving the untitled cardfile; empty when the user cancelled.
  std::function<std::string(const OpenCardfileState&)> askSaveName;
  // Asks which card file to open; empty when the user cancelled.
  std::function<std::string()> askOpenName;
  // The open cardfile changed (tabs, caption, list area, slider, look-up list to follow).
  std::function<void()> openCardfileChanged;
  // A new untitled cardfile was made because no cardfile was left (the field dialog follows).
  std::function<void()> madeUntitledCardfile;
};
CardfileUi& TheCardfileUi();

// The path ends in a cardfile extension (that of the current or of the older format).
bool HasCardfileExtension(const std::string& path);
// A tab's label: the file name without extension (the untitled name without its parentheses),
// at most 24 bytes of whole characters, in title case.
std::string CardfileTabLabel(const std::string& path);

// Saving under `path` empties the working file of that path. When it holds the unsaved
// changes of an earlier run (another cardfile of that name that was never recovered), the user
// is asked first (question 2741); false when the save must not go on.
bool MayTakeWorkingFileOf(const OpenCardfileState& st, const std::string& path);

// Opens a card file as the open cardfile, outside the set; starts at its first card.
int OpenCardfileAsCurrent(OpenCardfileState& st, const std::string& path);

// Offers to save the open cardfile. mode 9 saves without asking. Returns 6 or 9 saved or
// nothing to save (9 for mode 9), 7 declined, 0 cancelled or failed.
int OfferToSaveCardfile(OpenCardfileState& st, int mode);
int SaveCardfileInSet(CardfileSet& set, OpenCardfileState& st, int n, int mode);
// Loads record n in the background; the open cardfile stays current.
int LoadCardfileOfSet(CardfileSet& set, OpenCardfileState& st, int n);
// 1 when switched; 0 when n is current already or it failed.
int SwitchToCardfile(CardfileSet& set, OpenCardfileState& st, int n);
// The untitled cardfile: made once, shown again (message 2703) when it exists.
int NewCardfileInSet(CardfileSet& set, OpenCardfileState& st);
// Opens a cardfile by path into the set (or shows it when it is in the set already: with
// unsaved changes question 2704 asks to save them, reread the file or cancel). The path is
// kept as given, whatever its extension.
int OpenCardfileInSet(CardfileSet& set, OpenCardfileState& st, const std::string& path, bool ask);
// Start-up: the set's current cardfile, else the next one that opens, else a new untitled
// cardfile. A current cardfile that no longer exists is dropped with a warning.
int ReopenCurrentCardfile(CardfileSet& set, OpenCardfileState& st);
// The whole start: unsaved changes of an earlier run offered back first, then the cardfile
// named on the command line (when none was recovered), and the set's current cardfile opened
// unless it is loaded already, so that it holds its cards before any view shows it.
int OpenCardfileSetAtStart(CardfileSet& set, OpenCardfileState& st, const std::string& named);
// Offers to save every loaded cardfile; Yes to All saves the rest without asking.
int SaveEachCardfile(CardfileSet& set, OpenCardfileState& st, int mode);
// Closes record n (asking to save it); 0 when the user cancelled.
int CloseCardfileOfSet(CardfileSet& set, OpenCardfileState& st, int n);
// Closes the records chosen in the Close dialog (record numbers); the last one closed leaves
// a new untitled cardfile.
int CloseChosenCardfiles(CardfileSet& set, OpenCardfileState& st, std::vector<int> records);

}  // namespace card
