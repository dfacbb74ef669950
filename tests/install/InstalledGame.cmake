# cmake -DPREFIX=... -DWORK=... -P InstalledGame.cmake
# Copies the installed prefix to another folder and plays from there, with the assets folder the
# program would find hidden first: it must fail, naming its own folder (so it never reads the
# source tree's assets), then play the level to a win from its own share/skyfist.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/run)
file(COPY ${PREFIX}/ DESTINATION ${WORK}/copy)
# The program names its folder as the system resolves it (through any link on the way).
file(REAL_PATH ${WORK}/copy copy)
set(game ${copy}/bin/skyfist)
set(assets ${copy}/share/skyfist)

# Plays level 1 headless from an empty working folder; sets `rc` and `out` in the caller.
macro(play)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=SKYFIST_ASSETS_DIR
                          ${game} --headless --autoplay --json --data-dir ${WORK}/data ${ARGN}
                  WORKING_DIRECTORY ${WORK}/run RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
endmacro()

file(RENAME ${assets} ${assets}-hidden)
play()
if(rc EQUAL 0 OR NOT out MATCHES "${assets}/scenes/level0.json")
  message(FATAL_ERROR "with its assets hidden the game should fail on ${assets}/scenes/level0.json; it said (exit ${rc}):\n${out}")
endif()
play(--assets-dir ${assets}-hidden)
if(NOT rc EQUAL 0 OR NOT out MATCHES "\"result\":\"won\"")
  message(FATAL_ERROR "--assets-dir did not lead the game to its assets (exit ${rc}):\n${out}")
endif()
file(RENAME ${assets}-hidden ${assets})
play()
if(NOT rc EQUAL 0 OR NOT out MATCHES "\"result\":\"won\"")
  message(FATAL_ERROR "the installed game did not win level 1 (exit ${rc}):\n${out}")
endif()

# The desktop entry validates, and the icon is a 256 x 256 PNG.
find_program(validate desktop-file-validate)
if(NOT validate)
  message(FATAL_ERROR "desktop-file-validate is missing (scripts/deps.sh installs it)")
endif()
execute_process(COMMAND ${validate} ${copy}/share/applications/skyfist.desktop
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0 OR NOT out STREQUAL "")
  message(FATAL_ERROR "skyfist.desktop does not validate:\n${out}")
endif()
file(READ ${copy}/share/icons/hicolor/256x256/apps/skyfist.png head LIMIT 24 HEX)
if(NOT head MATCHES "^89504e470d0a1a0a0000000d494844520000010000000100")
  message(FATAL_ERROR "the icon is not a 256 x 256 PNG (first bytes ${head})")
endif()
