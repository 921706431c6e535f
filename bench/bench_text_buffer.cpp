// Times the text buffer of the multi-line boxes on a large text, compact (one
// line) and formatted (millions of lines): SetText with its line index, one
// keystroke-sized Replace in the middle, a thousand of them at random places,
// their undo, the whole text read back after an edit, and line look-ups.
// Then Format as the box takes it: the compact text replaced whole by the
// formatted one, undone and redone, with the pages of fresh memory each
// touches and the box's row estimate after it. Beside them, a memcpy of the
// text's bytes between buffers already written once (the least any pass over
// the text costs), and the bytes the buffer holds beyond the text.
//
// Each text is also set as UTF-8 bytes, as a file opened comes, which the
// buffer keeps as they are (with a checkpoint every few KB).
//
//   bench_text_buffer [megabytes]      (default: 100)
#include <sys/resource.h>

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/huge_pages.h"
#include "bench/generated_document.h"
#include "bench/stopwatch.h"
#include "format/json_text.h"
#include "text/line_breaks.h"
#include "text/shared_text.h"
#include "text/text_buffer.h"
#include "text/text_row_estimate.h"

namespace {

void Line(const char* what, Span span) {
  std::printf("  %-44s %10.3f  %10.3f\n", what, span.wall, span.cpu);
}

// The median of a few runs of the step, each after an untimed setup.
template <typename Setup, typename Step>
Span Median(int runs, Setup setup, Step step) {
  std::vector<Span> times;
  for (int k = 0; k < runs; ++k) {
    setup(k);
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
  return Median(
      5, [](int) {}, [&](int) { std::memcpy(to.data(), text.constData(), bytes); });
}

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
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

// The generated document formatted, of about the given number of bytes.
std::string FormattedDocument(size_t bytes) { return FormatJsonText(CompactFormattingTo(bytes)); }

void TimeEdits(TextBuffer& buffer, const QString& text) {
  const qsizetype middle = text.size() / 2;
  Line("one keystroke in the middle (Replace)",
       Median(
           9, [&](int) { buffer.SetText(text); },
           [&](int) { buffer.Replace(middle, 0, QStringLiteral("x")); }));
  buffer.SetText(text);
  std::mt19937 random(1);
  Stopwatch edits;
  for (int k = 0; k < 1000; ++k) {
    const qsizetype at = random() % static_cast<unsigned>(buffer.Length());
    buffer.Replace(at, k % 3 == 0 ? 1 : 0, QStringLiteral("y"));
  }
  Line("1000 keystrokes at random places", edits.Elapsed());
  std::printf("  pieces after them: %lld; bytes held beyond the text: %.1f MB\n",
              static_cast<long long>(buffer.PieceCount()), buffer.MemoryBytes() / 1e6);
  Line("Text() after them", Median(
                                3, [](int) {}, [&](int) { (void)buffer.Text().size(); }));
  Stopwatch undo;
  while (buffer.Undo()) {
  }
  Line("undo of the 1000", undo.Elapsed());
  std::printf("  pieces after undo: %lld\n", static_cast<long long>(buffer.PieceCount()));
}

void TimeLookups(const TextBuffer& buffer) {
  std::mt19937 random(2);
  qsizetype sum = 0;
  Stopwatch lines;
  for (int k = 0; k < 100000; ++k) {
    const qsizetype line = random() % static_cast<unsigned>(buffer.LineCount());
    sum += buffer.LineStart(line) + buffer.LineLength(line);
  }
  Line("100000 LineStart + LineLength", lines.Elapsed());
  Stopwatch positions;
  for (int k = 0; k < 100000; ++k) {
    sum += buffer.LineOf(random() % static_cast<unsigned>(buffer.Length()));
  }
  Line("100000 LineOf", positions.Elapsed());
  if (sum == 42) std::printf(" ");
}

// The line-break scan alone, for each instruction set, each into an empty
// list as SetText has it.
void TimeScans(const QString& text) {
  using Scan = void (*)(QStringView, qsizetype, BreakEnds*);
  const std::pair<const char*, Scan> scans[] = {
      {"line scan alone: plain loop", jelvaro::line_break_scan::Scalar},
      {"line scan alone: SSE2", jelvaro::line_break_scan::Sse2},
      {"line scan alone: AVX2", jelvaro::line_break_scan::Avx2}};
  for (const auto& [name, scan] : scans) {
    if (scan == jelvaro::line_break_scan::Avx2 && !jelvaro::line_break_scan::Avx2Available()) continue;
    BreakEnds ends;
    scan(text, 0, &ends);
    Line(name, Median(
                   3, [&](int) { ends.Clear(); }, [&](int) { scan(text, 0, &ends); }));
  }
}

// The same text set as a file's UTF-8 bytes, which the buffer keeps as they
// are: SetText with its line index and checkpoints, what it holds beyond
// the bytes, reading units back (the lines on screen, the whole text), and
// the text handed to Parse, beside a memcpy of the bytes.
void RunUtf8(const QByteArray& bytes) {
  const SharedText text = SharedText::FromUtf8(bytes);
  TextBuffer buffer;
  Line("UTF-8: SetText with line index and checkpoints",
       Median(
           5, [&](int) { buffer.SetText(QString()); }, [&](int) { buffer.SetText(text); }));
  std::printf("  UTF-8: %.0f MB held as it came; bytes beyond it: %.1f MB\n", bytes.size() / 1e6,
              buffer.MemoryBytes() / 1e6);
  TimeLookups(buffer);
  std::mt19937 random(3);
  qsizetype sum = 0;
  Stopwatch screens;
  for (int k = 0; k < 1000; ++k) {
    const qsizetype line = random() % static_cast<unsigned>(buffer.LineCount());
    for (qsizetype l = line; l < std::min(line + 40, buffer.LineCount()); ++l) {
      sum += buffer.Slice(buffer.LineStart(l), std::min<qsizetype>(buffer.LineLength(l), 200)).size();
    }
  }
  Line("UTF-8: 1000 screens of 40 lines (Slice)", screens.Elapsed());
  Line("UTF-8: Snapshot() unedited, for Parse",
       Median(
           5, [](int) {}, [&](int) { sum += buffer.Snapshot().Utf8().size(); }));
  Line("UTF-8: Text() unedited (decoded whole)",
       Median(
           3, [](int) {}, [&](int) { sum += buffer.Text().size(); }));
  buffer.Replace(buffer.Length() / 2, 0, QStringLiteral("x"));
  Line("UTF-8: Text() after one edit", Median(
                                           3, [](int) {}, [&](int) { sum += buffer.Text().size(); }));
  Line("UTF-8: Snapshot() after one edit (window's thread)",
       Median(
           5, [](int) {}, [&](int) { sum += buffer.Snapshot().IsEmpty() ? 0 : 1; }));
  const SharedText edited = buffer.Snapshot();
  Line("UTF-8: edited snapshot read back as UTF-8 (work's thread)",
       Median(
           3, [](int) {}, [&](int) { sum += edited.Readable().Utf8().size(); }));
  Line("UTF-8: edited snapshot read back as UTF-16 (work's thread)",
       Median(
           3, [](int) {}, [&](int) { sum += edited.ToUtf16().size(); }));
  std::vector<char> to(static_cast<size_t>(bytes.size()), 1);
  Line("UTF-8: floor: memcpy of the bytes",
       Median(
           5, [](int) {},
           [&](int) { std::memcpy(to.data(), bytes.constData(), static_cast<size_t>(bytes.size())); }));
  if (sum == 42) std::printf(" ");
}

void Run(const char* label, const QString& text) {
  std::printf("%s: %.1f M code units (%.0f MB as UTF-16)\n", label, text.size() / 1e6,
              text.size() * 2 / 1e6);
  std::printf("  %-44s %10s  %10s\n", "", "wall ms", "cpu ms");
  TextBuffer buffer;
  Line("SetText with the line index",
       Median(
           5, [&](int) { buffer.SetText(QString()); }, [&](int) { buffer.SetText(text); }));
  const qsizetype lines = buffer.LineCount();
  const double index_bytes = static_cast<double>(buffer.MemoryBytes());
  std::printf("  lines: %lld; bytes beyond the text: %.1f MB (%.2f per line, %.1f%% of the text)\n",
              static_cast<long long>(lines), index_bytes / 1e6, index_bytes / lines,
              100.0 * index_bytes / (text.size() * 2.0));
  TimeScans(text);
  Line("Text() unedited", Median(
                              5, [](int) {}, [&](int) { (void)buffer.Text().size(); }));
  TimeLookups(buffer);
  TimeEdits(buffer, text);
  buffer.SetText(text);
  buffer.Replace(text.size() / 2, 0, QStringLiteral("x"));
  Line("Text() after one edit", Median(
                                    3, [](int) {}, [&](int) { (void)buffer.Text().size(); }));
  Line("floor: memcpy of the text's bytes", MemcpyFloor(text));
  std::fflush(stdout);
}

// A step timed with the page faults it takes: memory touched for the first
// time shows as faults (a 4 KB page each, or a 2 MB huge page).
void LineWithFaults(const char* what, Span span, long faults) {
  std::printf("  %-44s %10.3f  %10.3f  (%ld page faults)\n", what, span.wall, span.cpu, faults);
}

template <typename Setup, typename Step>
void TimeWithFaults(const char* what, Setup setup, Step step) {
  long faults = 0;
  const Span span = Median(
      5, setup, [&](int) {
        const long before = MinorFaults();
        step();
        faults = MinorFaults() - before;
      });
  LineWithFaults(what, span, faults);
}

// Format as the source box takes it: one undo step that keeps the compact
// text by moving it into the step; its undo and redo trade the two texts
// with their line indexes and build nothing.
void RunWholeReplacement(const QString& compact, const QString& formatted) {
  std::printf("Format as a whole replacement: %.0f MB compact -> %.0f MB formatted (UTF-16)\n",
              compact.size() * 2 / 1e6, formatted.size() * 2 / 1e6);
  std::printf("  %-44s %10s  %10s\n", "", "wall ms", "cpu ms");
  TextBuffer buffer;
  TimeWithFaults(
      "ReplaceWhole (with the new line index)", [&](int) { buffer.SetText(compact); },
      [&] { buffer.ReplaceWhole(formatted); });
  std::printf("  bytes held beyond the formatted text: %.1f MB\n", buffer.MemoryBytes() / 1e6);
  TimeWithFaults(
      "its undo", [&](int) {
        buffer.SetText(compact);
        buffer.ReplaceWhole(formatted);
      },
      [&] { (void)buffer.Undo(); });
  Line("Text() after the undo (the compact text)",
       Median(
           3, [](int) {}, [&](int) { (void)buffer.Text().size(); }));
  TimeWithFaults(
      "its redo",
      [&](int) {
        buffer.SetText(compact);
        buffer.ReplaceWhole(formatted);
        (void)buffer.Undo();
      },
      [&] { (void)buffer.Redo(); });
  RowEstimate rows;
  rows.EstimateAll(buffer, 80);
  Line("row estimate of the formatted text (the box)",
       Median(
           3, [](int) {}, [&](int) { rows.EstimateAll(buffer, 80); }));
  (void)buffer.Undo();
  Line("row estimate of the compact text (the box)",
       Median(
           3, [](int) {}, [&](int) { rows.EstimateAll(buffer, 80); }));
  Line("floor: memcpy of the formatted text's bytes", MemcpyFloor(formatted));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 100;
  const auto bytes = static_cast<size_t>((megabytes > 0 ? megabytes : 100) * 1000 * 1000);
  {
    const std::string compact = GeneratedDocument(bytes);
    Run("compact, one line",
        QString::fromUtf8(compact.data(), static_cast<qsizetype>(compact.size())));
    RunUtf8(QByteArray(compact.data(), static_cast<qsizetype>(compact.size())));
  }
  {
    const std::string formatted = FormattedDocument(bytes);
    Run("formatted", QString::fromUtf8(formatted.data(), static_cast<qsizetype>(formatted.size())));
    RunUtf8(QByteArray(formatted.data(), static_cast<qsizetype>(formatted.size())));
  }
  {
    const std::string compact = CompactFormattingTo(bytes);
    const std::string formatted = FormatJsonText(compact);
    RunWholeReplacement(
        QString::fromUtf8(compact.data(), static_cast<qsizetype>(compact.size())),
        QString::fromUtf8(formatted.data(), static_cast<qsizetype>(formatted.size())));
  }
  std::printf("Peak memory of the process: %.0f MB\n", PeakMegabytes());
  return 0;
}
