// PNG pictures the program packed itself (its resources): read as PNG and nothing else. A reader
// that may guess the format loads every image plug-in of the system to ask it, which a start-up
// pays for; these bytes are PNG or damaged.
#pragma once

#include <QImage>

#include <cstddef>

namespace hv {

// The picture, or a null image when the bytes are no readable PNG.
QImage ReadPngImage(const void* data, std::size_t size);

}  // namespace hv
