# Takes the reader's built-in demo apart with lisezmoi-dump and builds the
# source again behind the same reader with lisezmoi-build: the reader must
# come back byte for byte.
#   cmake -DDUMP=... -DBUILD=... -DREADER=... -DWORK=dir -P demo_round_trip.cmake
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${DUMP} --decompile ${WORK}/src ${READER} RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lisezmoi-dump --decompile failed (${rc}): ${err}")
endif()
execute_process(COMMAND ${BUILD} --reader ${READER} ${WORK}/src/document.lzm -o ${WORK}/rebuilt
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "lisezmoi-build failed (${rc}): ${err}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${READER} ${WORK}/rebuilt RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the rebuilt reader differs from ${READER}")
endif()
message(STATUS "the demo comes back byte for byte")
