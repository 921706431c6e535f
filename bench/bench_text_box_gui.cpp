// Times the large-text box on a large text, compact (one line) and formatted
// (millions of lines): setting the text up to its first paint, scrolling to
// the end and painting, one keystroke with its repaint, the whole text read
// back after an edit; Format as the box takes it (the compact text replaced
// whole by the formatted one) with its undo and redo up to their paint;
// beside them a memcpy of the text's bytes (the least any pass over the text
// costs) and the process's memory.
//
//   QT_QPA_PLATFORM=offscreen bench_text_box_gui [megabytes]   (default: 100)
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPixmap>
#include <QScrollBar>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/huge_pages.h"
#include "bench/generated_document.h"
#include "bench/stopwatch.h"
#include "shell/text_box_view.h"
#include "format/json_text.h"

namespace {

void Line(const char* what, Span span) {
  std::printf("  %-44s %10.3f  %10.3f\n", what, span.wall, span.cpu);
}

template <typename Step>
Span Median(int runs, Step step) {
  std::vector<Span> times;
  for (int k = 0; k < runs; ++k) {
    Stopwatch watch;
    step(k);
    times.push_back(watch.Elapsed());
  }
  std::sort(times.begin(), times.end(), [](Span a, Span b) { return a.wall < b.wall; });
  return times[times.size() / 2];
}

Span MemcpyFloor(const QString& text) {
  const size_t bytes = static_cast<size_t>(text.size()) * sizeof(QChar);
  std::vector<char> to(bytes, 1);
  return Median(5, [&](int) { std::memcpy(to.data(), text.constData(), bytes); });
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
}

// The generated document whose formatted text has about the given number of
// bytes.
std::string CompactFormattingTo(size_t bytes) {
  const size_t sample = 1 << 20;
  const double growth =
      static_cast<double>(FormatJsonText(GeneratedDocument(sample)).size()) / sample;
  return GeneratedDocument(static_cast<size_t>(bytes / growth));
}

std::string FormattedDocument(size_t bytes) { return FormatJsonText(CompactFormattingTo(bytes)); }

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Paints the box's viewport as a screen update would.
void Paint(TextBoxView& box) {
  QPixmap picture(box.viewport()->size());
  box.viewport()->render(&picture);
}

void Run(const char* label, const QString& text) {
  std::printf("%s: %.1f M code units (%.0f MB as UTF-16)\n", label, text.size() / 1e6,
              text.size() * 2 / 1e6);
  std::printf("  %-44s %10s  %10s\n", "", "wall ms", "cpu ms");
  TextBoxView box;
  box.resize(900, 700);
  box.show();
  Line("SetWholeText to first paint", Median(3, [&](int) {
         box.SetWholeText(text);
         Paint(box);
       }));
  Line("scroll to the end and paint", Median(5, [&](int k) {
         QScrollBar* bar = box.verticalScrollBar();
         bar->setValue(k % 2 ? 0 : bar->maximum());
         Paint(box);
       }));
  box.SetCaretPosition(text.size() / 2);
  Paint(box);
  Line("one keystroke in the middle with repaint", Median(9, [&](int) {
         QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
         QApplication::sendEvent(&box, &key);
         Paint(box);
       }));
  Line("WholeText after the edits", Median(3, [&](int) { (void)box.WholeText().size(); }));
  std::printf("  lines: %lld; estimated rows: %lld; buffer bytes beyond the text: %.1f MB\n",
              static_cast<long long>(box.Buffer().LineCount()),
              static_cast<long long>(box.EstimatedRows()), box.Buffer().MemoryBytes() / 1e6);
  Line("floor: memcpy of the text's bytes", MemcpyFloor(text));
  std::printf("  peak memory so far: %.0f MB\n", PeakMegabytes());
  std::fflush(stdout);
}

// Format's result put in the box, then Ctrl+Z and Ctrl+Y, each up to the
// paint; with the page faults (fresh memory) each takes.
void RunFormatUndo(const QString& compact, const QString& formatted) {
  std::printf("Format in the box, undone and redone: %.0f MB -> %.0f MB (UTF-16)\n",
              compact.size() * 2 / 1e6, formatted.size() * 2 / 1e6);
  std::printf("  %-44s %10s  %10s\n", "", "wall ms", "cpu ms");
  TextBoxView box;
  box.resize(900, 700);
  box.show();
  box.SetWholeText(compact);
  Paint(box);
  const auto timed = [&](const char* what, auto step) {
    const long before = MinorFaults();
    Stopwatch watch;
    step();
    Paint(box);
    const Span span = watch.Elapsed();
    std::printf("  %-44s %10.3f  %10.3f  (%ld page faults)\n", what, span.wall, span.cpu,
                MinorFaults() - before);
  };
  const auto key = [&](Qt::Key which) {
    QKeyEvent event(QEvent::KeyPress, which, Qt::ControlModifier);
    QApplication::sendEvent(&box, &event);
  };
  timed("ReplaceWholeText (Format's result)", [&] { box.ReplaceWholeText(formatted); });
  for (int round = 1; round <= 2; ++round) {
    timed(round == 1 ? "Ctrl+Z" : "Ctrl+Z again", [&] { key(Qt::Key_Z); });
    timed(round == 1 ? "Ctrl+Y" : "Ctrl+Y again", [&] { key(Qt::Key_Y); });
  }
  Line("floor: memcpy of the formatted text's bytes", MemcpyFloor(formatted));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // As the tool itself does: fresh memory in huge pages.
  RestartWithHugePages(argv);
  QApplication app(argc, argv);
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 100;
  const auto bytes = static_cast<size_t>((megabytes > 0 ? megabytes : 100) * 1000 * 1000);
  {
    const std::string compact = GeneratedDocument(bytes);
    Run("compact, one line",
        QString::fromUtf8(compact.data(), static_cast<qsizetype>(compact.size())));
  }
  {
    const std::string formatted = FormattedDocument(bytes);
    Run("formatted", QString::fromUtf8(formatted.data(), static_cast<qsizetype>(formatted.size())));
  }
  {
    const std::string compact = CompactFormattingTo(bytes);
    const std::string formatted = FormatJsonText(compact);
    RunFormatUndo(QString::fromUtf8(compact.data(), static_cast<qsizetype>(compact.size())),
                  QString::fromUtf8(formatted.data(), static_cast<qsizetype>(formatted.size())));
  }
  std::printf("Peak memory of the process: %.0f MB\n", PeakMegabytes());
  return 0;
}
