#include <QApplication>

#include "app/command_line.h"
#include "app/huge_pages.h"
#include "app/interface_language.h"
#include "shell/dialogs.h"
#include "shell/main_window.h"
#include "shell/node_images.h"

int main(int argc, char** argv) {
  RestartWithHugePages(argv);

  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  // Arguments other than one file ask for the command line, which never opens
  // a window.
  const bool opens_file = OpensFileInWindow(arguments);
  if (!arguments.isEmpty() && !opens_file) return RunCommandLineProcess(argc, argv);

  QApplication app(argc, argv);
  app.setWindowIcon(DrawAppIcon());
  InstallInterfaceLanguage();
  QtDialogs dialogs;
  MainWindow window(dialogs);
  ShowStartWindow(window, arguments);
  app.exec();
  // The tool has no failure of its own to report once the window is closed.
  return 0;
}
