#include <QApplication>

#include "shell/dialogs.h"
#include "shell/main_window.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QtDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  app.exec();
  // The tool has no failure of its own to report once the window is closed.
  return 0;
}
