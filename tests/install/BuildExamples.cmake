# cmake -DPREFIX=... -DEXAMPLES=... -DWORK=... -DGENERATOR=... -DCXX=... [-DCXX_FLAGS=...]
#       -P BuildExamples.cmake
# Configures the examples as a project of their own against the installed package, builds them,
# runs them and checks what they print; then does the same for a program using the draw component.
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

# The draw component: a program linking the drawing layers and nothing else links and runs.
file(WRITE ${WORK}/draw/CMakeLists.txt "
cmake_minimum_required(VERSION 3.25)
project(DrawConsumer LANGUAGES CXX)
find_package(Skyfist 0.1 CONFIG REQUIRED COMPONENTS draw)
add_executable(draw main.cpp)
target_link_libraries(draw PRIVATE Skyfist::render $<TARGET_NAME_IF_EXISTS:Skyfist::host>)
")
file(WRITE ${WORK}/draw/main.cpp [[
#include <string>
#include <vector>
#include "render/PngWrite.h"
int main() {
  std::string error;
  const std::vector<unsigned char> grey(4 * 4 * 4, 128);
  return render::writePng("grey.png", 4, 4, grey, error) ? 0 : 1;
}
]])
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${WORK}/draw -B ${WORK}/draw/build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
          "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/draw/build COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(COMMAND ${WORK}/draw/build/draw WORKING_DIRECTORY ${WORK}/draw/build COMMAND_ERROR_IS_FATAL ANY)
