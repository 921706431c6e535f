# Runs lupdate over the sources into a copy of each .ts file (the file in the
# repository is left alone) and fails when the copy holds a text with no
# finished translation (a text new in the sources, or one left unfinished) or
# a translation of a text the sources no longer have.
#   -DLUPDATE=... -DTS_FILES=a.ts;b.ts -DSOURCES=x.cpp;y.h -DWORK=scratch folder
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
set(failures "")
foreach(ts IN LISTS TS_FILES)
  get_filename_component(name "${ts}" NAME)
  set(copy "${WORK}/${name}")
  file(COPY_FILE "${ts}" "${copy}")
  execute_process(COMMAND "${LUPDATE}" -silent -locations none ${SOURCES} -ts "${copy}"
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lupdate failed on ${name}:\n${output}")
  endif()
  file(STRINGS "${copy}" lines)
  set(source "")
  foreach(line IN LISTS lines)
    if(line MATCHES "<source>([^<]*)")
      set(source "${CMAKE_MATCH_1}")
    elseif(line MATCHES "<translation type=\"(unfinished|vanished|obsolete)\"")
      string(APPEND failures "\n  ${name}: ${CMAKE_MATCH_1}: ${source}")
    endif()
  endforeach()
endforeach()
if(failures)
  message(FATAL_ERROR "Texts without a finished translation, or translations of texts the "
                      "sources no longer have (build the update_translations target, then "
                      "translate):${failures}")
endif()
message(STATUS "Every text has its translation")
