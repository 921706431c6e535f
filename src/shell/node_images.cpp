#include "shell/node_images.h"

#include <QFont>
#include <QPainter>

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

std::vector<QPixmap> DrawNodeImages() {
  std::vector<QPixmap> images;
  QFont font;
  font.setPixelSize(13);
  font.setBold(true);
  for (const NodePicture& look : NodePictures()) {
    QPixmap picture(kNodeImageWidth, kNodeImageHeight);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(look.colour);
    painter.drawText(QRect(0, 0, kNodeImageWidth, kNodeImageHeight), Qt::AlignCenter,
                     look.character);
    painter.end();
    images.push_back(picture);
  }
  return images;
}
