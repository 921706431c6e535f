// Times the document index beside the floors measured in the same run: a
// memcpy of the text and simdjson's own parse with a walk over every value.
//
//   bench_index [megabytes | FILE ...]     (default: 100)
//
// It also prints how long a build runs on once cancelled from another thread.
//
// Each figure is the best of a few runs; "first" is the first build in this
// process, which pays for fresh memory.

#include <QFile>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/huge_pages.h"
#include "bench/deepest_item.h"
#include "bench/generated_document.h"
#include "bench/simdjson_floor.h"
#include "document/cancel_token.h"
#include "document/index_query.h"
#include "document/json_index.h"
#include "document/padded_bytes.h"
#include "tree/index_tree_builder.h"
#include "tree/selection_path.h"
#include "tree/tree_search.h"
#include "tree/tree_store.h"

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(const std::function<void()>& work) {
  const auto start = Clock::now();
  work();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Best(int runs, const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) best = std::min(best, Milliseconds(work));
  return best;
}

// How long work runs on after its token is cancelled from another thread,
// the worst of cancels spread over the work's length (whole_ms).
double WorstRunOnAfterCancelMs(double whole_ms,
                               const std::function<void(const CancelToken*)>& work) {
  double worst = 0;
  for (int tenth = 1; tenth <= 9; tenth += 2) {
    CancelToken token;
    Clock::time_point cancelled;
    std::thread canceller([&] {
      std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(whole_ms * tenth / 10));
      cancelled = Clock::now();
      token.Cancel();
    });
    work(&token);
    const Clock::time_point ended = Clock::now();
    canceller.join();
    if (ended > cancelled) {
      worst = std::max(worst, std::chrono::duration<double, std::milli>(ended - cancelled).count());
    }
  }
  return worst;
}

void Run(const std::string& label, const std::string& text) {
  const double megabytes = text.size() / 1048576.0;
  std::printf("%s: %.1f MB\n", label.c_str(), megabytes);

  std::vector<char> copy(text.size());
  const double memcpy_ms = Best(3, [&] { std::memcpy(copy.data(), text.data(), text.size()); });

  simdjson::dom::parser dom;
  simdjson::padded_string padded(text);
  std::size_t values = 0;
  const double simdjson_ms = Best(3, [&] {
    simdjson::dom::element root;
    if (dom.parse(padded).get(root)) std::fprintf(stderr, "simdjson refused the text\n");
    values = CountValues(root);
  });

  const auto shared_index = std::make_shared<JsonIndex>();
  JsonIndex& index = *shared_index;
  const double first_ms = Milliseconds([&] { index.BuildFromUtf8(text); });
  const double utf8_ms = Best(3, [&] { index.BuildFromUtf8(text); });
  // What a document pays when it indexes a text into a new index instead of
  // the one it holds: the first writes to fresh pages, its parser's too.
  const double fresh_ms = Best(3, [&] { JsonIndex().BuildFromUtf8(text); });
  const QString utf16 = QString::fromStdString(text);
  const double utf16_ms = Best(3, [&] { index.BuildFromUtf16(utf16); });
  if (!index.Loaded()) std::fprintf(stderr, "the index refused the text\n");
  // Bytes read with the padding after them (as a file's text is) are read in
  // place: no copy, and no fresh memory for one. Its first build is not
  // shown: the second index in a process finds fewer huge pages free than the
  // first did, so its figure would not compare.
  const QByteArray read_padded = PaddedBytes(text);
  JsonIndex shared_bytes_index;
  shared_bytes_index.BuildFromSharedUtf8(read_padded);
  const double shared_ms = Best(3, [&] { shared_bytes_index.BuildFromSharedUtf8(read_padded); });

  std::printf("  %-44s %9.1f ms  %7.0f MB/s\n", "memcpy", memcpy_ms, megabytes / memcpy_ms * 1e3);
  std::printf("  %-44s %9.1f ms  %7.0f MB/s  (%zu values)\n", "simdjson DOM parse and walk (floor)",
              simdjson_ms, megabytes / simdjson_ms * 1e3, values);
  std::printf("  %-44s %9.1f ms  %7.0f MB/s\n", "index from UTF-8, first in the process", first_ms,
              megabytes / first_ms * 1e3);
  std::printf("  %-44s %9.1f ms  %7.0f MB/s  (%.2fx the floor)\n", "index from UTF-8, buffers reused",
              utf8_ms, megabytes / utf8_ms * 1e3, utf8_ms / simdjson_ms);
  std::printf("  %-44s %9.1f ms  %7.0f MB/s\n", "index from UTF-8, a fresh index each time",
              fresh_ms, megabytes / fresh_ms * 1e3);
  std::printf("  %-44s %9.1f ms  %7.0f MB/s\n", "index on shared UTF-8 bytes, buffers reused",
              shared_ms, megabytes / shared_ms * 1e3);
  std::printf("  %-44s %9.1f ms  %7.0f MB/s\n", "index from the UTF-16 text, buffers reused",
              utf16_ms, megabytes / utf16_ms * 1e3);
  std::printf("  %-44s %9zu nodes, %.0f MB  (%zu bytes per value)\n", "index size",
              index.NodeCount(), index.NodeCount() * sizeof(IndexNode) / 1048576.0,
              sizeof(IndexNode));

  TreeStore store;
  const double tree_first_ms = Milliseconds([&] { BuildTreeFromIndex(shared_index, store); });
  const double tree_ms = Best(3, [&] {
    store.Clear();
    BuildTreeFromIndex(shared_index, store);
  });
  std::printf("  %-44s %9.1f ms  (%d items)\n", "tree items (texts by reference), first",
              tree_first_ms, store.ItemCount());
  std::printf("  %-44s %9.1f ms  %7.0f ns per item\n", "tree items (texts by reference), reused",
              tree_ms, tree_ms * 1e6 / std::max(1, store.ItemCount()));
  std::printf("  %-44s %9.1f bytes per item (capacity)\n", "tree store",
              static_cast<double>(store.MemoryBytes()) / std::max(1, store.ItemCount()));

  const double index_run_on_ms = WorstRunOnAfterCancelMs(
      utf16_ms, [&](const CancelToken* cancel) { index.BuildFromUtf16(utf16, cancel); });
  index.BuildFromUtf16(utf16);
  const double tree_run_on_ms = WorstRunOnAfterCancelMs(tree_ms, [&](const CancelToken* cancel) {
    store.Clear();
    BuildTreeFromIndex(shared_index, store, cancel);
  });
  std::printf("  %-44s %9.1f ms  (worst of cancels at 10%%..90%%)\n",
              "index from UTF-16, run on after Cancel", index_run_on_ms);
  std::printf("  %-44s %9.1f ms  (worst of cancels at 10%%..90%%)\n",
              "tree items, run on after Cancel", tree_run_on_ms);
  store.Clear();
  BuildTreeFromIndex(shared_index, store);

  // Find over the whole tree: a common text, with and without case, and one
  // that matches nothing.
  for (const auto& [needle, case_sensitive] :
       {std::pair{"user", false}, std::pair{"user", true}, std::pair{"zq~", false}}) {
    std::size_t found = 0;
    const double find_ms = Best(3, [&] {
      found = SearchIndexTree(index, TreeSearchText{QString::fromUtf8(needle), case_sensitive},
                              nullptr)
                  ->size();
    });
    const std::string what = std::string("find \"") + needle + (case_sensitive ? "\", case" : "\"");
    std::printf("  %-44s %9.1f ms  %7.0f ns per item  (%zu found)\n", what.c_str(), find_ms,
                find_ms * 1e6 / std::max(1, store.ItemCount()), found);
  }

  {
    const TreeSearchText search{QStringLiteral("user"), false};
    const HalvesOfTree halves = HalvesOf(store);
    const double halves_ms =
        Best(3, [&] { (void)SearchIndexTreeInHalves(index, search, halves, nullptr); });
    std::printf("  %-44s %9.1f ms\n", "find \"user\" in two halves, two threads", halves_ms);
  }
  // The count where the store keeps its references as bits: only the records
  // that may match and are items are visited, on two threads.
  if (const std::shared_ptr<const AscendingReferences> items = store.SharedReferences()) {
    for (const auto& [needle, case_sensitive] :
         {std::pair{"user", false}, std::pair{"user", true}, std::pair{"zq~", false}}) {
      const TreeSearchText search{QString::fromUtf8(needle), case_sensitive};
      std::size_t found = 0;
      const double bits_ms = Best(3, [&] {
        found = SearchIndexTreeByReferences(index, *items, search, nullptr)->size();
      });
      const std::string what = std::string("find \"") + needle +
                               (case_sensitive ? "\", case" : "\"") + " over reference bits";
      std::printf("  %-44s %9.1f ms  %7.0f ns per item  (%zu found)\n", what.c_str(), bits_ms,
                  bits_ms * 1e6 / std::max(1, store.ItemCount()), found);
    }
  }

  // Selections spread over the document, the deepest item first.
  std::vector<TreeItem> picks{DeepestItem(store)};
  for (int k = 1; k <= 9; ++k) {
    TreeItem item = static_cast<TreeItem>(static_cast<long long>(store.ItemCount()) * k / 10);
    while (item < store.ItemCount() - 1 && store.IndentLevel(item) < 4) ++item;
    picks.push_back(item);
  }
  // The path of each from the tree: its ancestors, their texts and rows.
  std::vector<QString> paths(picks.size());
  double slowest_path = 0;
  for (std::size_t k = 0; k < picks.size(); ++k) {
    slowest_path = std::max(slowest_path, Best(3, [&] {
      paths[k] = PathFromRawPath(RawItemPath(store, picks[k]));
    }));
  }
  std::printf("  %-44s %9.3f ms  (slowest of %zu items)\n", "selection path from the tree",
              slowest_path, picks.size());
  double slowest = 0;
  for (const QString& path : paths) {
    slowest = std::max(slowest, Best(3, [&] {
      if (!IndexJsonAt(index, path)) std::fprintf(stderr, "left to the engine: %s\n", qPrintable(path));
    }));
  }
  std::printf("  %-44s %9.3f ms  (slowest of %zu paths)\n", "selection value from the index", slowest,
              paths.size());
  // The root's JSON text whole, as the display box takes it: found in the
  // text when it is written there as JSON.stringify writes it (a compact
  // text), else written once. Beside memcpy of the text above.
  std::optional<IndexValueJson> root;
  const double root_ms = Best(3, [&] { root = IndexValueJsonAt(index, QString()); });
  if (root) {
    std::printf("  %-44s %9.1f ms  %7.0f MB/s  (%s, %.0f MB)\n", "the root's JSON text whole", root_ms,
                root->size / 1048576.0 / root_ms * 1e3,
                root->in_text ? "found in the text" : "written", root->size / 1048576.0);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) args.push_back("100");
  for (const std::string& arg : args) {
    char* end = nullptr;
    const double megabytes = std::strtod(arg.c_str(), &end);
    if (end && *end == '\0') {
      Run("generated", GeneratedDocument(static_cast<std::size_t>(megabytes * 1048576)));
      continue;
    }
    QFile file(QString::fromStdString(arg));
    if (!file.open(QIODevice::ReadOnly)) {
      std::fprintf(stderr, "cannot read %s\n", arg.c_str());
      return 2;
    }
    Run(arg, file.readAll().toStdString());
  }
  return 0;
}
