// Bringing back the unsaved changes that a working file holds after the program ended
// without saving. Cards are matched by their identity (creation stamp and serial), so each
// card comes back exactly as it was last stored, a renamed card replaces its old self, two
// cards of the same name stay two, and a card deleted before the crash stays deleted.
#pragma once

#include <optional>
#include <vector>

#include "cardfile/CardIo.h"
#include "cardfile/CardfileState.h"

namespace card {

struct WorkingFileScan {
  // DamagedTail: the last record was cut short (a crash during its write) and nothing follows.
  // Damaged: bytes that are no record were skipped and the records after them read.
  // BadFirstMarker: no record could be read. Stale: made against an earlier save (not read).
  enum class Status { Empty, Ok, BadFirstMarker, DamagedTail, Damaged, Stale };
  Status status = Status::Empty;
  std::vector<CardIndexEntry> live;   // the last live record of each card, in file order
  std::vector<CardIdentity> deleted;  // cards whose last record is a deletion
  std::optional<FieldNamesLocator> locator;
  std::optional<CardLayoutBlock> layout;
  // The working file could not be copied aside (full disk, read-only folder): it is then the
  // only copy of those changes and must not be emptied.
  bool mustKeepWorkingFile = false;
  bool HasChanges() const { return !live.empty() || !deleted.empty() || locator || layout; }
};

// Reads the records of a working file. Every length is checked against the limits and the
// file's size, and every card or layout record must name its own place; a torn record at the
// end (a write cut short) ends the scan, keeping what came before it, and damage is stepped
// over to the next record that can be read.
WorkingFileScan ScanWorkingFile(const DiskFile& file);

// Reads a cardfile's working file for a recovery. One made against another save of the card
// file is copied aside unread (Stale); a damaged one is copied aside and what could be read is
// returned. Either way the user is told the copy's name. When the copy cannot be made the
// scan says the working file must be kept as it is.
WorkingFileScan ExamineWorkingFile(const std::string& cardfilePath, const std::string& workingPath);

// Applies a scan to the open cardfile (its card file opened with keep, or the untitled one).
// Returns 0 when the cardfile would pass the card limit (message 496; the cards it matched are
// still applied).
int MergeRecoveredEntries(OpenCardfileState& st, const WorkingFileScan& scan);

enum class RecoveryOffer {
  Nothing,        // no unsaved changes, or the user let them go: the working file may be emptied
  Merged,         // brought back: the working file must be kept until the cardfile is saved
  KeptUntouched,  // not brought back and not copied aside: the working file must be kept as it is
};

// When the open cardfile's working file holds unsaved changes, asks whether to bring them back
// and merges them on Yes.
RecoveryOffer OfferWorkingFileRecovery(OpenCardfileState& st);

}  // namespace card
