#pragma once
// The tool on the command line, for scripts: the same Format, Compress, Parse
// and selection the window runs, on a file or standard input, writing UTF-8.
#include <QIODevice>
#include <QStringList>

// Exit codes.
inline constexpr int kExitDone = 0;
inline constexpr int kExitNotJson = 1;    // also: nothing to show for a path
inline constexpr int kExitCannotRun = 2;  // a file cannot be read or changed, wrong arguments

// True when the arguments (those after the program's name) ask for the window
// with a file in its source box: one argument that is no command and no option
// and names something that exists (a file the window then reads, or reports).
bool OpensFileInWindow(const QStringList& arguments);

// Runs the command the arguments (those after the program's name) spell,
// reading standard input from in, writing results to out and one line per
// failure to err. Returns the exit code.
int RunCommandLine(const QStringList& arguments, QIODevice& in, QIODevice& out, QIODevice& err);

// The whole process for main: standard input, output and error as files,
// with a core application only, so no display is needed.
int RunCommandLineProcess(int argc, char** argv);
