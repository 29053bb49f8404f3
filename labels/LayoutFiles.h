// Reading and rewriting the label format files and the envelope design file, each with its
// backup. A damaged file is read from a sound backup; with both damaged nothing is rewritten.
// A rewrite replaces the backup by the old file and then the file by the new bytes, each
// atomically, and only when the bytes changed.
#pragma once

#include <string>
#include <string_view>

#include "labels/LayoutRecords.h"

namespace labels {

struct LayoutFilePaths {
  std::string current;
  std::string backup;
};

// What a load found, kept for the rewrite.
struct LayoutFileState {
  int code = kLayoutOk;        // kLayoutOk, kLayoutMissing, or the damage code of the file
  bool fromBackup = false;     // the file was damaged and its backup was read (tell the user)
  bool blocked = false;        // file and backup damaged: never rewrite
  bool currentSound = false;   // the current file was read whole
  std::string loadedBytes;     // the current file's bytes as read (empty when not read)
};

// 1 with `out` set (defaults for a missing or empty file), 0 when file and backup are damaged.
int LoadLabelFormats(const LayoutFilePaths& paths, std::string_view tag,
                     LabelFormatFile& out, LayoutFileState& state);
int LoadEnvelopeLayouts(const LayoutFilePaths& paths, std::string_view tag, EnvelopeLayoutFile& out,
                        LayoutFileState& state);

// Writes `bytes` as the new file unless they equal what was loaded or the state is blocked.
// 1 when the file holds `bytes` afterwards (or was left alone as unchanged), else a negative
// code; a failure leaves the file and its backup as they were.
int SaveLayoutFile(const LayoutFilePaths& paths, const std::string& bytes, LayoutFileState& state);

}  // namespace labels
