# calc.types: extension/capsum.rdb must be what unoidl-write makes of the IDL today.
find_program(UNOIDL_WRITE unoidl-write PATHS /usr/lib/libreoffice/sdk/bin REQUIRED)
execute_process(COMMAND ${UNOIDL_WRITE} /usr/lib/libreoffice/program/types.rdb ${IDL} ${OUT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "unoidl-write failed on ${IDL}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${RDB} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "${RDB} is not what unoidl-write makes of ${IDL}: write it again with\n"
    "  unoidl-write /usr/lib/libreoffice/program/types.rdb ${IDL} ${RDB}")
endif()
message(STATUS "ok: ${RDB} is the IDL's")
