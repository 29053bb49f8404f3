#include "notes/ui/NotesView.h"

#include "notes/NotesStrings.h"
#include "platform/maker/KTime.h"
#include "platform/sys/ResourceIds.h"

namespace notes {

NotesView& TheNotes() {
  static NotesView view;
  return view;
}

std::int32_t NotesNow() { return static_cast<std::int32_t>(CurrentTimeValue(nullptr)); }

int ShowNotesMessage(unsigned id, const std::string& insert, UINT flags) {
  std::string text = NotesString(id);
  for (const char* mark : {"%1", "%s"}) {
    const std::size_t at = text.find(mark);
    if (at != std::string::npos) {
      text.replace(at, 2, insert);
      break;
    }
  }
  NotesView& v = TheNotes();
  if (v.ask.message) return v.ask.message(text, flags);
  HWND owner = v.bookWindow;
  while (owner && GetParent(owner)) owner = GetParent(owner);
  return MessageBoxA(owner, text.c_str(), NotesString(RID_STRING(45)).c_str(), flags);
}

std::string EditorPlainText(HWND editor) {
  if (!IsWindow(editor)) return {};
  const LRESULT n = SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0);
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  const LRESULT got = SendMessageA(editor, WM_GETTEXT, s.size(), reinterpret_cast<LPARAM>(s.data()));
  s.resize(static_cast<std::size_t>(got < 0 ? 0 : got));
  return s;
}

std::string CachedSubjectOf(const NoteIndexEntry& entry) {
  NotesView& v = TheNotes();
  if (entry.offset == kNoRecord) return {};
  const std::uint8_t working = entry.flags & kEntryInWorkingFile;
  auto it = v.subjects.find(entry.identity);
  if (entry.identity && it != v.subjects.end() && it->second.offset == entry.offset && it->second.inWorking == working)
    return it->second.text;
  std::string text = ReadNoteSubject(v.book.set, entry, v.page.scratchSubject);
  if (entry.identity) v.subjects[entry.identity] = {entry.offset, working, text};
  return text;
}

SubjectOf CachedSubjectReader() {
  return [](const NoteIndexEntry& e) { return CachedSubjectOf(e); };
}

bool NotesViewShown() {
  const NotesView& v = TheNotes();
  return v.bookWindow && IsWindowVisible(v.bookWindow);
}

}  // namespace notes
