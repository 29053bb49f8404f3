// Plain text in and out of a note's rich-text streams, and the decoding of text bytes whose
// encoding is not recorded (older notebooks, imported text files).
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace notes {

// A stream the note editors read back to exactly `text` ('\n' ends a paragraph).
std::string PlainTextToNoteStream(const QString& text);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view bytes);

// Bytes of unknown encoding: UTF-8 when they are well-formed UTF-8, else the edition's older
// code page (Shift-JIS in the Japanese edition, Windows-1252 otherwise).
QString DecodeLegacyText(std::string_view bytes);

// Line ends CR LF, LF or CR become '\n'.
QString NormaliseLineEnds(const QString& text);

}  // namespace notes
