# The built jelvaro binary, with arguments and no display: it must run the
# command line (a window would fail to start here), write UTF-8 and give the
# exit codes. Run by CTest with JELVARO (the binary), WORK (a scratch folder)
# and VERSION (the project's version).
file(MAKE_DIRECTORY "${WORK}")
file(WRITE "${WORK}/names.json" "{\"名\": [1, \"文\"], \"o\": {\"t\\tx\": null}}")
file(WRITE "${WORK}/broken.json" "{\"a\" 1}")
file(WRITE "${WORK}/null.json" "null")

set(failures "")
function(expect name code out err_part)
  execute_process(COMMAND "${JELVARO}" ${ARGN}
                  INPUT_FILE "${WORK}/names.json"
                  RESULT_VARIABLE got_code OUTPUT_VARIABLE got_out ERROR_VARIABLE got_err)
  if(NOT got_code STREQUAL code)
    string(APPEND failures "${name}: exit ${got_code}, expected ${code} (${got_err})\n")
  endif()
  if(NOT out STREQUAL "*" AND NOT got_out STREQUAL out)
    string(APPEND failures "${name}: printed [${got_out}], expected [${out}]\n")
  endif()
  if(NOT err_part STREQUAL "")
    string(FIND "${got_err}" "${err_part}" found)
    if(found EQUAL -1)
      string(APPEND failures "${name}: error [${got_err}] lacks [${err_part}]\n")
    endif()
  endif()
  set(failures "${failures}" PARENT_SCOPE)
endfunction()

expect(tree 0 "组 名\n\t数 [0]\n\t文 [1]\n对 o\n\t空 t\\tx\n" "" tree "${WORK}/names.json")
expect(tree_stdin 0 "组 名\n\t数 [0]\n\t文 [1]\n对 o\n\t空 t\\tx\n" "" tree)
expect(get 0 "\"文\"\n" "" get "${WORK}/names.json" "名[1]")
expect(compress 0 "{\"名\":[1,\"文\"],\"o\":{\"t\\tx\":null}}" "" compress -)
expect(help 0 "*" "" --help)
expect(version 0 "jelvaro ${VERSION}\n" "" --version)
expect(not_json 1 "" "jelvaro: ${WORK}/broken.json is not JSON: line 1, column 6: " tree "${WORK}/broken.json")
expect(null_get 1 "" "jelvaro: nothing to show" get "${WORK}/null.json" a)
expect(missing 2 "" "jelvaro: cannot read ${WORK}/missing.json" format "${WORK}/missing.json")
expect(unknown 2 "" "jelvaro: no command or file named 'frobnicate'" frobnicate)

if(NOT failures STREQUAL "")
  message(FATAL_ERROR "${failures}")
endif()
