// The program's own PNG pictures are read as PNG; other bytes give no picture.
#include "platform/win/PngImage.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>


namespace {

TEST(WinPngImage, APngIsReadAndOtherBytesGiveNoPicture) {
  QImage picture(7, 5, QImage::Format_ARGB32);
  picture.fill(QColor(10, 20, 30, 255));
  picture.setPixelColor(3, 2, QColor(200, 100, 50, 128));
  QByteArray png;
  QBuffer out(&png);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  ASSERT_TRUE(picture.save(&out, "PNG"));

  const QImage read = hv::ReadPngImage(png.constData(), static_cast<std::size_t>(png.size()));
  ASSERT_EQ(read.size(), picture.size());
  EXPECT_EQ(read.pixelColor(3, 2), QColor(200, 100, 50, 128));
  EXPECT_EQ(read.pixelColor(0, 0), QColor(10, 20, 30, 255));

  // A picture in another format, a cut PNG and nothing at all.
  QByteArray bmp;
  QBuffer bmpOut(&bmp);
  ASSERT_TRUE(bmpOut.open(QIODevice::WriteOnly));
  ASSERT_TRUE(picture.save(&bmpOut, "BMP"));
  EXPECT_TRUE(hv::ReadPngImage(bmp.constData(), static_cast<std::size_t>(bmp.size())).isNull());
  EXPECT_TRUE(hv::ReadPngImage(png.constData(), static_cast<std::size_t>(png.size() / 2)).isNull());
  EXPECT_TRUE(hv::ReadPngImage(nullptr, 0).isNull());
}

}  // namespace
