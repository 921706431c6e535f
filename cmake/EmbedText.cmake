# Writes INPUT's bytes into OUTPUT as a C++ byte array, so a text file can be
# compiled into the binary without being stored in the source tree.
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_len)
math(EXPR byte_count "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}"
"// Generated at build time from ${INPUT}; do not edit.\n"
"#include <cstddef>\n"
"namespace jelvaro::embedded {\n"
"extern const unsigned char kJson2Script[] = {${bytes} 0x00};\n"
"extern const std::size_t kJson2ScriptSize = ${byte_count};\n"
"}\n")
