# cmake -DBUILD_DIR=... -DPREFIX=... -P InstallPrefix.cmake: a fresh install of the build.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX} COMMAND_ERROR_IS_FATAL ANY)
