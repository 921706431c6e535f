// Holds the index's windowed walk to the On-Demand walk over the whole text:
// for any bytes, the same answer and the same values in the same order, with
// windows small enough that every input crosses several of their edges.
// On-Demand lets a few texts that are not JSON through (the engine refuses
// them); the windowed walk may refuse those, where simdjson's DOM parser, which
// checks a whole text, refuses them too.
#include <simdjson.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "document/json_walk.h"
#include "support/walk_log.h"

namespace {

namespace walk = jelvaro::json_walk;

std::string Walked(bool accepted, const WalkLog& sink) {
  return accepted ? "accepted\n" + sink.Text() : "refused\n";
}

bool DomRefuses(const std::string& padded, std::size_t size) {
  static simdjson::dom::parser parser;
  simdjson::dom::element root;
  return parser.parse(padded.data(), size, false).get(root) != simdjson::SUCCESS;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!walk::Available()) return 0;
  static walk::ParserPtr reference = walk::NewParser();
  static walk::ParserPtr windows[] = {walk::NewParser(64), walk::NewParser(128),
                                      walk::NewParser(320)};
  std::string text(reinterpret_cast<const char*>(data), size);
  text.append(walk::kPadding, '\0');
  // A small limit, so that nesting past it is within reach.
  constexpr int kMaxDepth = 12;
  WalkLog expected_sink;
  const std::string expected = Walked(
      walk::WalkOnDemand(*reference, text.data(), size, kMaxDepth, expected_sink), expected_sink);
  for (const walk::ParserPtr& parser : windows) {
    WalkLog sink;
    const std::string got = Walked(walk::Walk(*parser, text.data(), size, kMaxDepth, sink), sink);
    if (got != expected && !(got == "refused\n" && DomRefuses(text, size))) {
      std::fprintf(stderr, "the walks differ\nOn-Demand:\n%s\nwindowed:\n%s\n", expected.c_str(),
                   got.c_str());
      __builtin_trap();
    }
  }
  return 0;
}
