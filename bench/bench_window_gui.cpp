// The window with a large document, step by step as a person uses it: open
// the file (jelvaro FILE) to its first screen of text, Parse to the first tree
// rows painted, Expand all, select items, go to a path typed into the path
// box, find a common text in the tree, Collapse all, then scroll the source
// box to its end, type there and Parse at once; and the whole process's
// peak resident size over all that. Then the file opened again over the tree
// and parsed, and Format and Compress of it. For each step it prints the time, and the
// longest the window's event loop went without running (measured by a 2 ms
// timer), marked STALL past 100 ms, beside floors measured in the same run: a
// memcpy of the text, simdjson's parse and walk of it, and a process of its
// own that parses and walks the file with huge pages, which the first rows
// (from the window's start, through opening and Parse) are measured against.
// Then, in a new window, the same text pasted and parsed from nothing:
// the resident size it adds is what the index and the tree take.
//
//   bench_window_gui [--formatted] [--cancel] [megabytes]     (default 100)
//
// --formatted uses a document of about that size formatted (millions of
// lines) instead of compact; --cancel also starts a Parse and cancels it once the progress shows,
// then times how long after Cancel the next command starts, and a Parse after it.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/huge_pages.h"
#include "app/work_runner.h"
#include "bench/generated_document.h"
#include "bench/simdjson_floor.h"
#include "text/shared_text.h"
#include "shell/dialogs.h"
#include "shell/find_bar.h"
#include "shell/main_window.h"
#include "shell/text_boxes.h"
#include "shell/text_box_view.h"
#include "shell/tree_box_view.h"
#include "shell/work_progress.h"
#include "format/json_text.h"
#include "tree/path_items.h"
#include "tree/selection_path.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double ResidentMegabytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toDouble() * 4096 / 1048576.0 : 0;
}

// The process's peak resident size since the last ResetPeakResident (VmHWM).
double PeakResidentMegabytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ')[0].toDouble() / 1024;
  }
  return 0;
}

// From here on the peak counts only what the window does, not the making of
// the test document.
void ResetPeakResident() {
  QFile clear_refs(QStringLiteral("/proc/self/clear_refs"));
  if (clear_refs.open(QIODevice::WriteOnly)) clear_refs.write("5");
}

class QuietDialogs : public Dialogs {
 public:
  void ShowMessage(const QString& text, MessageKind, const QString&) override {
    std::fprintf(stderr, "message: %s\n", qPrintable(text));
  }
  QString OpenFileName(const QString&) override { return {}; }
  QString SaveFileName(const QString&, const QString&) override { return QString(); }
  SaveChangesAnswer AskSaveChanges(const QString&) override { return SaveChangesAnswer::Discard; }
  bool AskQuestion(const QString&, const QString&) override { return false; }
  bool SetClipboardText(const QString&) override { return true; }
};

// The longest gap between two ticks of a 2 ms timer on the window's thread.
class StallMeter {
 public:
  StallMeter() {
    timer_.setInterval(2);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      longest_ms_ = std::max(longest_ms_, since_.nsecsElapsed() / 1e6);
      since_.restart();
    });
    timer_.start();
  }
  void Reset() {
    since_.restart();
    longest_ms_ = 0;
  }
  double LongestMs() {
    longest_ms_ = std::max(longest_ms_, since_.nsecsElapsed() / 1e6);
    return longest_ms_;
  }

 private:
  QTimer timer_;
  QElapsedTimer since_;
  double longest_ms_ = 0;
};

// Runs the event loop until the window's long part is done; with beside,
// until no work beside runs either.
void WaitForIdle(MainWindow& window, bool beside = true) {
  const auto idle = [&window, beside] {
    return beside ? window.Runner().Idle() : !window.Runner().Busy();
  };
  QEventLoop loop;
  QTimer poll;
  poll.setInterval(1);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (idle()) loop.quit();
  });
  poll.start();
  if (!idle()) loop.exec();
  QApplication::processEvents();
}

struct Step {
  const char* name;
  double ms;
  double stall_ms;
  const char* target;
};

// Longer than this on the window's thread is a stall a person feels.
constexpr double kStallLimitMs = 100;

// With the process's resident size after the step and its peak so far, so
// that the step that sets the peak shows.
void Print(const Step& step) {
  std::printf("  %-44s %9.1f ms   longest stall %7.1f ms%s   rss %5.0f, peak %5.0f MB   (target %s)\n",
              step.name, step.ms, step.stall_ms, step.stall_ms > kStallLimitMs ? " STALL" : "      ",
              ResidentMegabytes(), PeakResidentMegabytes(), step.target);
}

// A bare simdjson parse-and-walk of the file as a whole process of its own,
// with huge pages, timed from its start to its end: what the window's first
// rows after opening the file and pressing Parse are measured against.
double FloorProcessMs(const QString& path) {
  QProcess floor;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("GLIBC_TUNABLES"), QStringLiteral("glibc.malloc.hugetlb=1"));
  floor.setProcessEnvironment(environment);
  const auto start = Clock::now();
  floor.start(QStringLiteral(JELVARO_FLOOR), {path});
  if (!floor.waitForFinished(-1) || floor.exitCode() != 0) return 0;
  return MsSince(start);
}

void PrintFloors(const std::string& text) {
  const double megabytes = text.size() / 1048576.0;
  std::vector<char> copy(text.size());
  auto start = Clock::now();
  std::memcpy(copy.data(), text.data(), text.size());
  const double memcpy_ms = MsSince(start);
  simdjson::dom::parser parser;
  const simdjson::padded_string padded(text);
  simdjson::dom::element root;
  std::size_t values = 0;
  double simdjson_ms = 0;
  // The second run, with the parser's buffers already written.
  for (int run = 0; run < 2; ++run) {
    start = Clock::now();
    if (!parser.parse(padded).get(root)) values = CountValues(root);
    simdjson_ms = MsSince(start);
  }
  std::printf("  floors: memcpy %.1f ms; simdjson parse and walk %.1f ms (%zu values, %.0f MB)\n",
              memcpy_ms, simdjson_ms, values, megabytes);
}

QString WriteFile(const QTemporaryDir& dir, const std::string& text) {
  const QString path = dir.filePath(QStringLiteral("document.json"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  file.write(text.data(), static_cast<qint64>(text.size()));
  return path;
}

// Times one command: from its start to the end of its long part and the
// first paint of what it changed.
Step TimeStep(MainWindow& window, StallMeter& stall, const char* name, const char* target,
              const std::function<void()>& command) {
  stall.Reset();
  const auto start = Clock::now();
  command();
  WaitForIdle(window);
  window.TreeView()->viewport()->repaint();
  window.SourceBox()->viewport()->repaint();
  return {name, MsSince(start), stall.LongestMs(), target};
}

void SelectSpreadItems(MainWindow& window, StallMeter& stall) {
  TreeStore& tree = window.TreeItems();
  std::vector<double> times;
  stall.Reset();
  for (int k = 0; k < 10; ++k) {
    const TreeItem item = static_cast<TreeItem>(static_cast<long long>(tree.ItemCount()) * k / 10);
    const auto start = Clock::now();
    window.TreeView()->SelectItem(item);
    WaitForIdle(window);
    window.DisplayBox()->viewport()->repaint();
    times.push_back(MsSince(start));
  }
  std::sort(times.begin(), times.end());
  Print({"select an item: median of 10", times[5], stall.LongestMs(), "<= 50 ms"});
  Print({"select an item: slowest of 10", times.back(), stall.LongestMs(), "<= 50 ms"});
}

// The top-level item with the most items below it: its whole JSON text is
// read on the document's thread and handed to the display box, which shows
// its first screen.
void SelectLargestValue(MainWindow& window, StallMeter& stall) {
  const TreeStore& tree = window.TreeItems();
  TreeItem largest = -1;
  for (TreeItem item = tree.FirstChild(-1); item >= 0; item = tree.NextSibling(item)) {
    if (largest < 0 || tree.SubtreeEnd(item) - item > tree.SubtreeEnd(largest) - largest) {
      largest = item;
    }
  }
  Print(TimeStep(window, stall, "select the largest top-level value, shown", "no stall", [&] {
    window.TreeView()->SelectItem(largest);
    WaitForIdle(window);
    window.DisplayBox()->viewport()->repaint();
  }));
  std::printf("  selected %s\n", qPrintable(window.Text(EditBox::Path)));
}

// Enter in the path box: a path deep in the tree (the last item selected
// above), from another item, and the same path with a last piece that names
// nothing. The lookup walks only the children along the path.
void GoToPaths(MainWindow& window, StallMeter& stall) {
  const QString deep = window.Text(EditBox::Path);
  const QString missing = deep + QStringLiteral(".missing");
  auto enter = [&window](const QString& path) {
    window.SetText(EditBox::Path, path);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(window.PathBox(), &key);
    window.DisplayBox()->viewport()->repaint();
    window.PathBox()->repaint();
  };
  window.TreeView()->SelectItem(0);
  WaitForIdle(window);
  Print(TimeStep(window, stall, "go to a deep path, selected and shown", "<= 50 ms",
                 [&] { enter(deep); }));
  if (SelectedItemPath(window.TreeItems()) != deep) std::printf("  WENT TO ANOTHER PATH\n");
  Print(TimeStep(window, stall, "go to a path that names nothing, marked", "<= 50 ms",
                 [&] { enter(missing); }));
  if (!window.PathBox()->Marked()) std::printf("  THE PATH BOX IS NOT MARKED\n");
  const auto start = Clock::now();
  const PathItemLookup lookup = FindPathItem(window.TreeItems(), deep);
  std::printf("  the lookup alone: %.3f ms (%s, %d items, path %s)\n", MsSince(start),
              lookup.item >= 0 ? "found" : "NOT FOUND", window.TreeItems().ItemCount(),
              qPrintable(deep));
}

// Ctrl+F, a common text typed and Enter: the first match selected and shown,
// then the count of all matches, which runs beside and shows when known.
// Both from the first item, then, case on (a search anew), from an item in
// the middle of the tree.
void FindFrom(MainWindow& window, StallMeter& stall, TreeItem from, const char* label) {
  FindBar* bar = window.Finder();
  window.TreeView()->SelectItem(from);
  WaitForIdle(window);
  stall.Reset();
  const auto start = Clock::now();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(bar->Line(), &key);
  WaitForIdle(window, false);
  window.TreeView()->viewport()->repaint();
  const double first_ms = MsSince(start);
  const double first_stall_ms = stall.LongestMs();
  const QString selected = window.Text(EditBox::Path);
  WaitForIdle(window);
  window.TreeView()->viewport()->repaint();
  const std::string first = std::string("find: first match, ") + label;
  const std::string count = std::string("find: count of all matches, ") + label;
  Print({first.c_str(), first_ms, first_stall_ms, "<= 0.3 s at 1 GB"});
  Print({count.c_str(), MsSince(start), stall.LongestMs(), "<= 1 s at 1 GB"});
  std::printf("  selected %s, count %s\n", qPrintable(selected),
              qPrintable(bar->CountLabel()->text()));
}

void FindInTree(MainWindow& window, StallMeter& stall) {
  FindBar* bar = window.Finder();
  bar->Open();
  bar->Line()->setText(QStringLiteral("user"));
  FindFrom(window, stall, 0, "from the top");
  bar->CaseButton()->setChecked(true);
  FindFrom(window, stall, window.TreeItems().ItemCount() / 2, "from the middle");
  Print(TimeStep(window, stall, "find: next match, list at hand", "<= 50 ms", [bar] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(bar->Line(), &key);
  }));
  bar->Close();
}

// The moment the document's thread takes up the next part after a Cancel:
// how long the cancelled work ran on after the window was free.
double NextPartStartsAfterMs(MainWindow& window, Clock::time_point cancelled) {
  auto started = std::make_shared<std::atomic<std::int64_t>>(-1);
  window.Runner().Start(LongWork{
      QStringLiteral("next"),
      [started, cancelled](ViewedDocument&, WorkProgress&) {
        *started =
            std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - cancelled).count();
      },
      {}});
  WaitForIdle(window);
  return *started / 1000.0;
}

void CancelAParse(MainWindow& window, StallMeter& stall) {
  window.SetText(EditBox::Source, window.Text(EditBox::Source) + QStringLiteral(" "));
  const int items_before = window.TreeItems().ItemCount();
  stall.Reset();
  const auto start = Clock::now();
  window.Button(QStringLiteral("按钮_解析按钮"))->click();
  while (window.Runner().Busy() &&
         (window.Progress().Dialog() == nullptr || !window.Progress().Dialog()->isVisible())) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  const double shown_ms = MsSince(start);
  const auto cancel = Clock::now();
  // What the dialog's Cancel button and Esc do (its cancel() slot alone only
  // hides the dialog).
  if (window.Progress().Dialog() != nullptr) emit window.Progress().Dialog()->canceled();
  const double free_ms = MsSince(cancel);
  if (window.Runner().Busy()) std::printf("  THE WINDOW IS STILL BUSY AFTER CANCEL\n");
  const double next_ms = NextPartStartsAfterMs(window, cancel);
  std::printf(
      "  Parse cancelled: progress shown after %.0f ms, window free %.1f ms after Cancel; "
      "tree box %s; longest stall %.1f ms\n",
      shown_ms, free_ms, window.TreeItems().ItemCount() == 0 ? "cleared" : "NOT CLEARED",
      stall.LongestMs());
  Print({"the next command starts after Cancel", next_ms, stall.LongestMs(), "<= 0.2 s"});
  Print(TimeStep(window, stall, "Parse again after the cancelled one, painted", "<= 1 s",
                 [&] { window.Button(QStringLiteral("按钮_解析按钮"))->click(); }));
  if (window.TreeItems().ItemCount() != items_before) std::printf("  THE TREE CHANGED\n");
}

// jelvaro FILE: the read runs on the document's thread; the window then puts
// the text into the source box, while the document's thread indexes it.
void OpenFile(MainWindow& window, StallMeter& stall, const QString& path) {
  Clock::time_point read_end;
  double read_stall_ms = 0;
  const QMetaObject::Connection ended = QObject::connect(&window.Runner(), &WorkRunner::Ended, [&] {
    read_end = Clock::now();
    read_stall_ms = stall.LongestMs();
  });
  stall.Reset();
  const auto start = Clock::now();
  window.WindowCommands().LoadFile(path);
  WaitForIdle(window);
  window.SourceBox()->viewport()->repaint();
  const auto shown = Clock::now();
  QObject::disconnect(ended);
  const double read_ms = std::chrono::duration<double, std::milli>(read_end - start).count();
  const double shown_ms = std::chrono::duration<double, std::milli>(shown - start).count();
  Print({"open a file: read in the background", read_ms, read_stall_ms, "<= 0.5 s"});
  Print({"open a file: first screen of text painted", shown_ms, stall.LongestMs(), "<= 1 s"});
}

// The source box with the whole document: to its end, one keystroke there,
// and the edited text read back as Parse reads it.
void WorkInTheSourceBox(MainWindow& window, StallMeter& stall) {
  TextBoxView& box = *window.SourceBox();
  box.setFocus();
  Print(TimeStep(window, stall, "source box: scroll to the end, painted", "<= 0.3 s", [&] {
    box.verticalScrollBar()->setValue(box.verticalScrollBar()->maximum());
    box.viewport()->repaint();
  }));
  box.SetCaretPosition(box.Buffer().Length());
  box.viewport()->repaint();
  Print(TimeStep(window, stall, "source box: a keystroke, painted", "<= 16 ms", [&] {
    QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(&box, &key);
    box.viewport()->repaint();
  }));
  if (box.Buffer().At(box.Buffer().Length() - 1) != u' ')
    std::printf("  THE EDIT IS MISSING FROM THE BOX\n");
}

// A keystroke in the source box, painted, as a person types.
void TypeASpace(TextBoxView& box) {
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QApplication::sendEvent(&box, &key);
  box.viewport()->repaint();
}

// What the commands take right after an edit: the source text as handed on
// to Parse, Format or Save (its reading back happens on the work's thread),
// and a whole Parse pressed at once after a keystroke.
void ParseRightAfterAnEdit(MainWindow& window, StallMeter& stall) {
  TextBoxView& box = *window.SourceBox();
  SharedText handed;
  Print(TimeStep(window, stall, "source box: text handed to Parse at once after the edit",
                 "no stall", [&] { handed = window.SourceText(); }));
  // Its reading back is the Parse's: decoding it here would add to the peak.
  if (!handed.IsEdited()) std::printf("  THE TEXT HANDED ON IS NOT THE EDITED ONE\n");
  handed = SharedText();
  TypeASpace(box);
  Print(TimeStep(window, stall, "Parse at once after an edit, rows painted", "no stall",
                 [&] { window.Button(QStringLiteral("按钮_解析按钮"))->click(); }));
}

// The file opened again over the parsed tree (the edits discarded), then
// Parse: the tree shown stays until Parse, so the document readies the
// file's index meanwhile but no second tree. Its own peak.
void OpenOverATree(MainWindow& window, StallMeter& stall, const QString& path,
                   double file_megabytes) {
  ResetPeakResident();
  OpenFile(window, stall, path);
  Print(TimeStep(window, stall, "Parse of a file opened over a tree, painted", "<= 1 s",
                 [&] { window.Button(QStringLiteral("按钮_解析按钮"))->click(); }));
  const double peak = PeakResidentMegabytes();
  std::printf("  from opening over the tree to its Parse: peak %.0f MB, %.2f times the file\n",
              peak, peak / file_megabytes);
}

// Format and Compress of the opened file through the window, each to its
// text painted in the source box; the result replaces the text, so the
// Compress reads the formatted text Format left.
void FormatAndCompress(MainWindow& window, StallMeter& stall) {
  Print(TimeStep(window, stall, "Format through the window, painted", "<= 2 s at 1 GB",
                 [&] { window.Button(QStringLiteral("按钮_格式化文本"))->click(); }));
  Print(TimeStep(window, stall, "Compress through the window, painted", "<= 2 s at 1 GB",
                 [&] { window.Button(QStringLiteral("按钮_压缩"))->click(); }));
}

// As a person works: open the file, Parse, Expand all, select, Collapse all.
// The first rows are counted from the window's start, as from `jelvaro FILE`
// with Parse pressed as soon as the text shows.
void OpenAndWork(const QString& path, double floor_ms, StallMeter& stall, bool cancel) {
  const double file_megabytes = QFileInfo(path).size() / 1048576.0;
  ResetPeakResident();
  const auto window_start = Clock::now();
  QuietDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  QApplication::processEvents();
  OpenFile(window, stall, path);
  Print(TimeStep(window, stall, "Parse of the file just opened, rows painted", "<= 1 s",
                 [&] { window.Button(QStringLiteral("按钮_解析按钮"))->click(); }));
  const double first_rows_ms = MsSince(window_start);
  std::printf("  first rows from the window's start: %.0f ms, %.2f of the simdjson process "
              "(target <= 1)\n",
              first_rows_ms, floor_ms > 0 ? first_rows_ms / floor_ms : 0.0);
  Print(TimeStep(window, stall, "Expand all, painted", "no stall",
                 [&] { window.Button(QStringLiteral("按钮_展开"))->click(); }));
  SelectSpreadItems(window, stall);
  GoToPaths(window, stall);
  std::printf("  peak through opening, Parse, Expand all, selection and paths: %.0f MB, %.2f times "
              "the file\n",
              PeakResidentMegabytes(), PeakResidentMegabytes() / file_megabytes);
  SelectLargestValue(window, stall);
  FindInTree(window, stall);
  Print(TimeStep(window, stall, "Collapse all, painted", "no stall",
                 [&] { window.Button(QStringLiteral("按钮_收缩"))->click(); }));
  const double peak_before_edit = PeakResidentMegabytes();
  ResetPeakResident();
  WorkInTheSourceBox(window, stall);
  ParseRightAfterAnEdit(window, stall);
  std::printf("  peak through the edit and the Parse after it: %.0f MB, %.2f times the file\n",
              PeakResidentMegabytes(), PeakResidentMegabytes() / file_megabytes);
  const double peak = std::max(peak_before_edit, PeakResidentMegabytes());
  std::printf("  %d items; resident %.0f MB; whole process at its peak %.0f MB, %.2f times the "
              "file (target <= 2, <= 2.5 at 100 MB)\n",
              window.TreeItems().ItemCount(), ResidentMegabytes(), peak, peak / file_megabytes);
  if (cancel) CancelAParse(window, stall);
  OpenOverATree(window, stall, path, file_megabytes);
  FormatAndCompress(window, stall);
}

// A text pasted or edited: nothing is ready, Parse does it all. What the
// resident size grows by is what the index and the tree take.
void PasteAndParse(std::string text, double floor_ms, StallMeter& stall) {
  QuietDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  QApplication::processEvents();
  window.SetText(EditBox::Source, QString::fromStdString(text));
  std::string().swap(text);
  QApplication::processEvents();
  const double resident_text = ResidentMegabytes();
  const Step parse = TimeStep(window, stall, "Parse of a pasted text, rows painted",
                              "<= 1.5 of the simdjson process",
                              [&] { window.Button(QStringLiteral("按钮_解析按钮"))->click(); });
  Print(parse);
  std::printf("  that is %.2f of the simdjson process\n", floor_ms > 0 ? parse.ms / floor_ms : 0.0);
  std::printf("  index and tree beyond the text boxes: %.0f MB (target <= 1 GB at 100 MB)\n",
              ResidentMegabytes() - resident_text);
}

void Run(std::size_t megabytes, bool formatted, bool cancel) {
  // Formatting about doubles this document (a TAB per level on every line), so
  // the formatted one starts from half as much to end near the size asked.
  std::string text = GeneratedDocument((megabytes << 20) / (formatted ? 2 : 1));
  if (formatted) text = FormatJsonText(text);
  std::printf("document: %.1f MB%s\n", text.size() / 1048576.0, formatted ? ", formatted" : "");
  PrintFloors(text);
  QTemporaryDir dir;
  const QString path = WriteFile(dir, text);
  std::string().swap(text);
  const double floor_ms = FloorProcessMs(path);
  std::printf("  floor: a simdjson parse-and-walk process of the file, huge pages: %.0f ms\n",
              floor_ms);
  StallMeter stall;
  OpenAndWork(path, floor_ms, stall, cancel);
  QApplication::processEvents();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return;
  const QByteArray bytes = file.readAll();
  PasteAndParse(bytes.toStdString(), floor_ms, stall);
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
  QApplication app(argc, argv);
  bool formatted = false;
  bool cancel = false;
  std::size_t megabytes = 100;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--formatted") == 0) {
      formatted = true;
    } else if (std::strcmp(argv[i], "--cancel") == 0) {
      cancel = true;
    } else {
      megabytes = std::strtoull(argv[i], nullptr, 10);
    }
  }
  Run(megabytes, formatted, cancel);
  return 0;
}
