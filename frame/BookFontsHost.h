// The fonts the user chose for the books' lists, labels and texts: read once per main window,
// and every later choice handed to both books at once.
#pragma once

namespace frame {

// Reads the fonts file when this main window has not read it yet (the card book or the notebook
// is being made) and connects the fonts' change notice to the card book and the notebook.
void EnsureBookFonts();

}  // namespace frame
