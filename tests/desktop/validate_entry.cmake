# The installed menu entry passes the desktop's own checker, where that is
# installed (Debian's desktop-file-utils). Run by CTest with ENTRY (the file).
find_program(validator desktop-file-validate)
if(NOT validator)
  message("desktop-file-validate is not installed: skipped")
  return()
endif()
execute_process(COMMAND "${validator}" "${ENTRY}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT code EQUAL 0)
  message(FATAL_ERROR "desktop-file-validate ${ENTRY} (${code}):\n${out}${err}")
endif()
