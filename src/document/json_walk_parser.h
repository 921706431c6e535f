#pragma once
// The parser behind json_walk.h, seen only by the files built for AVX2.
#include <simdjson.h>

#include <cstddef>
#include <string>

#include "document/json_scan_ahead.h"
#include "document/json_structure_scan.h"
#include "document/json_walk.h"

namespace jelvaro::json_walk {

// Offsets are 32-bit; a longer text is left to the engine.
inline constexpr std::size_t kMaxText = 0xfffffff0u;

class Parser {
 public:
  explicit Parser(std::size_t window_bytes) : scan(window_bytes) {}

  StructureScan scan;
  // The windows of a scan run ahead on a thread of its own.
  ScanAheadBuffers ahead;
  // Allocated at its first use only: for a text whose root is not a
  // container, and for the odd number whose value is far from 1.
  simdjson::ondemand::parser on_demand{kMaxText};
  // Such a number, copied out to be read alone.
  std::string number;
};

// True when On-Demand reads the number token (checked for JSON's grammar
// beforehand) as the walk over the whole text would: a finite value that is
// not zero unless the token is.
bool OnDemandReadsNumber(Parser& parser, std::string_view token);

}  // namespace jelvaro::json_walk
