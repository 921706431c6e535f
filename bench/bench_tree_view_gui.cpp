// Times the tree box on a tree of millions of items (the generated document's
// tree, about 8.8 million items for 100 MB): the first paint after the build,
// Expand all and Collapse all as the window runs them (the store's default
// flag set at once, then the first paint), one expand and one collapse
// on the fully expanded tree, a jump to the middle, and the bytes per item the
// view keeps. Printed beside a memcpy of the per-item array's bytes measured in
// the same run, the least any pass over one number per item can cost.
//
//   bench_tree_view_gui [megabytes]      (default: 100)
#include <sys/resource.h>
#include <time.h>

#include <QApplication>
#include <QScrollBar>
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
#include "shell/node_images.h"
#include "shell/tree_box_view.h"
#include "tree/viewed_document.h"

namespace {

void Line(const char* what, Span span) {
  std::printf("  %-44s %9.1f  %9.1f\n", what, span.wall, span.cpu);
}

double PeakMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024.0;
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

// A memcpy of one int per item between buffers already written once.
Span MemcpyFloor(int items) {
  std::vector<int> from(static_cast<std::size_t>(items), 1);
  std::vector<int> to(static_cast<std::size_t>(items), 0);
  return Median(
      5, [&](int k) { from[static_cast<std::size_t>(k)] = k; },
      [&](int) { std::memcpy(to.data(), from.data(), from.size() * sizeof(int)); });
}

// The top-level item with the most items below it (items come in preorder, so
// its subtree runs up to the next top-level item), and their count.
struct TopItem {
  TreeItem item = -1;
  int span = 0;
};

TopItem LargestTopItem(const TreeStore& tree) {
  TopItem largest;
  const int count = tree.ChildCount(-1);
  for (int row = 0; row < count; ++row) {
    const TreeItem item = tree.Child(-1, row);
    const TreeItem next = row + 1 < count ? tree.Child(-1, row + 1) : tree.ItemCount();
    if (next - item > largest.span) largest = {item, next - item};
  }
  return largest;
}

// An item with children in the middle of the tree.
TreeItem MiddleParent(const TreeStore& tree) {
  TreeItem item = tree.ItemCount() / 2;
  while (item < tree.ItemCount() - 1 && tree.ChildCount(item) == 0) ++item;
  return item;
}

void Run(double megabytes) {
  TreeStore tree;  // outlives the view that observes it
  TreeBoxView view;
  view.resize(198, 479);
  view.SetImages(DrawNodeImages());
  view.SetStore(&tree);
  view.show();
  QApplication::processEvents();
  auto paint = [&view] { view.viewport()->repaint(); };

  {
    ViewedDocument document;
    document.Load(QString::fromStdString(
        GeneratedDocument(static_cast<std::size_t>(megabytes * 1024 * 1024))));
    tree.BeginUpdate();
    tree.Clear();
    document.BuildTree(tree);
    tree.EndUpdate();
  }
  const int items = tree.ItemCount();
  std::printf("document %.0f MB: %d tree items, %d top-level\n", megabytes, items,
              tree.ChildCount(-1));
  std::printf("%-46s %9s  %9s\n", "", "wall ms", "cpu ms");

  Stopwatch first_paint;
  paint();
  Line("First paint after the build", first_paint.Elapsed());
  const double bytes_built = static_cast<double>(view.Rows().MemoryBytes());

  Stopwatch expand_loop;
  tree.SetAllExpanded(true);
  const Span loop = expand_loop.Elapsed();
  Stopwatch expanded_paint;
  paint();
  const Span expanded_first_paint = expanded_paint.Elapsed();
  Line("Expand all: flags and first paint",
       {loop.wall + expanded_first_paint.wall, loop.cpu + expanded_first_paint.cpu});
  Line("  every flag set", loop);
  Line("  the first paint (rows recomputed)", expanded_first_paint);
  const double bytes_expanded = static_cast<double>(view.Rows().MemoryBytes());
  std::printf("  rows shown: %d\n", view.RowCount());

  // Each flip is timed on the fully expanded tree, from the store's call to
  // the painted view; the flip back is untimed.
  auto set = [&](TreeItem item, bool expanded) {
    if (expanded) {
      tree.Expand(item);
    } else {
      tree.Collapse(item);
    }
  };
  auto flip = [&](const char* what, TreeItem item, bool expanded) {
    Line(what, Median(
                   5,
                   [&](int) {
                     set(item, !expanded);
                     view.Rows().RowCount();
                   },
                   [&](int) {
                     set(item, expanded);
                     paint();
                   }));
    set(item, true);
    paint();
  };
  const TreeItem middle = MiddleParent(tree);
  flip("Collapse one item in the middle, and paint", middle, false);
  flip("Expand one item in the middle, and paint", middle, true);
  const TopItem largest = LargestTopItem(tree);
  std::printf("  the largest top item spans %d items\n", largest.span);
  flip("Collapse the largest top item, and paint", largest.item, false);
  flip("Expand the largest top item, and paint", largest.item, true);
  Line("Scroll to the middle row, and paint",
       Median(
           5, [](int) {},
           [&](int k) {
             view.verticalScrollBar()->setValue(view.RowCount() / 2 + k);
             paint();
           }));
  Line("Select the last item, and paint", Median(
                                              3, [](int) {},
                                              [&](int k) {
                                                view.SelectItem(items - 1 - k);
                                                paint();
                                              }));

  Stopwatch collapse_all;
  tree.SetAllExpanded(false);
  paint();
  Line("Collapse all: flags and first paint", collapse_all.Elapsed());
  std::printf("  rows shown: %d\n", view.RowCount());
  const double bytes_collapsed = static_cast<double>(view.Rows().MemoryBytes());
  // From every item collapsed: the largest top item opened, as going to an
  // item below it opens it, and closed again.
  Line("After Collapse all, open and close the largest top", Median(
                                                             3, [](int) {},
                                                             [&](int) {
                                                               set(largest.item, true);
                                                               paint();
                                                               set(largest.item, false);
                                                               paint();
                                                             }));

  Line("floor: memcpy of 4 bytes per item", MemcpyFloor(items));
  std::printf("Bytes per item of the view's rows: built %.2f, expanded %.2f, collapsed %.2f\n",
              bytes_built / items, bytes_expanded / items, bytes_collapsed / items);
  std::printf("  items in preorder: %s\n", view.Rows().InPreorder() ? "yes" : "no");
  std::printf("Peak memory of the process: %.0f MB\n", PeakMegabytes());
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  RestartWithHugePages(argv);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 100;
  Run(megabytes > 0 ? megabytes : 100);
  return 0;
}
