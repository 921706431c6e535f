// Times the tree and the source box as one, on the real window, with the
// generated document on one line: from a selection to the source box painted
// with the item's text tinted (for items near the start, deep near the end,
// and the largest container, whose end is the last to find), and from Show in
// tree at a caret to the item selected and the tree painted. Each figure is
// printed beside floors measured in the same run: one pass over the text's
// bytes, and the same selection once the text is edited (no tint then).
//
//   bench_source_places_gui [megabytes ...]      (default: 10)
#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/huge_pages.h"
#include "app/work_runner.h"
#include "bench/generated_document.h"
#include "bench/stopwatch.h"
#include "shell/dialogs.h"
#include "shell/main_window.h"
#include "shell/text_box_view.h"
#include "shell/tree_box_view.h"
#include "tree/item_spans.h"
#include "tree/selection_path.h"
#include "tree/tree_store.h"

namespace {

class SilentDialogs : public Dialogs {
 public:
  void ShowMessage(const QString&, MessageKind, const QString&) override { ++messages; }
  QString OpenFileName(const QString&) override { return QString(); }
  QString SaveFileName(const QString&, const QString&) override { return QString(); }
  SaveChangesAnswer AskSaveChanges(const QString&) override { return SaveChangesAnswer::Discard; }
  bool AskQuestion(const QString&, const QString&) override { return false; }
  bool SetClipboardText(const QString&) override { return true; }
  int messages = 0;
};

void WaitForIdle(MainWindow& window) {
  while (!window.Runner().Idle()) QApplication::processEvents(QEventLoop::AllEvents, 1);
  QApplication::processEvents();
}

void PrintSpan(const char* what, Span span, double floor_ms) {
  std::printf("  %-44s %9.1f  %9.1f   (a pass over the bytes %.1f)\n", what, span.wall, span.cpu,
              floor_ms);
}

// The item of a path, found through the window's tree.
TreeItem ItemOf(const TreeStore& tree, TreeItem parent, const std::vector<int>& rows) {
  TreeItem item = parent;
  for (const int row : rows) {
    item = tree.Child(item, row < 0 ? tree.ChildCount(item) + row : row);
  }
  return item;
}

void Run(double megabytes) {
  const std::string text = GeneratedDocument(static_cast<size_t>(megabytes * 1024 * 1024));
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  Stopwatch pass_time;
  const auto quotes = std::count(text.begin(), text.end(), '"');
  const double floor_ms = pass_time.Elapsed().wall;
  if (quotes == 0) std::abort();

  // What Parse adds: the text's UTF-16 units counted once.
  Stopwatch count_units;
  const Utf16Offsets offsets(text);
  const Span units_span = count_units.Elapsed();
  if (offsets.UnitCount() <= 0) std::abort();

  SilentDialogs dialogs;
  MainWindow window(dialogs);
  window.resize(1000, 800);
  window.show();
  QApplication::processEvents();
  window.SetSourceText(SharedText::FromUtf8(bytes));
  QApplication::processEvents();
  window.Button(QStringLiteral("按钮_解析按钮"))->click();
  WaitForIdle(window);
  TreeStore& tree = window.TreeItems();
  std::printf("document %.1f MB on one line, %d tree items\n", text.size() / 1048576.0,
              tree.ItemCount());
  std::printf("                                               wall ms     cpu ms\n");
  PrintSpan("units counted (added to Parse)", units_span, floor_ms);

  const struct {
    const char* what;
    std::vector<int> rows;
  } items[] = {
      {"mark: meta (first item)", {0}},
      {"mark: records (the largest container)", {1}},
      {"mark: records[last].matrix", {1, -1, -1}},
      {"mark: index (last top-level item)", {-1}},
  };
  TextBoxView* source = window.SourceBox();
  for (const auto& item : items) {
    const TreeItem target = ItemOf(tree, -1, item.rows);
    Stopwatch mark;
    window.TreeView()->SelectItem(target);
    source->viewport()->repaint();
    PrintSpan(item.what, mark.Elapsed(), floor_ms);
    if (source->TintedStretch().second <= source->TintedStretch().first) {
      std::fprintf(stderr, "no tint for %s\n", item.what);
    }
    WaitForIdle(window);
  }

  QAction* show_in_tree = window.findChild<QAction*>(QStringLiteral("ShowInTree"));
  const qsizetype length = source->Buffer().Length();
  const struct {
    const char* what;
    qsizetype caret;
  } carets[] = {
      {"Show in tree: caret at 1/2", length / 2},
      {"Show in tree: caret near the end", length - 40},
      {"Show in tree: caret at 1/10", length / 10},
  };
  for (const auto& caret : carets) {
    source->SetCaretPosition(caret.caret);
    const TreeItem before = tree.CurrentSelection();
    Stopwatch found;
    show_in_tree->trigger();
    window.TreeView()->viewport()->repaint();
    PrintSpan(caret.what, found.Elapsed(), floor_ms);
    if (tree.CurrentSelection() == before) std::fprintf(stderr, "no item for %s\n", caret.what);
    WaitForIdle(window);
  }
  if (dialogs.messages != 0) std::fprintf(stderr, "%d messages came up\n", dialogs.messages);

  // The floor of the marks: the same selections on an edited text, which
  // has no tint (its first value read loads the edited text, outside the
  // figures).
  source->SetCaretPosition(0);
  source->InsertText(u" ");
  window.TreeView()->SelectItem(ItemOf(tree, -1, {1, 0}));
  WaitForIdle(window);
  for (const auto& item : items) {
    const TreeItem target = ItemOf(tree, -1, item.rows);
    Stopwatch plain;
    window.TreeView()->SelectItem(target);
    source->viewport()->repaint();
    const std::string what = std::string("  no tint, ") + (item.what + 6);
    PrintSpan(what.c_str(), plain.Elapsed(), floor_ms);
    WaitForIdle(window);
  }
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<double> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atof(argv[i]));
  if (sizes.empty()) sizes = {10};
  for (const double size : sizes) {
    if (size > 0) Run(size);
  }
  return 0;
}
