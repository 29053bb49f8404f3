/*
 * Decodes PNG bytes in memory into a QImage, returning a null image for empty, oversized or
 * undecodable input.
 */
#include "platform/win/PngImage.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

namespace hv {

QImage ReadPngImage(const void* data, std::size_t size) {
  if (!data || size == 0 || size > 0x7FFFFFFF) return {};
  // Wraps the caller's bytes without copying; they must stay valid until the read ends.
  const QByteArray bytes = QByteArray::fromRawData(static_cast<const char*>(data), static_cast<qsizetype>(size));
  QBuffer buffer;
  buffer.setData(bytes);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer, "png");
  reader.setAutoDetectImageFormat(false);
  return reader.read();
}

}  // namespace hv
