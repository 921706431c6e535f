/*
 * Draws the tree's node pictures and the application icon from one table of characters and
 * colours. DrawNodePicture paints a single entry at the size asked for, and both the tree's image
 * list and the icon go through it.
 */
#include "shell/node_images.h"

#include <QFont>
#include <QPainter>

#include "tree/node_image.h"

namespace {

// The character's pixel size in a picture of kNodeImageHeight; larger pictures
// scale it with their height.
constexpr int kCharacterPixels = 13;

}  // namespace

// The order is the image index: DrawAppIconPicture picks its entry by kImageObject, so moving a
// row changes which picture an index gives.
const std::vector<NodePicture>& NodePictures() {
  static const std::vector<NodePicture> pictures = {
      {QStringLiteral("?"), QColor(255, 0, 0)},      // other
      {QStringLiteral("数"), QColor(139, 0, 0)},     // number
      {QStringLiteral("文"), QColor(0, 128, 0)},     // string
      {QStringLiteral("逻"), QColor(0, 0, 255)},     // boolean
      {QStringLiteral("对"), QColor(0, 160, 160)},   // object; pure cyan is unreadable on white
      {QStringLiteral("组"), QColor(255, 0, 255)},   // array
      {QStringLiteral("空"), QColor(128, 128, 128)}  // null
  };
  return pictures;
}

QPixmap DrawNodePicture(const NodePicture& look, QSize size) {
  QFont font;
  // Multiplies first so that the integer division loses little: at kNodeImageHeight the result is
  // 13, at twice that height 26.
  font.setPixelSize(size.height() * kCharacterPixels / kNodeImageHeight);
  font.setBold(true);
  QPixmap picture(size);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setFont(font);
  painter.setPen(look.colour);
  painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, look.character);
  // Painting ends before the pixmap is handed out.
  painter.end();
  return picture;
}

std::vector<QPixmap> DrawNodeImages() {
  std::vector<QPixmap> images;
  for (const NodePicture& look : NodePictures()) {
    images.push_back(DrawNodePicture(look, QSize(kNodeImageWidth, kNodeImageHeight)));
  }
  return images;
}

QPixmap DrawAppIconPicture(int size) {
  return DrawNodePicture(NodePictures()[kImageObject], QSize(size, size));
}

QIcon DrawAppIcon() {
  QIcon icon;
  for (const int size : kAppIconSizes) icon.addPixmap(DrawAppIconPicture(size));
  return icon;
}
