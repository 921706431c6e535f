// What reading a file costs the tool, by each way it could read it: in place
// through a mapping (which the tool does) or with read() into memory, for
// the readers of a file: the index build (the command line's tree and get),
// Format (format and compress), and the decoding into the source box's text
// (opening a file in the window). Beside them the floors of the same run:
// memcpy of the bytes between warm buffers, and read() into a warm buffer.
//
//   bench_file_read [megabytes | FILE ...]     (default: 100)
//
// Each figure is the best of a few runs on a warm page cache. A fresh
// process has no warm memory, so each run of a reader takes fresh memory for
// whatever it allocates, as the tool's command line does.
#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "app/huge_pages.h"
#include "bench/generated_document.h"
#include "bench/stopwatch.h"
#include "document/json_index.h"
#include "document/json_walk.h"
#include "document/mapped_file.h"
#include "format/json_text.h"
#include "text/file_text.h"

namespace {

constexpr int kRuns = 3;

Span Best(const std::function<void()>& step) {
  Span best{1e300, 1e300};
  for (int run = 0; run < kRuns; ++run) {
    const Stopwatch watch;
    step();
    const Span took = watch.Elapsed();
    best.wall = std::min(best.wall, took.wall);
    best.cpu = std::min(best.cpu, took.cpu);
  }
  return best;
}

void Print(const char* what, double megabytes, const Span& took) {
  std::printf("  %-52s %8.1f ms %7.0f MB/s  %8.1f ms cpu\n", what, took.wall,
              megabytes / took.wall * 1e3, took.cpu);
  std::fflush(stdout);
}

MappedFile Mapped(const QString& path) {
  MappedFile file;
  if (!file.Open(path, jelvaro::json_walk::kPadding)) std::fprintf(stderr, "cannot map\n");
  return file;
}

QByteArray ReadBytes(const QString& path) { return ReadWholeFile(path).value_or(QByteArray()); }

std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

void ReadInto(const QString& path, std::vector<char>& buffer) {
  const int descriptor = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  std::size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t got = read(descriptor, buffer.data() + done, buffer.size() - done);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  close(descriptor);
}

void Floors(const QString& path, std::size_t size, double megabytes) {
  std::vector<char> from(size, 'x'), to(size, 'y');
  Print("memcpy between warm buffers (floor)", megabytes,
        Best([&] { std::memcpy(to.data(), from.data(), size); }));
  Print("read() into a warm buffer", megabytes, Best([&] { ReadInto(path, to); }));
  Print("read() into fresh memory (ReadWholeFile)", megabytes, Best([&] { ReadBytes(path); }));
  Print("mapping, every page touched, changes asked", megabytes, Best([&] {
          const MappedFile file = Mapped(path);
          volatile char sum = 0;
          for (std::size_t at = 0; at < size; at += 4096) sum = sum + file.Bytes()[at];
          if (file.ChangedSinceOpen()) std::fprintf(stderr, "changed\n");
        }));
}

void Readers(const QString& path, double megabytes) {
  Print("index: from the mapping (tree FILE)", megabytes, Best([&] {
          JsonIndex index;
          index.BuildFromFile(Mapped(path));
        }));
  Print("index: read() into fresh memory, then built", megabytes, Best([&] {
          JsonIndex index;
          index.BuildFromUtf8(View(ReadBytes(path)));
        }));
  Print("Format: from the mapping", megabytes,
        Best([&] { FormatJsonText(Mapped(path).Bytes()); }));
  Print("Format: read() into fresh memory (format FILE)", megabytes,
        Best([&] { FormatJsonText(View(ReadBytes(path))); }));
  Print("source text: decoded from the mapping (window)", megabytes, Best([&] {
          const MappedFile file = Mapped(path);
          BytesToText(QByteArray::fromRawData(file.Bytes().data(), qsizetype(file.Bytes().size())));
        }));
  Print("source text: read() into fresh memory, decoded", megabytes,
        Best([&] { BytesToText(ReadBytes(path)); }));
}

void Run(const QString& label, const QString& path) {
  const std::size_t size = static_cast<std::size_t>(QFile(path).size());
  const double megabytes = size / 1048576.0;
  std::printf("%s: %.1f MB\n", qPrintable(label), megabytes);
  ReadBytes(path);  // into the page cache
  Floors(path, size, megabytes);
  Readers(path, megabytes);
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) args.push_back("100");
  QTemporaryDir folder;
  for (const std::string& arg : args) {
    char* end = nullptr;
    const double megabytes = std::strtod(arg.c_str(), &end);
    if (!end || *end != '\0') {
      Run(QString::fromStdString(arg), QString::fromStdString(arg));
      continue;
    }
    const QString path = folder.filePath(QStringLiteral("generated.json"));
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray::fromStdString(GeneratedDocument(std::size_t(megabytes * 1048576))));
    file.close();
    Run(QStringLiteral("generated"), path);
  }
  return 0;
}
