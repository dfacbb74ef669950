include(GNUInstallDirs)

# One static library per layer. Sources are globbed so that adding a file needs no CMake edit;
# CONFIGURE_DEPENDS makes the build re-glob when files appear or vanish.
#
# Every layer is also reachable as Skyfist::<name>, the name an installed package gives it, so a
# game that adds this project as a subdirectory links the same names as one that finds it.
#
#   skyfist_layer(name dir)                     every source under dir, sub-folders included
#   skyfist_layer(name dir PLATFORM sub)        dir's own sources and those under dir/sub only: a
#                                               layer whose sub-folders are one per platform (host)
function(skyfist_layer name dir)
  cmake_parse_arguments(PARSE_ARGV 2 layer "" "PLATFORM" "")
  if(layer_PLATFORM)
    file(GLOB own CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB_RECURSE platform CONFIGURE_DEPENDS ${dir}/${layer_PLATFORM}/*.cpp)
    set(sources ${own} ${platform})
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  add_library(Skyfist::${name} ALIAS ${name})
  # Installed archives sit among other packages' libraries: libskyfist-engine.a, not libengine.a.
  set_target_properties(${name} PROPERTIES OUTPUT_NAME skyfist-${name})
  # Installed headers sit in a folder of their own (include/skyfist/engine/...), so that our
  # engine/ and game/ cannot meet another package's; the include lines stay "engine/...".
  target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
                                            $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/skyfist>)
  # Our headers use C++20: whoever includes them compiles as C++20 at least.
  target_compile_features(${name} PUBLIC cxx_std_20)
  target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
endfunction()

# A system library found through pkg-config, as a target of ours: `libs` are the libraries to link
# (a subset of what pkg-config lists, when given), include folders stay for our own build only.
# Installed packages export it, so a consumer's link line gets the same libraries.
function(skyfist_pkg_library name prefix)
  set(libs ${ARGN})
  if(NOT libs)
    set(libs ${${prefix}_LIBRARIES})
  endif()
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE $<BUILD_INTERFACE:${${prefix}_INCLUDE_DIRS}>)
  target_link_directories(${name} INTERFACE ${${prefix}_LIBRARY_DIRS})
  target_link_libraries(${name} INTERFACE ${libs})
endfunction()
