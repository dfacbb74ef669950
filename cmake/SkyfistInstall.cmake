# What `cmake --install` puts under the prefix:
#   include/skyfist/engine, .../ZevoTools, .../game   headers (and .../render, .../host), reached by
#                                                     the tree's include lines ("engine/loop/Engine.h")
#                                                     through the targets' include folder include/skyfist
#   lib/libskyfist-engine.a ...                       the static libraries
#   lib/cmake/Skyfist/                                the package: find_package(Skyfist 0.1 CONFIG)
#   bin/skyfist, share/skyfist/                       the game and its assets
#   share/applications/skyfist.desktop, share/icons/hicolor/256x256/apps/skyfist.png
include(CMakePackageConfigHelpers)

set(SKYFIST_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Skyfist)

# --- the libraries and their package -----------------------------------------------------------
set(skyfist_libraries engine zevotools game)
foreach(lib skyfist_bullet skyfist_stb)
  if(TARGET ${lib})
    list(APPEND skyfist_libraries ${lib})
  endif()
endforeach()
install(TARGETS ${skyfist_libraries} EXPORT SkyfistTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(EXPORT SkyfistTargets NAMESPACE Skyfist:: DESTINATION ${SKYFIST_PACKAGE_DIR})

# The drawing layers (window, GL, input, sound) need SDL2 and GL headers: a component of their
# own (COMPONENTS draw), so that a game using only the engine and the toolkit needs neither.
set(SKYFIST_DRAW_LIBRARIES "")
foreach(lib render host)
  if(TARGET ${lib})
    list(APPEND SKYFIST_DRAW_LIBRARIES ${lib})
  endif()
endforeach()
if(SKYFIST_DRAW_LIBRARIES)
  install(TARGETS ${SKYFIST_DRAW_LIBRARIES} EXPORT SkyfistDrawTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
  install(EXPORT SkyfistDrawTargets NAMESPACE Skyfist:: DESTINATION ${SKYFIST_PACKAGE_DIR})
endif()

# Headers keep their paths in the tree: #include "engine/loop/Engine.h" works the same way. The
# private headers shared by the files of one piece (the physics world's Impl, the scene file
# writer) stay in the tree.
foreach(layer engine ZevoTools game render host)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${layer}/CMakeLists.txt)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${layer}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/skyfist/${layer}
            FILES_MATCHING PATTERN "*.h" PATTERN "PhysicsWorldImpl.h" EXCLUDE PATTERN "SceneFileText.h" EXCLUDE)
  endif()
endforeach()

if(TARGET skyfist_stb)
  set(SKYFIST_WITH_STB TRUE)
else()
  set(SKYFIST_WITH_STB FALSE)
endif()
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/SkyfistConfig.cmake.in
                              ${PROJECT_BINARY_DIR}/SkyfistConfig.cmake INSTALL_DESTINATION ${SKYFIST_PACKAGE_DIR})
# Before 1.0 a minor release may break the interface, so 0.1 accepts 0.1.x only; from 1.0 on
# the same major version is compatible.
if(PROJECT_VERSION_MAJOR EQUAL 0)
  set(skyfist_compatibility SameMinorVersion)
else()
  set(skyfist_compatibility SameMajorVersion)
endif()
write_basic_package_version_file(${PROJECT_BINARY_DIR}/SkyfistConfigVersion.cmake
                                  COMPATIBILITY ${skyfist_compatibility})
install(FILES ${PROJECT_BINARY_DIR}/SkyfistConfig.cmake ${PROJECT_BINARY_DIR}/SkyfistConfigVersion.cmake
        DESTINATION ${SKYFIST_PACKAGE_DIR})

# --- the game ----------------------------------------------------------------------------------
if(TARGET skyfist)
  install(TARGETS skyfist RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The program finds these beside its own folder (see engine/device/Paths.h).
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${CMAKE_INSTALL_DATADIR}/skyfist)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/skyfist.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

  # The icon is a picture of real play, drawn offscreen by the program just installed (so it also
  # proves that program finds its assets), into a data folder of its own so no save is touched.
  set(icon_dir ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
  install(CODE "
    set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
    file(MAKE_DIRECTORY \"\${root}/${icon_dir}\")
    set(scratch \"${PROJECT_BINARY_DIR}/icon-data\")
    file(REMOVE_RECURSE \"\${scratch}\")
    message(STATUS \"Drawing: \${root}/${icon_dir}/skyfist.png\")
    execute_process(
      COMMAND \"${CMAKE_COMMAND}\" -E env --unset=SKYFIST_ASSETS_DIR ASAN_OPTIONS=detect_leaks=0
              \"\${root}/${CMAKE_INSTALL_BINDIR}/skyfist\" --screenshot \"\${root}/${icon_dir}/skyfist.png\"
              --size 256x256 --at-frame 130 --autoplay --data-dir \"\${scratch}\"
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
    file(REMOVE_RECURSE \"\${scratch}\")
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR \"drawing the icon failed (exit \${rc}):\\n\${out}\")
    endif()
  ")
endif()
