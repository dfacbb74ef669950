# cmake -DSOURCE=... -DWORK=... -DGENERATOR=... -DCXX=... -P AddSubdirectory.cmake
# A game that adds this project with add_subdirectory gets the libraries under the package's
# names (the examples link Skyfist::zevotools here) and none of our tests or benchmarks. Only
# configures: the libraries themselves are built by the other tests.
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
foreach(wanted engine zevotools game skyfist transform_tasks)
  if(NOT targets MATCHES "(^|\n)${wanted}[: ]")
    message(FATAL_ERROR "no target ${wanted} when added as a subdirectory:\n${targets}")
  endif()
endforeach()
if(targets MATCHES "_tests[: ]|bench_")
  message(FATAL_ERROR "tests or benchmarks are built when added as a subdirectory:\n${targets}")
endif()
