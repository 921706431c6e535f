// Times the tree visualizer on the real window with generated documents: Parse
// from the click to the filled tree, Expand all, the selection of a deep item
// once the document is loaded, Generate, and the peak memory of the process.
// Parse is also split into its parts (reading the source box, loading the
// document, walking it into a plain item store) to show where the time goes.
//
//   bench_tree_gui [megabytes ...]      (default: 1 10)
//
// Peak memory is the process's high-water mark so far: run one size per
// process (bench_tree_gui 10) for the figure of that size alone.
#include <sys/resource.h>

#include <QApplication>
#include <QPushButton>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/json_document.h"
#include "shell/dialogs.h"
#include "shell/main_window.h"
#include "shell/tree_view_box.h"
#include "tree/selection_path.h"
#include "tree/tree_builder.h"
#include "tree/tree_store.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;  // kilobytes on Linux
}

class CountingDialogs : public Dialogs {
 public:
  void ShowMessage(const QString&, int, const QString&) override { ++messages; }
  bool SetClipboardText(const QString& text) override {
    clipboard = text;
    return true;
  }
  int messages = 0;
  QString clipboard;
};

// A listing response of about the given size: records with nested objects,
// arrays met at different places, texts (some Chinese), numbers, booleans and
// nulls, and an object keyed by record numbers.
QString GeneratedDocument(size_t bytes) {
  std::string text =
      R"({"meta":{"version":3,"source":"generated","tags":["a","b"],"page":{"size":50,"next":null}},"records":[)";
  std::string index = R"(],"index":{)";
  unsigned seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % 100000;
  };
  for (int i = 0; text.size() + index.size() < bytes; ++i) {
    if (i > 0) text += ',';
    const std::string n = std::to_string(i);
    const std::string r = std::to_string(next());
    text += R"({"id":)" + n + R"(,"name":"名称)" + n + R"(","active":)" +
            (i % 3 ? "true" : "false") + R"(,"score":)" + r + ".25" + R"(,"note":null,)" +
            R"("tags":["x)" + r + R"(","y","z"],"owner":{"id":)" + r + R"(,"email":"user)" + r +
            R"(@example.com","roles":["admin","user"],)" + R"("address":{"city":"城市)" + r +
            R"(","zip":")" + r + R"(","geo":{"lat":)" + std::to_string(next() % 90) + ".5" +
            R"(,"lng":)" + std::to_string(next() % 180) + ".25" +
            R"(}}},"history":[{"at":"2020-07-20T20:00:00Z",)" +
            R"("event":"created","by":{"id":1,"name":"系统"}},{"at":"2021-01-02T03:04:05Z",)" +
            R"("event":"updated","by":{"id":)" + r + R"(,"name":"user"}}],"matrix":[[1,2],[3,4]]})";
    if (i % 10 == 0) {
      if (index.size() > 11) index += ',';
      index += '"' + std::to_string(1000 + i) + R"(":{"record":)" + n + R"(,"refs":[)" + n + "]}";
    }
  }
  text += index + "}}";
  return QString::fromStdString(text);
}

struct Figures {
  double read_source_ms = 0;
  double load_ms = 0;
  double walk_ms = 0;
  int walk_items = 0;
  double parse_ms = 0;
  int items = 0;
  double expand_ms = 0;
  double first_select_ms = 0;
  double select_median_ms = 0;
  double select_max_ms = 0;
  double value_ms = 0;
  double generate_ms = 0;
  int deep_level = 0;
};

void Run(double megabytes) {
  const QString source = GeneratedDocument(static_cast<size_t>(megabytes * 1024 * 1024));
  Figures f;

  // The parts, outside the window.
  {
    Clock::time_point start = Clock::now();
    类_json document;
    const bool loaded = document.解析(source);
    f.load_ms = MillisecondsSince(start);
    if (!loaded) {
      std::fprintf(stderr, "the generated document does not load\n");
      std::exit(1);
    }
    TreeStore store;
    start = Clock::now();
    BuildTree(document, store);
    f.walk_ms = MillisecondsSince(start);
    f.walk_items = store.ItemCount();
  }

  CountingDialogs dialogs;
  MainWindow window(dialogs);
  window.show();
  QApplication::processEvents();
  window.SetText(EditBox::Source, source);
  QApplication::processEvents();
  {
    const Clock::time_point start = Clock::now();
    const QString read = window.Text(EditBox::Source);
    f.read_source_ms = MillisecondsSince(start);
    if (read.size() != source.size()) std::fprintf(stderr, "source box changed the text\n");
  }

  QPushButton* parse = window.Button(QStringLiteral("按钮_解析按钮"));
  Clock::time_point start = Clock::now();
  parse->click();
  QApplication::processEvents();
  window.TreeView()->viewport()->repaint();
  f.parse_ms = MillisecondsSince(start);
  ShellTreeBox& tree = window.TreeItems();
  f.items = tree.ItemCount();

  start = Clock::now();
  window.Button(QStringLiteral("按钮_展开"))->click();
  QApplication::processEvents();
  window.TreeView()->viewport()->repaint();
  f.expand_ms = MillisecondsSince(start);

  // Deep items: the deepest level, then items spread over the document.
  TreeItem deepest = 0;
  for (TreeItem i = 0; i < tree.ItemCount(); ++i) {
    if (tree.IndentLevel(i) > tree.IndentLevel(deepest)) deepest = i;
  }
  f.deep_level = tree.IndentLevel(deepest);
  std::vector<TreeItem> picks = {deepest};
  for (int k = 1; k <= 9; ++k) {
    TreeItem item = static_cast<TreeItem>(static_cast<long long>(tree.ItemCount()) * k / 10);
    while (item < tree.ItemCount() - 1 && tree.IndentLevel(item) < 4) ++item;
    picks.push_back(item);
  }
  std::vector<double> times;
  for (TreeItem item : picks) {
    start = Clock::now();
    window.TreeView()->setCurrentIndex(tree.Model().IndexOf(item));
    QApplication::processEvents();
    window.TreeView()->viewport()->repaint();
    times.push_back(MillisecondsSince(start));
  }
  f.first_select_ms = times.front();
  std::sort(times.begin(), times.end());
  f.select_median_ms = times[times.size() / 2];
  f.select_max_ms = times.back();
  {
    // The value lookup alone, on a document already loaded.
    类_json document;
    document.解析(source);
    const QString path = PathFromRawPath(RawItemPath(tree, deepest));
    start = Clock::now();
    const QString value = document.取通用属性(path, true);
    f.value_ms = MillisecondsSince(start);
    if (value.isEmpty()) std::fprintf(stderr, "no value at %s\n", qPrintable(path));
  }

  start = Clock::now();
  window.Button(QStringLiteral("按钮_生成代码"))->click();
  QApplication::processEvents();
  f.generate_ms = MillisecondsSince(start);

  std::printf("document %.1f MB (%lld characters), %d tree items, deepest level %d\n", megabytes,
              static_cast<long long>(source.size()), f.items, f.deep_level);
  std::printf("  Parse, click to filled tree     %9.1f ms\n", f.parse_ms);
  std::printf("    read the source box           %9.1f ms\n", f.read_source_ms);
  std::printf("    load (解析) alone              %9.1f ms\n", f.load_ms);
  std::printf("    walk into a plain store       %9.1f ms (%d items)\n", f.walk_ms, f.walk_items);
  std::printf("  Expand all                      %9.1f ms\n", f.expand_ms);
  std::printf("  Select the deepest item         %9.1f ms\n", f.first_select_ms);
  std::printf("  Select, median / max of %zu      %9.1f / %.1f ms\n", picks.size(),
              f.select_median_ms, f.select_max_ms);
  std::printf("    value lookup alone            %9.3f ms\n", f.value_ms);
  std::printf("  Generate                        %9.1f ms\n", f.generate_ms);
  std::printf("  peak memory so far              %9.1f MB\n", PeakMegabytes());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::vector<double> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atof(argv[i]));
  if (sizes.empty()) sizes = {1, 10};
  for (double size : sizes) {
    if (size > 0) Run(size);
  }
  return 0;
}
