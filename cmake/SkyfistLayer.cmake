# One static library per layer. Sources are globbed so that adding a file needs no CMake edit;
# CONFIGURE_DEPENDS makes the build re-glob when files appear or vanish.
function(skyfist_layer name dir)
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()
