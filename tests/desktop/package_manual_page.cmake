# Part of package_test.cmake: the packaged manual page, gzipped, names the
# version and covers the window and the command line; groff finds nothing to
# warn about and man renders it, where they are installed.
set(page_gz "${share}/man/man1/jelvaro.1.gz")
file(READ "${page_gz}" magic HEX LIMIT 2)
if(NOT magic STREQUAL "1f8b")
  fail("${page_gz} is not gzipped (${magic})")
endif()
set(page "${WORK}/jelvaro.1")
execute_process(COMMAND "${gzip_program}" -dc "${page_gz}" OUTPUT_FILE "${page}"
                RESULT_VARIABLE code)
file(READ "${page}" page_text)
foreach(part ".TH JELVARO 1 " "\"jelvaro ${VERSION}\"" ".SH SYNOPSIS" ".SH WINDOW" ".SS Buttons"
             ".SS Keys" ".SS Opening a file" ".SH COMMANDS" ".SH EXIT STATUS" "Ctrl+O"
             ".BR format " ".BR compress " ".BR tree " ".BI \"get " "\\-\\-help" "\\-\\-version")
  string(FIND "${page_text}" "${part}" found)
  if(NOT code EQUAL 0 OR found EQUAL -1)
    fail("the manual page lacks [${part}]")
  endif()
endforeach()

find_program(groff_program groff)
if(groff_program)
  execute_process(COMMAND "${groff_program}" -man -ww -z "${page}"
                  RESULT_VARIABLE code ERROR_VARIABLE warnings)
  if(NOT code EQUAL 0 OR NOT warnings STREQUAL "")
    fail("groff -man -ww -z (${code}):\n${warnings}")
  endif()
else()
  message("groff is not installed: the page's warnings were not checked")
endif()

find_program(man_program man)
if(man_program)
  execute_process(COMMAND "${CMAKE_COMMAND}" -E env MANWIDTH=80 LANG=C.UTF-8
                          "${man_program}" -l "${page_gz}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE shown ERROR_VARIABLE err)
  if(NOT code EQUAL 0 OR NOT shown MATCHES "EXIT STATUS" OR NOT shown MATCHES "jelvaro ${VERSION}")
    fail("man -l ${page_gz} (${code}): ${err}")
  endif()
else()
  message("man is not installed: the page was not rendered")
endif()
