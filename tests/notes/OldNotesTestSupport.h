// Builds older notebooks byte by byte for the tests of the older format.
#pragma once

#include "notes/OldNotesFormat.h"
#include "tests/notes/NotesTestSupport.h"

#include "platform/sys/LittleEndian.h"

#include <fstream>
#include <string>
#include <vector>

inline void SpitBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

struct OldNoteLayout {
  int folderId = 0;
  std::string text;  // subject, CR, body as the texts file holds it
  std::uint32_t created = 1000;
  std::uint8_t flags = 0;
  int blocks = -1;   // -1: what the text needs
};

// Writes `<base>.hno`, `.hnx` and `.hnt` for the folders and notes given.
inline void WriteOldSet(const std::string& folderListName, const std::vector<notes::NoteFolderEntry>& folders,
                        const std::vector<OldNoteLayout>& notesIn) {
  std::string texts, index(2, '\0');
  sys::StoreU16(index.data(), static_cast<std::uint16_t>(notesIn.size()));
  for (const OldNoteLayout& n : notesIn) {
    notes::OldNoteIndexEntry e;
    e.flags = n.flags;
    e.folderId = static_cast<std::int16_t>(n.folderId);
    e.created = n.created;
    e.offset = static_cast<std::int32_t>(texts.size());
    const std::size_t need = n.text.size() / 256 + 1;
    e.blocks = static_cast<std::uint16_t>(n.blocks < 0 ? need : static_cast<std::size_t>(n.blocks));
    texts += n.text;
    texts.resize(static_cast<std::size_t>(e.offset) + need * 256, '\0');
    char raw[notes::kOldEntrySize];
    notes::EncodeOldEntry(e, raw);
    index.append(raw, sizeof raw);
  }
  SpitBytes(notes::MakeNotesFileName(folderListName, notes::kExtOlderFolderList), notes::EncodeFolderList(folders));
  SpitBytes(notes::MakeNotesFileName(folderListName, notes::kExtOlderIndex), index);
  SpitBytes(notes::MakeNotesFileName(folderListName, notes::kExtOlderTexts), texts);
}
