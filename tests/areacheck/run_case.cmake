# Configures the fixture with the given options and checks the outcome of the area check.
#   -DBUILD=dir -DOPTIONS=a|b -DEXPECT=pass|fail -DMESSAGES=text|text
string(REPLACE "|" ";" options "${OPTIONS}")
string(REPLACE "|" ";" messages "${MESSAGES}")
file(REMOVE_RECURSE ${BUILD})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${CMAKE_CURRENT_LIST_DIR}/fixture -B ${BUILD} -G ${GENERATOR}
          -DCMAKE_CXX_COMPILER=${CXX} ${options}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(all "${out}${err}")
# The message is wrapped at the terminal width only in the summary; join its lines.
string(REGEX REPLACE "\n[ ]+" " " joined "${all}")
if(EXPECT STREQUAL "pass" AND NOT result EQUAL 0)
  message(FATAL_ERROR "expected the check to pass:\n${all}")
elseif(EXPECT STREQUAL "fail" AND result EQUAL 0)
  message(FATAL_ERROR "expected the check to fail:\n${all}")
endif()
foreach(m IN LISTS messages)
  string(FIND "${joined}" "${m}" at)
  if(at LESS 0)
    message(FATAL_ERROR "missing \"${m}\" in:\n${all}")
  endif()
endforeach()
