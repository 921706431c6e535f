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

namespace {

namespace walk = jelvaro::json_walk;

class RecordingSink : public walk::Sink {
 public:
  void Leaf(walk::Kind kind, const walk::Name& name, std::uint32_t at, std::uint32_t size,
            bool escaped) override {
    Write('l', kind, name, at, size, escaped);
  }
  std::uint32_t Open(walk::Kind kind, const walk::Name& name, std::uint32_t at) override {
    Write('o', kind, name, at, 0, false);
    return opened_++;
  }
  void Close(std::uint32_t opened, std::uint32_t children) override {
    log += "c " + std::to_string(opened) + ' ' + std::to_string(children) + '\n';
  }

  std::string log;

 private:
  void Write(char what, walk::Kind kind, const walk::Name& name, std::uint32_t at,
             std::uint32_t size, bool escaped) {
    char line[96];
    std::snprintf(line, sizeof line, "%c %d %u %u %d %u %u %d\n", what, static_cast<int>(kind),
                  name.at, name.size, name.escaped ? 1 : 0, at, size, escaped ? 1 : 0);
    log += line;
  }
  std::uint32_t opened_ = 0;
};

std::string Walked(bool accepted, const RecordingSink& sink) {
  return accepted ? "accepted\n" + sink.log : "refused\n";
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
  RecordingSink expected_sink;
  const std::string expected = Walked(
      walk::WalkOnDemand(*reference, text.data(), size, kMaxDepth, expected_sink), expected_sink);
  for (const walk::ParserPtr& parser : windows) {
    RecordingSink sink;
    const std::string got = Walked(walk::Walk(*parser, text.data(), size, kMaxDepth, sink), sink);
    if (got != expected && !(got == "refused\n" && DomRefuses(text, size))) {
      std::fprintf(stderr, "the walks differ\nOn-Demand:\n%s\nwindowed:\n%s\n", expected.c_str(),
                   got.c_str());
      __builtin_trap();
    }
  }
  return 0;
}
