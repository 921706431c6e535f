// Times `jelvaro tree FILE > /dev/null` as a whole process beside the floor of
// a whole process that parses the same file with simdjson and visits every
// value, on a generated document (or the files named); then `jelvaro paths`
// in the path box's form and as JSONPath beside tree.
//
//   bench_command_line [megabytes | FILE ...]     (default: 100)
//
// Each figure is the best of a few runs, after one run that warms the page
// cache: the wall-clock time and, steadier on a busy machine, the processor
// time (user and system) the process used.
#include <sys/resource.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/generated_document.h"

namespace {

constexpr int kRuns = 5;

std::string Quoted(const std::string& word) { return '\'' + word + '\''; }

struct Times {
  double wall_ms = 1e300;
  double processor_ms = 1e300;
  bool failed = false;
};

// User and system time of every finished child so far.
double ChildrenProcessorMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// The best run of a shell command line.
Times BestProcessTimes(const std::string& command) {
  Times best;
  for (int run = 0; run <= kRuns; ++run) {
    const double processor_start = ChildrenProcessorMilliseconds();
    const auto start = std::chrono::steady_clock::now();
    best.failed = std::system(command.c_str()) != 0;
    if (best.failed) return best;
    const auto end = std::chrono::steady_clock::now();
    if (run == 0) continue;
    best.wall_ms =
        std::min(best.wall_ms, std::chrono::duration<double, std::milli>(end - start).count());
    best.processor_ms =
        std::min(best.processor_ms, ChildrenProcessorMilliseconds() - processor_start);
  }
  return best;
}

void MeasurePaths(const std::string& file, double megabytes, const Times& tree);

void Measure(const std::string& label, const std::string& file) {
  const double megabytes = QFile(QString::fromStdString(file)).size() / 1048576.0;
  std::printf("%s: %.1f MB\n", label.c_str(), megabytes);
  const Times floor = BestProcessTimes(Quoted(JELVARO_FLOOR) + ' ' + Quoted(file) + " > /dev/null");
  // jelvaro starts itself with glibc's huge pages; the floor with them too, for
  // a ratio of the work alone.
  const Times huge_floor = BestProcessTimes("GLIBC_TUNABLES=glibc.malloc.hugetlb=1 " +
                                            Quoted(JELVARO_FLOOR) + ' ' + Quoted(file) +
                                            " > /dev/null");
  const Times tree =
      BestProcessTimes(Quoted(JELVARO_BINARY) + " tree " + Quoted(file) + " > /dev/null");
  if (floor.failed || huge_floor.failed || tree.failed) {
    std::printf("  a process failed (floor %s, tree %s)\n", floor.failed ? "failed" : "ran",
                tree.failed ? "failed" : "ran");
    return;
  }
  std::printf("  %-34s %8.1f ms wall %6.0f MB/s  %8.1f ms processor\n",
              "simdjson parse and walk (floor)", floor.wall_ms, megabytes / floor.wall_ms * 1e3,
              floor.processor_ms);
  std::printf("  %-34s %8.1f ms wall %6.0f MB/s  %8.1f ms processor\n",
              "floor with glibc's huge pages", huge_floor.wall_ms,
              megabytes / huge_floor.wall_ms * 1e3, huge_floor.processor_ms);
  std::printf("  %-34s %8.1f ms wall %6.0f MB/s  %8.1f ms processor\n",
              "jelvaro tree FILE > /dev/null", tree.wall_ms, megabytes / tree.wall_ms * 1e3,
              tree.processor_ms);
  std::printf("  tree / floor: %.2fx wall, %.2fx processor\n", tree.wall_ms / floor.wall_ms,
              tree.processor_ms / floor.processor_ms);
  std::printf("  tree / floor with huge pages: %.2fx wall, %.2fx processor\n",
              tree.wall_ms / huge_floor.wall_ms, tree.processor_ms / huge_floor.processor_ms);
  std::fflush(stdout);
  MeasurePaths(file, megabytes, tree);
}

// Every item's path and value, streamed: beside tree, which lists the same items.
void MeasurePaths(const std::string& file, double megabytes, const Times& tree) {
  for (const char* form : {"", " --as jsonpath"}) {
    const std::string command = Quoted(JELVARO_BINARY) + " paths" + form + ' ' + Quoted(file);
    const Times paths = BestProcessTimes(command + " > /dev/null");
    const std::string label = "jelvaro paths" + std::string(form) + " FILE";
    if (paths.failed) {
      std::printf("  %s failed\n", label.c_str());
      continue;
    }
    std::printf("  %-34s %8.1f ms wall %6.0f MB/s  %8.1f ms processor\n", label.c_str(),
                paths.wall_ms, megabytes / paths.wall_ms * 1e3, paths.processor_ms);
    std::printf("  paths%s / tree: %.2fx wall, %.2fx processor\n", form,
                paths.wall_ms / tree.wall_ms, paths.processor_ms / tree.processor_ms);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) args.push_back("100");
  QTemporaryDir folder;
  for (const std::string& arg : args) {
    char* end = nullptr;
    const double megabytes = std::strtod(arg.c_str(), &end);
    if (!end || *end != '\0') {
      Measure(arg, arg);
      continue;
    }
    const QString path = QDir(folder.path()).filePath("generated.json");
    QFile file(path);
    const std::string text = GeneratedDocument(static_cast<std::size_t>(megabytes * 1048576));
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), text.size()) != qint64(text.size())) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
      return 2;
    }
    file.close();
    Measure("generated", path.toStdString());
  }
  return 0;
}
