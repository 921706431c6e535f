// Times saving the source text to a file beside the floor of the same bytes
// written with one plain write and flushed to disk, in the same run: a JSON
// text broken into CR LF lines (one after every comma), saved as held (the
// same bytes as the floor) and with its breaks rewritten as LF. Then
// ShapeOfFile, as opening a file runs it, over the same bytes.
//
//   bench_save [megabytes ...]      (default: 100 1024)
//
// Each figure is the best of a few runs, wall-clock and processor time in
// milliseconds; every save replaces a file of the same size, as a save does.
#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/file_save.h"
#include "app/huge_pages.h"
#include "app/long_work.h"
#include "bench/generated_document.h"
#include "bench/stopwatch.h"

namespace {

constexpr int kRuns = 3;

class NoProgress : public WorkProgress {
 public:
  bool Cancelled() const override { return false; }
  void Report(int) override {}
};

// The generated document with a CR LF after every comma.
std::string CrLfDocument(size_t bytes) {
  const std::string compact = GeneratedDocument(bytes);
  std::string text;
  text.reserve(compact.size() + compact.size() / 8);
  for (char c : compact) {
    text += c;
    if (c == ',') text += "\r\n";
  }
  return text;
}

// The longest start of text within `bytes` that ends on a character's end.
std::string_view Prefix(const std::string& text, size_t bytes) {
  size_t size = std::min(bytes, text.size());
  while (size > 0 && size < text.size() && (static_cast<unsigned char>(text[size]) & 0xC0) == 0x80) {
    --size;
  }
  return std::string_view(text).substr(0, size);
}

template <typename Step>
Span Best(Step step) {
  Span best{1e300, 1e300};
  for (int run = 0; run < kRuns; ++run) {
    const Stopwatch watch;
    step();
    const Span span = watch.Elapsed();
    best.wall = std::min(best.wall, span.wall);
    best.cpu = std::min(best.cpu, span.cpu);
  }
  return best;
}

// The least a save could cost: the bytes written over a file in one call
// after another and flushed to disk.
void PlainWrite(const std::string& path, std::string_view bytes) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  size_t done = 0;
  while (fd >= 0 && done < bytes.size()) {
    const ssize_t written = write(fd, bytes.data() + done, bytes.size() - done);
    if (written <= 0) break;
    done += static_cast<size_t>(written);
  }
  if (fd < 0 || done != bytes.size() || fsync(fd) != 0) {
    std::printf("  the plain write failed\n");
    std::exit(1);
  }
  close(fd);
}

void Save(const QString& path, const QString& text, LineBreakStyle breaks) {
  NoProgress progress;
  const SaveResult result = SaveTextToFile(path, text, breaks, progress);
  if (result.outcome != SaveResult::Outcome::Saved) {
    std::printf("  the save failed: %s\n", qPrintable(result.reason));
    std::exit(1);
  }
}

void Line(const char* what, Span span, double megabytes, const Span* floor) {
  std::printf("  %-42s %9.1f ms wall %9.1f ms processor %6.0f MB/s", what, span.wall, span.cpu,
              megabytes / span.wall * 1e3);
  if (floor) std::printf("   %.2f x the floor", span.wall / floor->wall);
  std::printf("\n");
  std::fflush(stdout);
}

void Measure(const QTemporaryDir& folder, std::string_view bytes) {
  const double megabytes = static_cast<double>(bytes.size()) / 1e6;
  std::printf("%.0f MB of UTF-8 in CR LF lines:\n", megabytes);
  const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
  const std::string floor_path = QFile::encodeName(folder.filePath("floor.json")).toStdString();
  const QString save_path = folder.filePath("saved.json");
  PlainWrite(floor_path, bytes);
  Save(save_path, text, LineBreakStyle::AsHeld);

  const Span floor = Best([&] { PlainWrite(floor_path, bytes); });
  Line("floor: plain write and fsync", floor, megabytes, nullptr);
  Line("SaveTextToFile as held", Best([&] { Save(save_path, text, LineBreakStyle::AsHeld); }),
       megabytes, &floor);
  Line("SaveTextToFile, CR LF written as LF",
       Best([&] { Save(save_path, text, LineBreakStyle::Lf); }), megabytes, &floor);
  FileShape shape;
  Line("ShapeOfFile", Best([&] { shape = ShapeOfFile(QByteArrayView(bytes.data(), bytes.size())); }),
       megabytes, nullptr);
  if (shape.breaks != LineBreakStyle::CrLf || !shape.valid_utf8) std::printf("  wrong shape\n");
  QFile::remove(save_path);
  QFile::remove(folder.filePath("floor.json"));
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
  std::vector<double> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atof(argv[i]));
  if (sizes.empty()) sizes = {100, 1024};
  const double largest = *std::max_element(sizes.begin(), sizes.end());
  const std::string text = CrLfDocument(static_cast<size_t>(largest * 1e6));
  QTemporaryDir folder(QDir::tempPath() + "/bench_save-XXXXXX");
  if (!folder.isValid()) {
    std::printf("no temporary folder\n");
    return 1;
  }
  for (double megabytes : sizes) Measure(folder, Prefix(text, static_cast<size_t>(megabytes * 1e6)));
  return 0;
}
