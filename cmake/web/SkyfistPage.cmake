# The phone page: links the page's module and assembles the page in SKYFIST_WEB_DIR.
#
#   skyfist_web_page(<target>)
#
# <target> is the page's executable. Its module (skyfist.js, .wasm, and .data with the labels'
# font) is linked into the build tree. The rest comes in packages of web/tools/pack-folder.mjs that
# the page fetches and unpacks itself: skyfist-assets.data (every folder under assets/ but the
# sounds, the scenes without their layout), fetched as the code's last bytes arrive, so the game's
# start runs while they come; skyfist-sounds.data, fetched once the first frame is on screen, as no
# browser plays a sound before a touch. The page step (web/tools/finish.mjs) then writes the page:
# the shell with its styles and glue inlined, the module's files under names made from their
# contents (cached for a year), brotli and gzip copies for the server, the manifest and icons, and
# the offline worker with this build's file list.
#
# The font is cut down with Debian's fonttools to ASCII and the characters the assets' texts hold
# (the atlas, render/Font.cpp, skips what the font lacks): the page loads 12 KB instead of 760 KB,
# stb reads the same outlines, and the labels' atlas is made from half as many glyphs.

set(SKYFIST_WEB_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf" CACHE FILEPATH "The font the page draws its labels with")
set(SKYFIST_WEB_DIR "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the page goes")
find_program(SKYFIST_PYFTSUBSET pyftsubset)
find_program(SKYFIST_NODE node)

function(skyfist_web_page target)
  if(NOT SKYFIST_PYFTSUBSET)
    message(FATAL_ERROR "pyftsubset (Debian's fonttools) is missing: run scripts/deps.sh")
  endif()
  if(NOT SKYFIST_NODE)
    message(FATAL_ERROR "node is missing: run scripts/deps.sh")
  endif()
  set(src "${PROJECT_SOURCE_DIR}")
  set(module_dir "${CMAKE_BINARY_DIR}/page-module")
  set(font "${CMAKE_BINARY_DIR}/page-font/DejaVuSans.ttf")
  set(characters "${CMAKE_BINARY_DIR}/page-font/characters.txt")
  # Whatever is under assets/: a new or changed file repacks (and cuts the font again).
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS "${src}/assets/*")
  # ASCII and every character the assets' texts hold (web/tools/font-characters.mjs).
  add_custom_command(OUTPUT "${font}"
    COMMAND "${SKYFIST_NODE}" "${src}/web/tools/font-characters.mjs" "${characters}" "${src}/assets"
    COMMAND "${SKYFIST_PYFTSUBSET}" "${SKYFIST_WEB_FONT}" "--unicodes-file=${characters}" --no-hinting
            --layout-features= "--output-file=${font}"
    DEPENDS "${SKYFIST_WEB_FONT}" "${src}/web/tools/font-characters.mjs" ${assets}
    COMMENT "Cutting the page's font down to the characters the game draws"
    VERBATIM)
  add_custom_target(${target}_font DEPENDS "${font}")
  add_dependencies(${target} ${target}_font)

  set(js_library "${src}/host/web/library_skyfist.js")
  set(pre_js "${src}/host/web/pre.js")
  set_target_properties(${target} PROPERTIES OUTPUT_NAME skyfist SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${module_dir}")
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${js_library} ${pre_js} ${font})
  target_link_options(${target} PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web
    -lidbfs.js
    "SHELL:--js-library ${js_library}"
    "SHELL:--pre-js ${pre_js}"
    "SHELL:--preload-file ${font}@/fonts/DejaVuSans.ttf")
  # Every other folder under assets/ goes into the assets' package (the scenes as compact copies,
  # web/tools/compact-json.mjs: the same tokens without the layout), and the sounds into theirs.
  set(scenes_dir "${CMAKE_BINARY_DIR}/page-scenes")
  file(GLOB scenes CONFIGURE_DEPENDS "${src}/assets/scenes/*.json")
  set(compact_scenes "")
  foreach(scene IN LISTS scenes)
    get_filename_component(name "${scene}" NAME)
    list(APPEND compact_scenes "${scenes_dir}/${name}")
  endforeach()
  add_custom_command(OUTPUT ${compact_scenes}
    COMMAND "${SKYFIST_NODE}" "${src}/web/tools/compact-json.mjs" "${scenes_dir}" ${scenes}
    DEPENDS ${scenes} "${src}/web/tools/compact-json.mjs"
    COMMENT "Taking the layout out of the scenes the page loads"
    VERBATIM)
  set(asset_pairs "${scenes_dir}=/assets/scenes")
  file(GLOB asset_folders LIST_DIRECTORIES true CONFIGURE_DEPENDS "${src}/assets/*")
  foreach(folder IN LISTS asset_folders)
    get_filename_component(name "${folder}" NAME)
    if(IS_DIRECTORY "${folder}" AND NOT name STREQUAL "sounds" AND NOT name STREQUAL "scenes")
      list(APPEND asset_pairs "${folder}=/assets/${name}")
    endif()
  endforeach()
  set(assets_package "${module_dir}/skyfist-assets.data")
  add_custom_command(OUTPUT "${assets_package}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${module_dir}"
    COMMAND "${SKYFIST_NODE}" "${src}/web/tools/pack-folder.mjs" "${assets_package}" ${asset_pairs}
    DEPENDS ${assets} ${compact_scenes} "${src}/web/tools/pack-folder.mjs"
    COMMENT "Packing the assets the page fetches while its code arrives"
    VERBATIM)
  file(GLOB sounds CONFIGURE_DEPENDS "${src}/assets/sounds/*")
  set(sounds_package "${module_dir}/skyfist-sounds.data")
  add_custom_command(OUTPUT "${sounds_package}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${module_dir}"
    COMMAND "${SKYFIST_NODE}" "${src}/web/tools/pack-folder.mjs" "${sounds_package}" "${src}/assets/sounds=/assets/sounds"
    DEPENDS ${sounds} "${src}/web/tools/pack-folder.mjs"
    COMMENT "Packing the sounds the page fetches after its start"
    VERBATIM)
  add_custom_target(${target}_packages DEPENDS "${assets_package}" "${sounds_package}")

  # The page step: reruns when the module or any of the page's own files change.
  file(GLOB page_sources CONFIGURE_DEPENDS "${src}/web/*" "${src}/web/icons/*" "${src}/web/tools/finish.mjs")
  set(stamp "${CMAKE_BINARY_DIR}/page.stamp")
  add_custom_command(OUTPUT "${stamp}"
    COMMAND "${SKYFIST_NODE}" "${src}/web/tools/finish.mjs" "${src}/web" "${module_dir}" "${SKYFIST_WEB_DIR}"
    COMMAND "${CMAKE_COMMAND}" -E touch "${stamp}"
    DEPENDS ${target} ${target}_packages "${assets_package}" "${sounds_package}" ${page_sources}
    COMMENT "Writing the page into ${SKYFIST_WEB_DIR}"
    VERBATIM)
  add_custom_target(${target}_page ALL DEPENDS "${stamp}")
endfunction()
