#pragma once
// The script files compiled in at build time (see src/CMakeLists.txt): each is
// its file's bytes, followed by a 0 byte that the size leaves out.
#include <cstddef>

namespace jelvaro::embedded {
// helper_functions.js: the four get__ functions.
extern const unsigned char kHelperFunctions[];
extern const std::size_t kHelperFunctionsSize;
// json2.min.js from Debian's libjs-json.
extern const unsigned char kJson2Script[];
extern const std::size_t kJson2ScriptSize;
// object_methods.js: toJSONString and parseJSON on Object.prototype.
extern const unsigned char kObjectMethods[];
extern const std::size_t kObjectMethodsSize;
}  // namespace jelvaro::embedded
