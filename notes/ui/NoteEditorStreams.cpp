/*
 * Moves rich text between memory and the editors through stream callbacks, and joins that to the
 * set's record functions. Loading reads both streams from the set before it touches an editor.
 * Storing takes the text out of the editors, writes the record and only then marks the editors
 * unmodified.
 */
#include "notes/ui/NoteEditorStreams.h"

#include "platform/win/RichEdit.h"

#include <algorithm>
#include <cstring>

namespace notes {

namespace {

struct InCookie {
  std::string_view bytes;
  std::size_t used = 0;
};

// Hands out the stored bytes and no more.
DWORD CALLBACK NoteRTF_OpenProc(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
  auto* in = reinterpret_cast<InCookie*>(cookie);
  // Gives the smaller of what is asked and what is left: 5000 bytes asked for 4096 at a time go
  // out as 4096, 904 and then 0, which ends the stream.
  const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(std::max<LONG>(cb, 0)), in->bytes.size() - in->used);
  std::memcpy(buffer, in->bytes.data() + in->used, n);
  in->used += n;
  *pcb = static_cast<LONG>(n);
  return 0;
}

DWORD CALLBACK NoteRTF_SaveProc(DWORD_PTR cookie, LPBYTE buffer, LONG cb, LONG* pcb) {
  reinterpret_cast<std::string*>(cookie)->append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(cb));
  *pcb = cb;
  return 0;
}

}  // namespace

std::string StreamOutNote(HWND editor) {
  std::string out;
  if (!IsWindow(editor)) return out;
  EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&out), 0, NoteRTF_SaveProc};
  SendMessageA(editor, EM_STREAMOUT, SF_RTF, reinterpret_cast<LPARAM>(&es));
  return out;
}

bool StreamInNote(HWND editor, std::string_view bytes) {
  if (!IsWindow(editor)) return false;
  // The cookie and `bytes` need only outlive the SendMessageA call, which returns after the last
  // callback.
  InCookie cookie{bytes};
  EDITSTREAM es{reinterpret_cast<DWORD_PTR>(&cookie), 0, NoteRTF_OpenProc};
  if (bytes.empty()) {
    SetWindowTextA(editor, "");
  } else {
    SendMessageA(editor, EM_STREAMIN, SF_RTF, reinterpret_cast<LPARAM>(&es));
  }
  SendMessageA(editor, EM_SETMODIFY, FALSE, 0);
  return es.dwError == 0;
}

bool ReadNoteRecord(const NotesSet& set, const NoteIndexEntry& entry, HWND subjectEditor, HWND bodyEditor) {
  std::string subject, body;
  if (!ReadNoteStreams(set, entry, subject, body)) return false;
  bool ok = true;
  // The stream call stands before `&& ok`, so the body is still loaded when the subject fails.
  if (subjectEditor) ok = StreamInNote(subjectEditor, subject) && ok;
  if (bodyEditor) ok = StreamInNote(bodyEditor, body) && ok;
  return ok;
}

bool WriteNotePageRecord(NotesSet& set, std::size_t position, HWND subjectEditor, HWND bodyEditor, std::int32_t now,
                         bool bodyAsStored) {
  // Nothing is written here, yet the answer is true: callers see false only for a failed write.
  if (set.readOnly || position >= set.entries.size()) return true;
  // A changed subject alone need not write the whole body out of the editor again.
  std::string storedSubject, body;
  const NoteIndexEntry& entry = set.entries[position];
  // A note without a record, or with an unreadable one, has no stored body to reuse, so the
  // editor's text is taken.
  if (!bodyAsStored || entry.offset == kNoRecord || !ReadNoteStreams(set, entry, storedSubject, body))
    body = StreamOutNote(bodyEditor);
  if (!WriteNoteRecord(set, position, StreamOutNote(subjectEditor), body, now)) return false;
  set.entries[position].flags |= kEntryFromPage;
  // Reached only after a successful write; a failed one leaves the editors marked as modified.
  SendMessageA(subjectEditor, EM_SETMODIFY, FALSE, 0);
  SendMessageA(bodyEditor, EM_SETMODIFY, FALSE, 0);
  return true;
}

}  // namespace notes
