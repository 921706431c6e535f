// Compares the two routes of Parse and selection on arbitrary text: the
// engine's document, which is the authority, and the document index. Any
// difference in the load result, the error position, the Parse items or a
// displayed value stops the run. The text is fed both as the source box holds
// it and as a file's bytes. Each tree item's stretch of the text must read, on
// its own, as the value the engine shows at the item's place.
#include <QCoreApplication>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "support/item_span_check.h"
#include "support/route_comparison.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication app(*argc, *argv);
  return 0;
}

namespace {

void Check(const RouteComparison& comparison) {
  if (comparison.difference.empty()) return;
  std::fprintf(stderr, "the routes differ: %s\n", comparison.difference.c_str());
  __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;  // each input loads the engine; keep the runs short
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  Check(CompareRoutesOnBytes(bytes));
  const QString text = QString::fromUtf8(bytes);
  Check(CompareRoutes(text));
  const std::string spans = CheckItemSpans(text);
  if (!spans.empty()) {
    std::fprintf(stderr, "a stretch is wrong: %s\n", spans.c_str());
    __builtin_trap();
  }
  return 0;
}
