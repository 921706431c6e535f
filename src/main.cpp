#include <QApplication>

#include "app/command_line.h"
#include "app/huge_pages.h"
#include "shell/dialogs.h"
#include "shell/main_window.h"

int main(int argc, char** argv) {
  RestartWithHugePages(argv);

  // Any argument asks for the command line, which never opens a window.
  if (argc > 1) return RunCommandLineProcess(argc, argv);

  QApplication app(argc, argv);
  QtDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  app.exec();
  // The tool has no failure of its own to report once the window is closed.
  return 0;
}
