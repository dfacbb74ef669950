# cmake -DPREFIX=... -DEXAMPLES=... -DWORK=... -DGENERATOR=... -DCXX=... [-DCXX_FLAGS=...]
#       -P BuildExamples.cmake
# Configures the examples as a project of their own against the installed package, builds them,
# runs them and checks what they print.
file(REMOVE_RECURSE ${WORK})
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${EXAMPLES} -B ${WORK} -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
          "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  COMMAND_ERROR_IS_FATAL ANY)

# The package must be the installed one, not anything of the source or build tree.
file(STRINGS ${WORK}/CMakeCache.txt found REGEX "^Skyfist_DIR:")
string(REGEX REPLACE "^[^=]*=" "" found "${found}")
file(REAL_PATH ${PREFIX} prefix)
file(REAL_PATH ${found} found)
cmake_path(IS_PREFIX prefix ${found} inside)
if(NOT inside)
  message(FATAL_ERROR "the examples found Skyfist at ${found}, not in the prefix ${prefix}")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK} --parallel 3 COMMAND_ERROR_IS_FATAL ANY)

# Each program and lines its output must hold (regular expressions).
set(expect_transform_tasks
    "walk finished +position \\(0\\.00, 0\\.00, 2\\.00\\)"
    "worker arrived +position \\(0\\.00, 3\\.00, 2\\.00\\)  yaw  90\\.0  scale 2\\.00")
set(expect_virtual_clock
    "delay a.*delay b.*delay c"
    "lamp routine ends one frame later"
    "the timer rang 3 times")
set(expect_trigger_contacts
    "the ball enters the zone"
    "the ball leaves the zone"
    "the ball hits Ground"
    "the ball rests at height 0\\.2")
foreach(example transform_tasks virtual_clock trigger_contacts)
  execute_process(COMMAND ${WORK}/${example} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message(STATUS "${example}:\n${out}${err}")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${example} exited with ${rc}")
  endif()
  foreach(line IN LISTS expect_${example})
    if(NOT out MATCHES "${line}")
      message(FATAL_ERROR "${example} did not print a line matching: ${line}")
    endif()
  endforeach()
endforeach()
