# `cmake --install` of a built tree into a scratch prefix: the binary runs, the
# menu entry says what a desktop needs, and the icon is there at every size.
# Run by CTest with BUILD (the build tree) and WORK (a scratch folder).
set(prefix "${WORK}/prefix")
file(REMOVE_RECURSE "${prefix}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD}" --prefix "${prefix}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${code}):\n${out}${err}")
endif()

set(failures "")

# The binary: present and runnable (the command line needs no display).
set(binary "${prefix}/bin/jelvaro")
execute_process(COMMAND "${binary}" --help RESULT_VARIABLE code OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  string(APPEND failures "${binary} --help: ${code} ${err}\n")
endif()

# The menu entry: each key once, with a value that matches. The text is read
# whole, since the values hold semicolons that a CMake list would split.
set(entry "${prefix}/share/applications/jelvaro.desktop")
if(NOT EXISTS "${entry}")
  message(FATAL_ERROR "${entry} is missing\n${failures}")
endif()
file(READ "${entry}" entry_text)
set(entry_text "\n${entry_text}")
function(expect_key key pattern)
  string(REGEX MATCHALL "\n${key}=" lines "${entry_text}")
  list(LENGTH lines count)
  string(REGEX MATCH "\n${key}=([^\n]*)" line "${entry_text}")
  set(value "${CMAKE_MATCH_1}")
  if(NOT count EQUAL 1)
    string(APPEND failures "${key}: ${count} lines in the entry\n")
  elseif(NOT value MATCHES "${pattern}")
    string(APPEND failures "${key}=${value} does not match ${pattern}\n")
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()
expect_key(Type "^Application$")
expect_key(Name "^Jelvaro$")
expect_key(GenericName "^JSON viewer$")
expect_key(Comment ".")
expect_key(Exec "^jelvaro .*%f")
expect_key(Icon "^jelvaro$")
expect_key(Terminal "^false$")
expect_key(MimeType "(^|;)application/json(;|$)")
expect_key(Categories "^Development;Utility;$")

# The icon: a PNG of the right size in each folder of the theme. The header's
# first chunk holds width and height as big-endian words at bytes 16 to 23.
foreach(size 16 32 48 256)
  set(icon "${prefix}/share/icons/hicolor/${size}x${size}/apps/jelvaro.png")
  if(NOT EXISTS "${icon}")
    string(APPEND failures "${icon} is missing\n")
    continue()
  endif()
  file(READ "${icon}" signature HEX LIMIT 8)
  file(READ "${icon}" header HEX OFFSET 16 LIMIT 8)
  string(SUBSTRING "${header}" 0 8 width_hex)
  string(SUBSTRING "${header}" 8 8 height_hex)
  math(EXPR width "0x${width_hex}")
  math(EXPR height "0x${height_hex}")
  if(NOT signature STREQUAL "89504e470d0a1a0a" OR NOT width EQUAL size OR NOT height EQUAL size)
    string(APPEND failures "${icon}: ${width}x${height} (signature ${signature})\n")
  endif()
endforeach()

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
