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
set(expect_scheduler
    "short  ticked  2 times in 10 frames"
    "steady ticked 10 times in 10 frames"
    "late   ticked 10 times in 10 frames")
set(expect_update_tasks
    "the label reached the counter"
    "label at height 7\\.00, wait ended: yes")
set(expect_transform_tasks
    "walk finished +position \\(0\\.00, 0\\.00, 2\\.00\\)"
    "worker arrived +position \\(0\\.00, 3\\.00, 2\\.00\\)  yaw  90\\.0  scale 2\\.00")
set(expect_virtual_clock
    "delay a.*delay b.*delay c"
    "lamp routine ends one frame later"
    "the timer rang 3 times")
set(expect_tweens
    "t=1\\.483 s  the ball stops bouncing"
    "t=1\\.500 s  the box's sequence ends"
    "t=1\\.500 s  the tint has faded"
    "box at \\(0\\.00, 2\\.00, 0\\.00\\), scale 2\\.00, yaw 90\\.0; tint alpha 0\\.00")
set(expect_timers
    "t=0\\.250 s \\(real 0\\.250 s\\)  blink"
    "t=0\\.800 s \\(real 0\\.800 s\\)  spawn"
    "\\(real 1\\.000 s\\)  1 s of real time"
    "t=1\\.500 s \\(real 2\\.017 s\\)  after 1\\.5 s"
    "blinked 4 times")
set(expect_trigger_contacts
    "the ball enters the zone"
    "the ball leaves the zone"
    "the ball hits Ground"
    "the ball rests at height 0\\.2")
set(expect_messenger
    "coins: 2"
    "the answer was asked for"
    "level won posted: yes"
    "after taking it out: no")
set(expect_save_store
    "loaded level 7, best 12\\.5, nick zeynep"
    "a file never saved loads as nothing: yes")
set(expect_math_helpers
    "remap 30 from 0\\.\\.120 to 0\\.\\.400: 100\\.0"
    "shares of 30 and 10: 75 % and 25 %"
    "a step towards \\(3, 4, 0\\): \\(0\\.9, 1\\.2, 0\\.0\\)")
foreach(example scheduler update_tasks virtual_clock transform_tasks tweens timers trigger_contacts messenger
                save_store math_helpers)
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

# Every public header of the core libraries, each included once, compiles cleanly under the same
# strict flags (warnings as errors).
file(GLOB_RECURSE headers RELATIVE ${PREFIX}/include/skyfist
     ${PREFIX}/include/skyfist/engine/*.h ${PREFIX}/include/skyfist/ZevoTools/*.h ${PREFIX}/include/skyfist/game/*.h)
list(LENGTH headers header_count)
if(header_count LESS 100)
  message(FATAL_ERROR "only ${header_count} headers under ${PREFIX}/include/skyfist")
endif()
set(all_headers "")
foreach(h ${headers})
  string(APPEND all_headers "#include \"${h}\"\n")
endforeach()
file(WRITE ${WORK}/headers/all_headers.cpp "${all_headers}int main() { return 0; }\n")
file(WRITE ${WORK}/headers/CMakeLists.txt "
cmake_minimum_required(VERSION 3.25)
project(HeaderConsumer LANGUAGES CXX)
find_package(Skyfist 0.1 CONFIG REQUIRED)
add_executable(all_headers all_headers.cpp)
target_link_libraries(all_headers PRIVATE Skyfist::game)
")
execute_process(
  COMMAND ${CMAKE_COMMAND} -S ${WORK}/headers -B ${WORK}/headers/build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
          "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}" -DCMAKE_PREFIX_PATH=${PREFIX} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/headers/build COMMAND_ERROR_IS_FATAL ANY)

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
