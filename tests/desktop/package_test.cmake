# The Debian package of a built tree, made by CPack into a scratch folder (the
# tree is packaged as built, not rebuilt) and unpacked there: its name and
# control fields, the binary that runs, the menu entry that validates, and the
# manual page, completion, icons and JSON Lines type in their places.
# Run by CTest with CPACK (the cpack program), BUILD (the build tree), WORK (a
# scratch folder) and VERSION (the project's version).
file(REMOVE_RECURSE "${WORK}")
set(out "${WORK}/out")
set(root "${WORK}/root")
set(failures "")

function(fail text)
  set(failures "${failures}${text}\n" PARENT_SCOPE)
endfunction()

# Runs a program that must succeed; its standard output goes to out_var.
function(run out_var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE stdout
                  ERROR_VARIABLE stderr)
  if(NOT code EQUAL 0)
    message(FATAL_ERROR "${ARGN} failed (${code}):\n${stdout}${stderr}")
  endif()
  set(${out_var} "${stdout}" PARENT_SCOPE)
endfunction()

# Each tool as <name>_program, with - written _.
foreach(tool dpkg dpkg-deb desktop-file-validate gzip bash)
  string(MAKE_C_IDENTIFIER "${tool}_program" variable)
  find_program(${variable} ${tool})
  if(NOT ${variable})
    message(FATAL_ERROR "${tool} is not installed: run scripts/setup.sh")
  endif()
endforeach()

# The package, named as Debian names its files.
run(ignored "${CPACK}" --config "${BUILD}/CPackConfig.cmake" -B "${out}")
run(arch "${dpkg_program}" --print-architecture)
string(STRIP "${arch}" arch)
file(GLOB packages "${out}/*.deb")
set(package "${out}/jelvaro_${VERSION}_${arch}.deb")
if(NOT packages STREQUAL package)
  message(FATAL_ERROR "cpack made [${packages}], expected [${package}]")
endif()

# The control fields: the Depends line is dpkg-shlibdeps' work on the binary.
foreach(field_and_pattern "Package=^jelvaro$" "Version=^${VERSION}$" "Section=^utils$"
                          "Maintainer=^[^<]+ <[^>]+@[^>]+>$" "Description=."
                          "Depends=(^|, )libqt6core6 .*(^|, )libqt6widgets6 ")
  string(REGEX MATCH "^([^=]+)=(.*)$" ignored "${field_and_pattern}")
  set(field "${CMAKE_MATCH_1}")
  set(pattern "${CMAKE_MATCH_2}")
  run(value "${dpkg_deb_program}" -f "${package}" "${field}")
  string(STRIP "${value}" value)
  if(NOT value MATCHES "${pattern}")
    fail("${field}: [${value}] does not match ${pattern}")
  endif()
endforeach()
run(homepage "${dpkg_deb_program}" -f "${package}" Homepage)
string(STRIP "${homepage}" homepage)
if(NOT homepage STREQUAL "")
  fail("the package names a homepage: ${homepage}")
endif()

run(ignored "${dpkg_deb_program}" -x "${package}" "${root}")
set(share "${root}/usr/share")
foreach(file "${root}/usr/bin/jelvaro" "${share}/applications/jelvaro.desktop"
             "${share}/man/man1/jelvaro.1.gz" "${share}/bash-completion/completions/jelvaro"
             "${share}/mime/packages/jelvaro.xml"
             "${share}/icons/hicolor/16x16/apps/jelvaro.png"
             "${share}/icons/hicolor/32x32/apps/jelvaro.png"
             "${share}/icons/hicolor/48x48/apps/jelvaro.png"
             "${share}/icons/hicolor/256x256/apps/jelvaro.png")
  if(NOT EXISTS "${file}")
    fail("${file} is not in the package")
  endif()
endforeach()
if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()

# The packaged binary runs on the command line, without a display.
execute_process(COMMAND "${root}/usr/bin/jelvaro" --version
                RESULT_VARIABLE code OUTPUT_VARIABLE version_line ERROR_VARIABLE err)
if(NOT code EQUAL 0 OR NOT version_line STREQUAL "jelvaro ${VERSION}\n")
  fail("jelvaro --version: exit ${code}, printed [${version_line}] ${err}")
endif()

# The menu entry passes the desktop's checker and offers every type the
# package declares.
execute_process(COMMAND "${desktop_file_validate_program}" "${share}/applications/jelvaro.desktop"
                RESULT_VARIABLE code OUTPUT_VARIABLE out_text ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  fail("desktop-file-validate (${code}): ${out_text}${err}")
endif()
file(READ "${share}/applications/jelvaro.desktop" entry)
file(READ "${share}/mime/packages/jelvaro.xml" mime)
foreach(glob "*.jsonl" "*.ndjson")
  if(NOT mime MATCHES "<glob pattern=\"\\${glob}\"/>")
    fail("jelvaro.xml has no glob ${glob}")
  endif()
endforeach()
string(REGEX MATCHALL "<mime-type type=\"[^\"]+\"" declared "${mime}")
foreach(type IN LISTS declared ITEMS "<mime-type type=\"application/json\"")
  string(REGEX REPLACE "^<mime-type type=\"|\"$" "" type "${type}")
  if(NOT entry MATCHES "\nMimeType=([^\n]*;)?${type};")
    fail("the menu entry does not offer ${type}")
  endif()
endforeach()

# The type file is one the desktop's MIME database takes, where its tool is
# installed (shared-mime-info): built alone into a scratch database.
find_program(update_mime_database_program update-mime-database)
if(update_mime_database_program)
  file(COPY "${share}/mime/packages/jelvaro.xml" DESTINATION "${WORK}/mime/packages")
  execute_process(COMMAND "${update_mime_database_program}" "${WORK}/mime"
                  RESULT_VARIABLE code ERROR_VARIABLE err)
  file(READ "${WORK}/mime/globs" globs)
  if(NOT code EQUAL 0 OR NOT globs MATCHES "\napplication/jsonl:\\*\\.ndjson\n")
    fail("update-mime-database (${code}) ${err}globs:\n${globs}")
  endif()
else()
  message("update-mime-database is not installed: the type file was not loaded")
endif()

include("${CMAKE_CURRENT_LIST_DIR}/package_manual_page.cmake")
include("${CMAKE_CURRENT_LIST_DIR}/package_completion.cmake")

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
