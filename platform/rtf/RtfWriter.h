// Writes a QTextDocument, or a range of it, as RTF that the reader reads back to the same
// formats and that word processors open. Written output read back and written again is
// byte-identical.
#pragma once

#include <QByteArray>
#include <QTextDocument>

#include <cstddef>
#include <functional>

namespace rtf {

struct WriteOptions {
  // The document's code page (\ansicpg); 8-bit text a font's code page cannot hold is written
  // as Unicode. UTF-8 (65001) writes a western header and Unicode for everything past ASCII.
  int codePage = 1252;
};

// Receives the output piece by piece; returning false stops the writer.
using ByteSink = std::function<bool(const char* data, std::size_t len)>;

// [from, to) of the document; to < 0 runs to the end, and from 0 to the end is the whole
// document, every paragraph ended. A range ends its last paragraph only when it covers that
// paragraph's end. Returns false when the sink stopped the writer.
bool WriteRtfTo(const ByteSink& sink, const QTextDocument& doc, const WriteOptions& options = {},
                int from = 0, int to = -1);
QByteArray WriteRtf(const QTextDocument& doc, const WriteOptions& options = {}, int from = 0,
                    int to = -1);

}  // namespace rtf
