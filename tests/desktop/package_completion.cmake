# Part of package_test.cmake: the packaged bash completion offers the commands
# and options in first place and file names after the commands that take one.
# Each case is run in a folder holding one file, doc.json.
set(folder "${WORK}/completion")
file(MAKE_DIRECTORY "${folder}")
file(WRITE "${folder}/doc.json" "{}")
# Each case: the words typed so far (the last being completed), then what
# COMPREPLY holds, each list written with | between its items.
set(completion_cases
  "jelvaro|=format|compress|tree|get|paths|--help|--version|doc.json"
  "jelvaro|--=--help|--version"
  "jelvaro|c=compress"
  "jelvaro|format|=doc.json"
  "jelvaro|tree|d=doc.json"
  "jelvaro|get|=--raw|doc.json"
  "jelvaro|get|doc.json|="
  "jelvaro|get|--raw|=doc.json"
  "jelvaro|get|--raw|doc.json|="
  "jelvaro|tree|doc.json|="
  "jelvaro|paths|=--as|doc.json"
  "jelvaro|paths|--as|j=jsonpath|jq"
  "jelvaro|paths|--as|jq|=doc.json"
  "jelvaro|paths|doc.json|="
  "jelvaro|--version|=")
execute_process(COMMAND "${bash_program}" --norc --noprofile "${CMAKE_CURRENT_LIST_DIR}/complete_words.sh"
                        "${share}/bash-completion/completions/jelvaro" ${completion_cases}
                WORKING_DIRECTORY "${folder}"
                RESULT_VARIABLE code OUTPUT_VARIABLE offered ERROR_VARIABLE err)
list(JOIN completion_cases "\n" expected)
if(NOT code EQUAL 0 OR NOT offered STREQUAL "${expected}\n")
  fail("bash completion (${code}) ${err}offered:\n${offered}expected:\n${expected}")
endif()
