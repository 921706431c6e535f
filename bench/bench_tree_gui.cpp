// Times the tree visualizer on the real window with generated documents: Parse
// from the click to the filled tree, Expand all, the selection of a deep item
// once the document is loaded, Generate, and the peak memory of the process.
// Parse is also split into its parts (reading the source box, building the
// document index, walking it into a plain item store), printed beside the
// floor measured in the same run: simdjson's own parse and walk of the text.
// With --engine, the engine route's parts are timed too (slow on large texts).
//
//   bench_tree_gui [--engine] [megabytes ...]      (default: 1 10)
//
// Peak memory is the process's high-water mark so far: run one size per
// process (bench_tree_gui 10) for the figure of that size alone.
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QEventLoop>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "app/huge_pages.h"
#include "app/tree_commands.h"
#include "app/work_runner.h"
#include "bench/deepest_item.h"
#include "bench/generated_document.h"
#include "bench/simdjson_floor.h"
#include "bench/stopwatch.h"
#include "document/json_document.h"
#include "shell/dialogs.h"
#include "shell/main_window.h"
#include "shell/tree_box_view.h"
#include "tree/index_tree_builder.h"
#include "tree/selection_path.h"
#include "tree/tree_builder.h"
#include "tree/tree_store.h"
#include "tree/viewed_document.h"

namespace {

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

// A sink that keeps nothing: the walk alone, without storing items.
class DiscardingTreeSink : public TreeSink {
 public:
  void Clear() override { count_ = 0; }
  TreeItem AddItem(TreeItem, const QString&, NodeImage) override { return count_++; }
  void SetItemText(TreeItem, const QString&) override {}

 private:
  int count_ = 0;
};

class CountingDialogs : public Dialogs {
 public:
  void ShowMessage(const QString&, MessageKind, const QString&) override { ++messages; }
  QString OpenFileName(const QString&) override { return QString(); }
  QString SaveFileName(const QString&, const QString&) override { return QString(); }
  SaveChangesAnswer AskSaveChanges(const QString&) override { return SaveChangesAnswer::Discard; }
  bool AskQuestion(const QString&, const QString&) override { return false; }
  bool SetClipboardText(const QString& text) override {
    clipboard = text;
    return true;
  }
  int messages = 0;
  QString clipboard;
};

bool g_engine_parts = false;

struct Figures {
  Span read_source, floor, index, index_walk, load, walk, walk_only, parse, expand, first_select,
      select_median, select_max, value, generate, command_median, command_max;
  double peak_after_parse = 0;
  double tree_bytes_per_item = 0;
  int walk_items = 0;
  int items = 0;
  int deep_level = 0;
};

// Parse and the commands after it run beside the window: the event loop
// runs until they are done.
void WaitForIdle(MainWindow& window) {
  while (!window.Runner().Idle()) {
    QApplication::processEvents(QEventLoop::AllEvents, 1);
    timespec pause{0, 200000};
    nanosleep(&pause, nullptr);
  }
  QApplication::processEvents();
}

void Run(double megabytes) {
  const QString source =
      QString::fromStdString(GeneratedDocument(static_cast<size_t>(megabytes * 1024 * 1024)));
  Figures f;

  CountingDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  QApplication::processEvents();
  window.SetText(EditBox::Source, source);
  QApplication::processEvents();
  {
    Stopwatch read_source;
    const QString read = window.Text(EditBox::Source);
    f.read_source = read_source.Elapsed();
    if (read.size() != source.size()) std::fprintf(stderr, "source box changed the text\n");
  }

  QPushButton* parse = window.Button(QStringLiteral("按钮_解析按钮"));
  Stopwatch parse_time;
  parse->click();
  WaitForIdle(window);
  window.TreeView()->viewport()->repaint();
  f.parse = parse_time.Elapsed();
  f.peak_after_parse = PeakMegabytes();
  TreeStore& tree = window.TreeItems();
  f.items = tree.ItemCount();
  f.tree_bytes_per_item = static_cast<double>(tree.MemoryBytes()) / std::max(1, f.items);

  // The selection command itself, on the window's boxes, the view aside: the
  // path from the tree, the source read, the value from the loaded document.
  {
    TreeCommands commands(window);
    commands.Parse();  // loads the document these commands keep
    std::vector<Span> times;
    for (int k = 0; k < 10; ++k) {
      TreeItem item = static_cast<TreeItem>(static_cast<long long>(tree.ItemCount()) * k / 10);
      while (item < tree.ItemCount() - 1 && tree.IndentLevel(item) < 4) ++item;
      tree.SetCurrentSelection(item);
      Stopwatch select;
      commands.ShowSelectedNode();
      times.push_back(select.Elapsed());
    }
    std::sort(times.begin(), times.end(), [](Span a, Span b) { return a.wall < b.wall; });
    f.command_median = times[times.size() / 2];
    f.command_max = times.back();
  }

  Stopwatch expand;
  window.Button(QStringLiteral("按钮_展开"))->click();
  WaitForIdle(window);
  window.TreeView()->viewport()->repaint();
  f.expand = expand.Elapsed();

  // Deep items: the deepest level, then items spread over the document.
  const TreeItem deepest = DeepestItem(tree);
  f.deep_level = tree.IndentLevel(deepest);
  std::vector<TreeItem> picks = {deepest};
  for (int k = 1; k <= 9; ++k) {
    TreeItem item = static_cast<TreeItem>(static_cast<long long>(tree.ItemCount()) * k / 10);
    while (item < tree.ItemCount() - 1 && tree.IndentLevel(item) < 4) ++item;
    picks.push_back(item);
  }
  std::vector<Span> times;
  for (TreeItem item : picks) {
    Stopwatch select;
    window.TreeView()->SelectItem(item);
    QApplication::processEvents();
    window.TreeView()->viewport()->repaint();
    times.push_back(select.Elapsed());
  }
  f.first_select = times.front();
  std::sort(times.begin(), times.end(), [](Span a, Span b) { return a.wall < b.wall; });
  f.select_median = times[times.size() / 2];
  f.select_max = times.back();
  {
    // The value lookup alone, on a document already loaded.
    ViewedDocument document;
    document.Load(source);
    const QString path = PathFromRawPath(RawItemPath(tree, deepest));
    Stopwatch lookup;
    const QString value = document.ValueJson(path);
    f.value = lookup.Elapsed();
    if (value.isEmpty()) std::fprintf(stderr, "no value at %s\n", qPrintable(path));
  }

  Stopwatch generate;
  window.Button(QStringLiteral("按钮_生成代码"))->click();
  QApplication::processEvents();
  f.generate = generate.Elapsed();

  // The parts, outside the window, beside simdjson's own parse of the text.
  {
    const std::string utf8 = source.toStdString();
    simdjson::dom::parser parser;
    const simdjson::padded_string padded(utf8);
    simdjson::dom::element root;
    Stopwatch floor;
    if (parser.parse(padded).get(root)) std::fprintf(stderr, "simdjson refused the text\n");
    CountValues(root);
    f.floor = floor.Elapsed();
  }
  {
    ViewedDocument document;
    Stopwatch index;
    document.Load(source);
    f.index = index.Elapsed();
    TreeStore store;
    Stopwatch walk;
    document.BuildTree(store);
    f.index_walk = walk.Elapsed();
    f.walk_items = store.ItemCount();
    if (document.EngineLoads() != 0)
      std::fprintf(stderr, "the index left the text to the engine\n");
  }
  if (g_engine_parts) {
    Stopwatch load;
    类_json document;
    const bool loaded = document.解析(source);
    f.load = load.Elapsed();
    if (!loaded) {
      std::fprintf(stderr, "the generated document does not load\n");
      std::exit(1);
    }
    TreeStore store;
    Stopwatch walk;
    BuildTree(document, store);
    f.walk = walk.Elapsed();
    DiscardingTreeSink discard;
    Stopwatch walk_only;
    BuildTree(document, discard);
    f.walk_only = walk_only.Elapsed();
  }

  std::printf("document %.1f MB (%lld characters), %d tree items, deepest level %d\n", megabytes,
              static_cast<long long>(source.size()), f.items, f.deep_level);
  std::printf("                                   wall ms     cpu ms\n");
  auto line = [](const char* what, Span span) {
    std::printf("  %-30s %9.1f  %9.1f\n", what, span.wall, span.cpu);
  };
  line("Parse, click to filled tree", f.parse);
  line("  read the source box", f.read_source);
  line("  index the text", f.index);
  line("  index walk into a plain store", f.index_walk);
  line("  floor: simdjson parse and walk", f.floor);
  if (g_engine_parts) {
    line("  engine: load (解析) alone", f.load);
    line("  engine: walk into a plain store", f.walk);
    line("  engine: walk, items not kept", f.walk_only);
  }
  std::printf("  peak memory after Parse          %9.1f MB\n", f.peak_after_parse);
  std::printf("  tree store, bytes per item       %9.1f\n", f.tree_bytes_per_item);
  line("Selection command, median of 10", f.command_median);
  line("Selection command, slowest of 10", f.command_max);
  line("Expand all", f.expand);
  line("Select in the expanded view, deepest", f.first_select);
  line("Select in the expanded view, median", f.select_median);
  line("Select in the expanded view, slowest", f.select_max);
  line("  value lookup alone", f.value);
  line("Generate", f.generate);
  std::printf("  (walk: %d items)\n", f.walk_items);
  std::printf("  peak memory so far             %9.1f MB\n", PeakMegabytes());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<double> sizes;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--engine") == 0) {
      g_engine_parts = true;
    } else {
      sizes.push_back(std::atof(argv[i]));
    }
  }
  if (sizes.empty()) sizes = {1, 10};
  for (double size : sizes) {
    if (size > 0) Run(size);
  }
  return 0;
}
