// The program's icon: the object picture drawn square at each icon size, in
// the picture's colour and filling the picture rather than sitting small in a
// corner of a large one.
#include "shell/node_images.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QList>
#include <QRect>
#include <cstdlib>

#include "tree/node_image.h"

namespace {

// The bounding box of the opaque pixels, checking that each is in the colour.
QRect InkOf(const QImage& picture, const QColor& colour) {
  QRect ink;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = 0; x < picture.width(); ++x) {
      const QColor pixel = picture.pixelColor(x, y);
      if (pixel.alpha() < 255) continue;
      EXPECT_EQ(pixel.rgb() & 0xFFFFFF, colour.rgb() & 0xFFFFFF) << x << "," << y;
      ink |= QRect(x, y, 1, 1);
    }
  }
  return ink;
}

TEST(AppIconTest, EachSizeIsTheObjectPictureFillingASquare) {
  const QColor colour = NodePictures()[kImageObject].colour;
  for (const int size : {16, 32, 48, 256}) {
    SCOPED_TRACE(size);
    const QPixmap icon = DrawAppIconPicture(size);
    ASSERT_EQ(icon.size(), QSize(size, size));
    const QImage picture = icon.toImage().convertToFormat(QImage::Format_ARGB32);
    const QRect ink = InkOf(picture, colour);
    ASSERT_FALSE(ink.isEmpty());
    // The character scales with the picture: it spans most of it both ways.
    EXPECT_GE(ink.height(), size / 2);
    EXPECT_GE(ink.width(), size / 2);
    // Centred: the space left over is shared between the two sides.
    EXPECT_LE(std::abs(ink.left() - (size - 1 - ink.right())), size / 8 + 1);
  }
}

TEST(AppIconTest, WindowIconHoldsEverySize) {
  QList<QSize> expected;
  for (const int size : kAppIconSizes) expected << QSize(size, size);
  EXPECT_EQ(DrawAppIcon().availableSizes(), expected);
}

}  // namespace
