/*
 * Brings text and rich-text files in as new notes of the current folder. Each file is read whole
 * and decoded into a note stream, then its record is written and its entry placed among the
 * folder's notes, with the file's path as subject. A file that cannot be read or decoded is
 * reported and passed over, while a failed record write ends the run; notes added before that
 * stay. Counts, sorting and the choice of current note follow once, after the last file, and only
 * if something was added.
 */
#include "notes/NoteImport.h"

#include "notes/NoteTextStreams.h"
#include "notes/NotesToolStrings.h"
#include "platform/rtf/RtfReader.h"
#include "platform/rtf/RtfWriter.h"
#include "platform/sys/CodePage.h"
#include "platform/sys/File.h"
#include "platform/sys/Paths.h"

#include <QTextDocument>

#include <map>

namespace notes {

namespace {

// Rich text of a full body is a few times its characters; anything far beyond is refused unread.
constexpr std::size_t kMaxImportBytes = 64u * 1024 * 1024;

DecodedImport Fail(unsigned reason) {
  DecodedImport d;
  d.reason = reason;
  return d;
}

QString DecodeUtf16(const std::string& bytes, bool bigEndian) {
  QString text;
  text.reserve(static_cast<qsizetype>(bytes.size() / 2));
  // Starts behind the two-byte mark. The bytes 41 00 give 0x0041 in little-endian order and 0x4100
  // in big-endian order.
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    text += QChar(static_cast<char16_t>(bigEndian ? (a << 8 | b) : (b << 8 | a)));
  }
  return text;
}

}  // namespace

bool HasExtension(const std::string& name, unsigned extensionId) {
  std::string ext = NotesString(extensionId);
  if (ext.empty()) return false;
  // Puts the wanted extension into its dotted form, so "rtf" and ".rtf" in the string table work
  // alike.
  if (ext[0] != '.') ext = "." + ext;
  return sys::FoldCaseUtf8(sys::ExtensionPart(name)) == sys::FoldCaseUtf8(ext);
}

bool IsRichTextFileName(const std::string& name) { return HasExtension(name, kExtRichText); }

DecodedImport DecodeImportFile(const std::string& bytes, bool richText) {
  DecodedImport out;
  if (richText) {
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    rtf::ReadResult r = rtf::ReadRtf(doc, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (r.status == rtf::ReadStatus::NotRtf) return Fail(kStrImportNotRtf);
    if (r.status == rtf::ReadStatus::Truncated) return Fail(kStrImportRtfCut);
    if (r.status == rtf::ReadStatus::SourceFailed) return Fail(kStrImportUnreadable);
    // Qt counts the document's closing paragraph separator as a character, so one is taken off.
    if (doc.characterCount() - 1 > kMaxBodyCharacters) return Fail(kStrImportTooLong);
    const QByteArray written = rtf::WriteRtf(doc);
    out.stream.assign(written.constData(), static_cast<std::size_t>(written.size()));
    out.ok = true;
    return out;
  }
  QString text;
  const auto b0 = bytes.size() > 0 ? static_cast<unsigned char>(bytes[0]) : 0;
  const auto b1 = bytes.size() > 1 ? static_cast<unsigned char>(bytes[1]) : 0;
  if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF)) {
    // An odd length would leave half a UTF-16 unit at the end.
    if (bytes.size() % 2) return Fail(kStrImportUnreadable);
    text = DecodeUtf16(bytes, b0 == 0xFE);
    if (text.contains(QChar(u'\0'))) return Fail(kStrImportNulByte);
  } else {
    // Bytes can be searched for zero only in this branch, because UTF-16 holds zero bytes in
    // ordinary Latin text; there the decoded characters are searched instead.
    if (bytes.find('\0') != std::string::npos) return Fail(kStrImportNulByte);
    std::string_view view(bytes);
    if (view.substr(0, 3) == "\xEF\xBB\xBF") view.remove_prefix(3);
    text = DecodeLegacyText(view);
  }
  text = NormaliseLineEnds(text);
  if (text.size() > kMaxBodyCharacters) return Fail(kStrImportTooLong);
  out.stream = PlainTextToNoteStream(text);
  out.ok = true;
  return out;
}

ImportReport ImportTextFiles(NotesBook& book, const std::vector<std::string>& files, std::int32_t now,
                             const SubjectOf& subjectOf) {
  ImportReport report;
  NotesSet& set = book.set;
  if (set.readOnly || set.folders.empty()) return report;
  const int folderIndex = std::clamp(book.currentFolder, 0, static_cast<int>(set.folders.size()) - 1);
  // A copy, so the id and sort flags used below do not depend on the folder array while it is
  // recounted.
  const NoteFolderEntry folder = set.folders[static_cast<std::size_t>(folderIndex)];
  std::int32_t created = now;
  std::uint64_t lastIdentity = 0;
  std::map<std::uint64_t, std::string> newSubjects;  // the imported notes' subjects: their paths
  for (const std::string& file : files) {
    const std::string path = sys::IsAbsolutePath(file) ? file : sys::JoinPath(sys::CurrentFolder(), file);
    std::string bytes;
    if (!sys::FileExists(path)) {
      report.errors.push_back({path, kMsgImportMissing});
      continue;
    }
    if (!sys::ReadWholeFile(path, bytes, kMaxImportBytes)) {
      report.errors.push_back({path, kStrImportUnreadable});
      continue;
    }
    DecodedImport decoded = DecodeImportFile(bytes, IsRichTextFileName(path));
    if (!decoded.ok) {
      report.errors.push_back({path, decoded.reason});
      continue;
    }
    NoteIndexEntry e;
    e.folderId = folder.id;
    e.created = created;
    e.identity = NewNoteIdentity();
    // WriteNoteRecord addresses the note by index position, so the entry goes in at the end for
    // the time of the write. It is taken out again on either outcome, and on success
    // AppendToFolderRun gives it its final place.
    set.entries.push_back(e);
    const QString subjectText = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
    if (!WriteNoteRecord(set, set.entries.size() - 1, PlainTextToNoteStream(subjectText), decoded.stream, now)) {
      set.entries.pop_back();
      report.errors.push_back({path, kMsgWriteFailed});
      break;
    }
    NoteIndexEntry written = set.entries.back();
    set.entries.pop_back();
    AppendToFolderRun(set.entries, written);
    newSubjects[written.identity] = path;
    lastIdentity = written.identity;
    // Each added note gets the next second: from 1000, three notes get 1000, 1001 and 1002. A
    // skipped file uses none up.
    ++created;
    ++report.added;
  }
  if (report.added == 0) return report;
  RecountFolders(set);
  book.currentFolder = folderIndex;
  RecountNotes(book);
  // Subjects of the notes just imported come from the map, the others from subjectOf.
  SortFolderNotes(book, folder.flags, [&](const NoteIndexEntry& e) {
    auto it = newSubjects.find(e.identity);
    return it != newSubjects.end() ? it->second : subjectOf(e);
  });
  book.currentNote = book.rangeStart;
  // Sorting may have moved the last imported note, so it is looked up by identity; the range start
  // stands if it is not found.
  for (int i = book.rangeStart; i < book.rangeEnd; ++i)
    if (set.entries[static_cast<std::size_t>(i)].identity == lastIdentity) book.currentNote = i;
  book.blankPagePending = false;
  return report;
}

}  // namespace notes
