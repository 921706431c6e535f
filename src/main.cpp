#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/command_line.h"
#include "shell/dialogs.h"
#include "shell/main_window.h"

namespace {

// The first write to a fresh page of memory is slow on the machines this runs
// on (about 3.5 ms per MB; a huge page costs a fifth of that), and a document
// of 100 MB brings about a gigabyte of fresh memory: its index, its tree, the
// text boxes. glibc gives malloc's large blocks huge pages only when its tunable
// is set before the process starts, so the process starts itself once more
// with it set. If that fails, it goes on as it is.
void RestartWithHugePages(char** argv) {
  static constexpr char kHugePages[] = "glibc.malloc.hugetlb=1";
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  if (tunables && std::strstr(tunables, "glibc.malloc.hugetlb")) return;  // set already
  const std::string value =
      tunables && *tunables ? std::string(tunables) + ':' + kHugePages : std::string(kHugePages);
  if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0) return;
  execv("/proc/self/exe", argv);
}

}  // namespace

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
