#pragma once
// The floor the index is measured against: simdjson's DOM parse (runtime
// dispatch picks the instruction set) followed by a visit of every value.
#include <simdjson.h>

#include <cstddef>

inline std::size_t CountValues(simdjson::dom::element element) {
  std::size_t count = 1;
  simdjson::dom::array array;
  simdjson::dom::object object;
  if (!element.get_array().get(array)) {
    for (simdjson::dom::element child : array) count += CountValues(child);
  } else if (!element.get_object().get(object)) {
    for (simdjson::dom::key_value_pair field : object) count += CountValues(field.value);
  }
  return count;
}
