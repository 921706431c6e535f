# Writes INPUT's bytes into OUTPUT as a C++ byte array named NAME (with
# NAME##Size its length, and a 0 byte after it), so a text file is compiled into
# the binary as it is. With STRIP_FINAL_NEWLINE, one line feed at the file's
# end is left out: the project's own script files end their last line as text
# files do, while the script text they stand for does not.
file(READ "${INPUT}" hex HEX)
if(STRIP_FINAL_NEWLINE)
  string(REGEX REPLACE "0a$" "" hex "${hex}")
endif()
string(LENGTH "${hex}" hex_len)
math(EXPR byte_count "${hex_len} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
file(WRITE "${OUTPUT}"
"// Generated at build time from ${INPUT}; do not edit.\n"
"#include <cstddef>\n"
"namespace jelvaro::embedded {\n"
"extern const unsigned char ${NAME}[] = {${bytes} 0x00};\n"
"extern const std::size_t ${NAME}Size = ${byte_count};\n"
"}\n")
