// Copying card records as they are stored (the text keeps its stamp) from a cardfile's two
// files to the end of a working file, through one buffer.
#pragma once

#include <vector>

#include "cardfile/WorkingFile.h"

namespace card {

// Appends a record for every entry (placeholders left alone) to `to`; each entry then points at
// its new record (flag 4, and 8 when marked). `pending` records become live with a batch commit
// written after them. On failure `to` is cut back to where it was and false returned (entries
// then point at nothing written).
bool CopyCardRecords(const CardFilePair& from, DiskFile& to, std::vector<CardIndexEntry>& entries, bool pending);

}  // namespace card
