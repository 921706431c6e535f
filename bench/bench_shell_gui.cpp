// Times the parts of the window that grow with the document: the source box
// with a 10 MB text (many lines, and one line) under each wrap mode, and
// Expand all / Collapse all of the tree box over a million items. Prints the
// figures; run it with QT_QPA_PLATFORM=offscreen on a machine without display.
//
//   bench_shell_gui [megabytes] [tree items] [--compare]
//
// --compare adds a bare QPlainTextEdit under each wrap mode (slow: minutes).
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "app/commands.h"
#include "app/huge_pages.h"
#include "format/json_text.h"
#include "shell/dialogs.h"
#include "shell/main_window.h"
#include "shell/text_box_view.h"
#include "shell/text_boxes.h"
#include "shell/tree_box_view.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of this process: on a machine shared with other work it
// shows the cost better than the wall clock does.
double CpuMillisecondsSince(std::clock_t start) {
  return 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// A compact document of about the given size, built from the corpus.
std::string CompactDocument(size_t bytes) {
  QFile file(QStringLiteral(JELVARO_SHARED_DIR "/corpus/citm_catalog.json"));
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "cannot read %s\n", qPrintable(file.fileName()));
    std::exit(1);
  }
  const QByteArray raw = file.readAll();
  const std::string piece = CompressJsonText(std::string_view(raw.constData(), raw.size()));
  std::string text = "[";
  while (text.size() + piece.size() < bytes) {
    if (text.size() > 1) text += ',';
    text += piece;
  }
  text += ']';
  return text;
}

class NoDialogs : public Dialogs {
 public:
  void ShowMessage(const QString&, MessageKind, const QString&) override {}
  bool SetClipboardText(const QString&) override { return true; }
  QString OpenFileName(const QString&) override { return QString(); }
  QString SaveFileName(const QString&, const QString&) override { return QString(); }
  SaveChangesAnswer AskSaveChanges(const QString&) override { return SaveChangesAnswer::Discard; }
  bool AskQuestion(const QString&, const QString&) override { return false; }
};

// The source box as the window has it: text set with SetWholeText, a repaint,
// a keystroke at the end with its repaint, and the text read back.
void TimeSourceBox(const char* label, const QString& text, MainWindow& window) {
  TextBoxView* box = window.SourceBox();
  box->SetWholeText(QString());
  QApplication::processEvents();
  Clock::time_point start = Clock::now();
  box->SetWholeText(text);
  const double set_ms = MillisecondsSince(start);
  start = Clock::now();
  box->repaint();
  QApplication::processEvents();
  const double paint_ms = MillisecondsSince(start);
  start = Clock::now();
  const QString kept = box->WholeText();
  const double read_kept_ms = MillisecondsSince(start);
  start = Clock::now();
  box->SetCaretPosition(box->Buffer().Length());
  QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
  QApplication::sendEvent(box, &key);
  box->repaint();
  QApplication::processEvents();
  const double edit_ms = MillisecondsSince(start);
  start = Clock::now();
  const QString edited = box->WholeText();
  const double read_edited_ms = MillisecondsSince(start);
  const bool same = kept == text && edited.size() == text.size() + 1 && edited.startsWith(text);
  std::printf(
      "%-24s lines %12lld  set %8.1f ms  paint %7.1f ms  keystroke+paint %7.1f ms  "
      "read unedited %5.1f ms  read edited %7.1f ms%s\n",
      label, static_cast<long long>(box->Buffer().LineCount()), set_ms, paint_ms, edit_ms, read_kept_ms, read_edited_ms,
      same ? "" : "  TEXT MISMATCH");
  std::fflush(stdout);
}

// A bare QPlainTextEdit of the same size given the text as one paragraph, for
// comparison: what each wrap mode costs without the display-only cuts.
void TimeBarePlainTextEdit(const char* label, const QString& text) {
  const struct {
    const char* name;
    QPlainTextEdit::LineWrapMode line;
    QTextOption::WrapMode word;
  } modes[] = {
      {"no wrap", QPlainTextEdit::NoWrap, QTextOption::NoWrap},
      {"wrap at width", QPlainTextEdit::WidgetWidth, QTextOption::WrapAtWordBoundaryOrAnywhere},
      {"wrap anywhere", QPlainTextEdit::WidgetWidth, QTextOption::WrapAnywhere},
  };
  for (const auto& mode : modes) {
    QPlainTextEdit box;
    box.resize(652, 304);
    box.setLineWrapMode(mode.line);
    box.setWordWrapMode(mode.word);
    box.show();
    QApplication::processEvents();
    Clock::time_point start = Clock::now();
    box.setPlainText(text);
    const double set_ms = MillisecondsSince(start);
    start = Clock::now();
    box.repaint();
    QApplication::processEvents();
    const double paint_ms = MillisecondsSince(start);
    start = Clock::now();
    box.moveCursor(QTextCursor::End);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QApplication::sendEvent(&box, &key);
    box.repaint();
    QApplication::processEvents();
    const double edit_ms = MillisecondsSince(start);
    std::printf("%-24s bare, %-14s set %8.1f ms  paint %7.1f ms  keystroke+paint %7.1f ms\n", label,
                mode.name, set_ms, paint_ms, edit_ms);
    std::fflush(stdout);
  }
}

void TimeTree(int items, MainWindow& window) {
  TreeStore& tree = window.TreeItems();
  Clock::time_point start = Clock::now();
  tree.BeginUpdate();
  tree.Clear();
  // Objects of ten members each, nested three deep, until the count is reached.
  TreeItem parent = -1;
  for (int i = 0; i < items; ++i) {
    const TreeItem item = tree.AddItem(parent, QStringLiteral("m%1").arg(i % 10), i % 7);
    if (i % 10 == 0 && tree.IndentLevel(item) < 4) parent = item;
    if (i % 10 == 9) parent = tree.Parent(parent);
  }
  tree.EndUpdate();
  QApplication::processEvents();
  const double build_ms = MillisecondsSince(start);
  start = Clock::now();
  std::clock_t cpu = std::clock();
  window.WindowCommands().ExpandAll();
  window.TreeView()->viewport()->repaint();
  QApplication::processEvents();
  const double expand_ms = MillisecondsSince(start);
  const double expand_cpu_ms = CpuMillisecondsSince(cpu);
  start = Clock::now();
  cpu = std::clock();
  window.WindowCommands().CollapseAll();
  window.TreeView()->viewport()->repaint();
  QApplication::processEvents();
  const double collapse_ms = MillisecondsSince(start);
  const double collapse_cpu_ms = CpuMillisecondsSince(cpu);
  std::printf(
      "tree of %d items: build %.1f ms  expand all and paint %.1f ms (processor %.1f ms)  "
      "collapse all and paint %.1f ms (processor %.1f ms)\n",
      tree.ItemCount(), build_ms, expand_ms, expand_cpu_ms, collapse_ms, collapse_cpu_ms);
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 10;
  const int items = argc > 2 ? std::atoi(argv[2]) : 1000000;
  const bool compare = argc > 3 && std::string(argv[3]) == "--compare";

  NoDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  QApplication::processEvents();

  const std::string compact = CompactDocument(megabytes * 1000 * 1000);
  // The corpus piece grows about 2.5 times when formatted.
  const std::string pretty = FormatJsonText(CompactDocument(megabytes * 1000 * 1000 * 2 / 5));
  const QString one_line = QString::fromUtf8(compact.data(), compact.size());
  const QString many_lines = QString::fromUtf8(pretty.data(), pretty.size());
  std::printf("one line: %.1f MB; many lines: %.1f MB in %lld lines\n", compact.size() / 1e6,
              pretty.size() / 1e6, static_cast<long long>(many_lines.count(QChar('\n'))));
  TimeSourceBox("many lines (formatted)", many_lines, window);
  TimeSourceBox("one line (compressed)", one_line, window);
  TimeTree(items, window);
  if (compare) {
    TimeBarePlainTextEdit("many lines (formatted)", many_lines);
    TimeBarePlainTextEdit("one line (compressed)", one_line);
  }
  return 0;
}
