// The card book's side of the vCard import: imported cards are shown in the book and the import's
// messages come up over it.
#pragma once

namespace card {

// Plugs the card book into the vCard import; the card book calls it when it is made.
void InstallCardBookImportServices();

}  // namespace card
