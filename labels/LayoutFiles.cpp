#include "labels/LayoutFiles.h"

#include "platform/sys/AtomicFile.h"
#include "platform/sys/File.h"

namespace labels {
namespace {

constexpr std::size_t kMaxLayoutFileBytes = 4u << 20;

// Reads and decodes one file: kLayoutOk, kLayoutMissing or the damage code.
template <typename File, typename Decode>
int ReadOne(const std::string& path, File& out, std::string& bytes, Decode decode) {
  if (!sys::FileExists(path)) return kLayoutMissing;
  if (!sys::ReadWholeFile(path, bytes, kMaxLayoutFileBytes)) return kLayoutBadFile;
  return decode(bytes, out);
}

template <typename File, typename Decode>
int LoadWithBackup(const LayoutFilePaths& paths, File& out, LayoutFileState& state, Decode decode) {
  state = LayoutFileState{};
  // Rewrites of an earlier run that a crash cut short left their temporaries beside the files.
  sys::RemoveStaleTemporariesOnce(paths.current);
  sys::RemoveStaleTemporariesOnce(paths.backup);
  std::string bytes;
  const int code = ReadOne(paths.current, out, bytes, decode);
  if (code == kLayoutOk) {
    state.currentSound = true;
    state.loadedBytes = std::move(bytes);
    return kLayoutOk;
  }
  state.code = code;
  if (code == kLayoutMissing) return kLayoutMissing;
  std::string backupBytes;
  if (ReadOne(paths.backup, out, backupBytes, decode) == kLayoutOk) {
    state.fromBackup = true;
    return kLayoutOk;
  }
  state.blocked = true;
  return code;
}

}  // namespace

int LoadLabelFormats(const LayoutFilePaths& paths, std::string_view tag,
                     LabelFormatFile& out, LayoutFileState& state) {
  LabelFormatFile file;
  const int code = LoadWithBackup(paths, file, state, [&](std::string_view b, LabelFormatFile& f) {
    return DecodeLabelFormatFile(b, tag, f);
  });
  if (code != kLayoutOk && code != kLayoutMissing) return 0;
  if (code == kLayoutMissing) file = LabelFormatFile{};
  out = std::move(file);
  // With no records the default still serves as the current format, uncounted.
  if (out.records.empty()) out.selected = 255;
  return 1;
}

int LoadEnvelopeLayouts(const LayoutFilePaths& paths, std::string_view tag, EnvelopeLayoutFile& out,
                        LayoutFileState& state) {
  EnvelopeLayoutFile file;
  const int code = LoadWithBackup(paths, file, state, [&](std::string_view b, EnvelopeLayoutFile& f) {
    return DecodeEnvelopeLayoutFile(b, tag, f);
  });
  if (code != kLayoutOk && code != kLayoutMissing) return 0;
  out = std::move(file);
  return 1;
}

int SaveLayoutFile(const LayoutFilePaths& paths, const std::string& bytes, LayoutFileState& state) {
  if (state.blocked) return kLayoutBadFile;
  if (state.currentSound && bytes == state.loadedBytes) return kLayoutOk;
  std::string oldBackup;
  const bool hadBackup = sys::FileExists(paths.backup) && sys::ReadWholeFile(paths.backup, oldBackup, kMaxLayoutFileBytes);
  // Only a sound current file becomes the backup: a damaged one would replace the copy we read.
  if (state.currentSound && !state.loadedBytes.empty()) {
    std::string onDisk;
    if (!sys::ReadWholeFile(paths.current, onDisk, kMaxLayoutFileBytes)) return kLayoutShort;
    if (!sys::ReplaceFileAtomically(paths.backup, onDisk)) return kLayoutNoTemp;
  }
  if (!sys::ReplaceFileAtomically(paths.current, bytes)) {
    // Put the backup back as it was, so that a failure changes neither file.
    if (state.currentSound && !state.loadedBytes.empty()) {
      if (hadBackup) sys::ReplaceFileAtomically(paths.backup, oldBackup);
      else sys::DeleteFilePath(paths.backup);
    }
    return kLayoutNoTemp;
  }
  state = LayoutFileState{};
  state.currentSound = true;
  state.loadedBytes = bytes;
  return kLayoutOk;
}

}  // namespace labels
