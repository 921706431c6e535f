#pragma once
// The tree box's image list: seven 16 x 15 pictures, one coloured character
// each, indexed by NodeImage. They are drawn once at start-up. The program's
// icon is the object picture drawn square at the sizes a desktop asks for.
#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <vector>

inline constexpr int kNodeImageWidth = 16;
inline constexpr int kNodeImageHeight = 15;

// The sizes of the program's icon in the window's title and task bar, and in
// the desktop's icon theme.
inline constexpr int kAppIconSizes[] = {16, 32, 48, 256};

struct NodePicture {
  QString character;
  QColor colour;
};

// The seven characters and colours: ? 数 文 逻 对 组 空.
const std::vector<NodePicture>& NodePictures();

// One picture on a transparent pixmap of the given size: its character in bold,
// centred, taking the same share of the height at every size.
QPixmap DrawNodePicture(const NodePicture& look, QSize size);

// Draws the seven pictures in index order, 16 x 15 each.
std::vector<QPixmap> DrawNodeImages();

// The program's icon at one size: the object picture, square.
QPixmap DrawAppIconPicture(int size);

// The program's icon at every size of kAppIconSizes.
QIcon DrawAppIcon();
