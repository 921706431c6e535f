// The floor for `jelvaro tree` as a whole process: load a file with simdjson's
// DOM parser (runtime dispatch picks the instruction set) and visit every
// value once. Prints how many values there were.
//
//   simdjson_walk_floor FILE
#include <cstdio>

#include "bench/simdjson_floor.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: simdjson_walk_floor FILE\n");
    return 2;
  }
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (const auto error = parser.load(argv[1]).get(root)) {
    std::fprintf(stderr, "simdjson_walk_floor: %s\n", simdjson::error_message(error));
    return 1;
  }
  std::printf("%zu values\n", CountValues(root));
  return 0;
}
