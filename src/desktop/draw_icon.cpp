// Writes the program's icon for the desktop's icon theme at build time, drawn
// by the same rule as the tree's pictures:
//   jelvaro_icon FOLDER SIZE...   writes FOLDER/<SIZE>x<SIZE>/apps/jelvaro.png
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QStringList>
#include <cstdio>

#include "shell/node_images.h"

namespace {

bool WriteIcon(const QString& folder, int size) {
  const QString place = QStringLiteral("%1/%2x%2/apps").arg(folder).arg(size);
  const QString file = place + QStringLiteral("/jelvaro.png");
  if (!QDir().mkpath(place) || !DrawAppIconPicture(size).save(file, "PNG")) {
    std::fprintf(stderr, "jelvaro_icon: cannot write %s\n", qPrintable(file));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QStringList arguments = app.arguments().mid(1);
  if (arguments.size() < 2) {
    std::fprintf(stderr, "usage: jelvaro_icon FOLDER SIZE...\n");
    return 2;
  }
  for (const QString& word : arguments.mid(1)) {
    bool number = false;
    const int size = word.toInt(&number);
    if (!number || size <= 0) {
      std::fprintf(stderr, "jelvaro_icon: not a size: %s\n", qPrintable(word));
      return 2;
    }
    if (!WriteIcon(arguments[0], size)) return 1;
  }
  return 0;
}
