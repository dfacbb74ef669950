# cmake -DSOURCE=... -DWORK=... -DGENERATOR=... -DCXX=... -P AddSubdirectory.cmake
# A game that adds this project with add_subdirectory gets the libraries under the package's
# names (the examples link Skyfist::zevotools here) and none of our tests or benchmarks. Only
# configures: the libraries themselves are built by the other tests.
#
# Then the same with only the core libraries asked for, on a machine view where SDL2, ImGui and
# GLES do not exist: pkg-config sees Bullet and stb alone, and find_package(SDL2) fails. One
# example is built there, so the core libraries are shown to need nothing more.
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/src/CMakeLists.txt "
cmake_minimum_required(VERSION 3.25)
project(SomeGame LANGUAGES CXX)
add_subdirectory(${SOURCE} skyfist)
add_subdirectory(${SOURCE}/examples examples)
")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${WORK}/src -B ${WORK}/build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
                COMMAND_ERROR_IS_FATAL ANY OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build --target help
                OUTPUT_VARIABLE targets COMMAND_ERROR_IS_FATAL ANY)
foreach(wanted engine zevotools game skyfist transform_tasks tweens)
  if(NOT targets MATCHES "(^|\n)${wanted}[: ]")
    message(FATAL_ERROR "no target ${wanted} when added as a subdirectory:\n${targets}")
  endif()
endforeach()
if(targets MATCHES "_tests[: ]|bench_")
  message(FATAL_ERROR "tests or benchmarks are built when added as a subdirectory:\n${targets}")
endif()

# --- core libraries only, without SDL2, ImGui or GLES -------------------------------------------
set(view ${WORK}/pkgconfig)
file(MAKE_DIRECTORY ${view})
execute_process(COMMAND pkg-config --variable pc_path pkg-config OUTPUT_VARIABLE pc_path OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE ":" ";" pc_dirs "${pc_path}")
foreach(module bullet stb)
  foreach(dir ${pc_dirs})
    if(EXISTS ${dir}/${module}.pc)
      file(COPY ${dir}/${module}.pc DESTINATION ${view})
      break()
    endif()
  endforeach()
endforeach()
file(WRITE ${WORK}/core/CMakeLists.txt "
cmake_minimum_required(VERSION 3.25)
project(CoreGame LANGUAGES CXX)
set(SKYFIST_CORE_ONLY ON)
add_subdirectory(${SOURCE} skyfist)
add_subdirectory(${SOURCE}/examples examples)
")
execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${view} PKG_CONFIG_PATH=
                        ${CMAKE_COMMAND} -S ${WORK}/core -B ${WORK}/core/build -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
                        -DCMAKE_DISABLE_FIND_PACKAGE_SDL2=ON -DCMAKE_BUILD_TYPE=Debug
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the core libraries alone would not configure without SDL2, ImGui and GLES:\n${out}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/core/build --target help
                OUTPUT_VARIABLE targets COMMAND_ERROR_IS_FATAL ANY)
if(targets MATCHES "(^|\n)(render|host|inspector|skyfist)[: ]")
  message(FATAL_ERROR "the core libraries alone still build drawing layers or the program:\n${targets}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/core/build --target timers --parallel 4
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "an example on the core libraries alone did not build:\n${out}")
endif()
