#pragma once
#include <cstddef>

// json2.min.js from Debian's libjs-json, compiled in at build time.
namespace jelvaro::embedded {
extern const unsigned char kJson2Script[];
extern const std::size_t kJson2ScriptSize;
}  // namespace jelvaro::embedded
