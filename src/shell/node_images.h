#pragma once
// The tree box's image list: seven 16 x 15 pictures, one coloured character
// each, indexed by NodeImage. They are drawn once at start-up.
#include <QColor>
#include <QPixmap>
#include <QString>
#include <vector>

inline constexpr int kNodeImageWidth = 16;
inline constexpr int kNodeImageHeight = 15;

struct NodePicture {
  QString character;
  QColor colour;
};

// The seven characters and colours: ? 数 文 逻 对 组 空.
const std::vector<NodePicture>& NodePictures();

// Draws the seven pictures in index order.
std::vector<QPixmap> DrawNodeImages();
