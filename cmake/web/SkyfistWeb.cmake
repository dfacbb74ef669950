# The browser build (WebAssembly through Debian's emscripten). Included by the top-level
# CMakeLists.txt instead of the desktop's package lookups; defines the same target names, so the
# layers' CMakeLists.txt link the same way on both.
#
#   nlohmann_json::nlohmann_json  header-only, from the system's include folder
#   LinearMath BulletCollision BulletDynamics, BULLET_INCLUDE_DIRS  built by scripts/web-deps.sh
#   STB_FOUND, STB_LIBRARIES      stb's implementation compiled here from the system's headers
#
# Only the header libraries the code names are reachable: they are linked into one folder of the
# build tree, never the whole system include folder, whose C library headers are the desktop's.

set(SKYFIST_WEB_DEPS "${PROJECT_SOURCE_DIR}/build/web-deps" CACHE PATH "Libraries built by scripts/web-deps.sh")
set(SKYFIST_SYSTEM_INCLUDE "/usr/include" CACHE PATH "Where the system's header-only libraries live")

# Flags every target compiles and links with: C++ exceptions (the code throws and catches), one
# thread (no -pthread: threads would need cross-origin isolation in the browser). The packaged
# emscripten fails when it minifies an .html page it writes, so it does not.
#
# Exceptions: "wasm" uses WebAssembly's own exception handling; "js" goes through JavaScript
# (every call that may throw goes out through an invoke_ stub): 4 % more to download and, on a
# phone 4x slower than this machine, 0.2 s more of the start. WebKitGTK's optimising tier now and
# then traps on either module alike (its background compiler's fault: the page with every load and
# store checked, scripts/web-checked.sh, stops as often with both, and never with that tier off).
# Bullet is built the same way (scripts/web-deps.sh reads this choice from SKYFIST_WEB_EXCEPTIONS
# too).
set(SKYFIST_WEB_EXCEPTIONS "wasm" CACHE STRING "How the browser build implements C++ exceptions: wasm or js")
set_property(CACHE SKYFIST_WEB_EXCEPTIONS PROPERTY STRINGS wasm js)
if(SKYFIST_WEB_EXCEPTIONS STREQUAL "wasm")
  set(SKYFIST_WEB_EXCEPTION_FLAG -fwasm-exceptions)
elseif(SKYFIST_WEB_EXCEPTIONS STREQUAL "js")
  set(SKYFIST_WEB_EXCEPTION_FLAG -fexceptions)
else()
  message(FATAL_ERROR "SKYFIST_WEB_EXCEPTIONS is \"${SKYFIST_WEB_EXCEPTIONS}\"; it must be wasm or js")
endif()
add_compile_options(${SKYFIST_WEB_EXCEPTION_FLAG})
# The optimisation of a Release build: -Oz with link-time optimisation makes the smallest module
# (scripts/web-deps.sh builds Bullet with the same SKYFIST_WEB_OPT).
set(SKYFIST_WEB_OPT "-Oz -flto" CACHE STRING "The optimisation flags of the browser build's Release configuration")
set(CMAKE_CXX_FLAGS_RELEASE "${SKYFIST_WEB_OPT} -DNDEBUG")
set(CMAKE_C_FLAGS_RELEASE "${SKYFIST_WEB_OPT} -DNDEBUG")
# Its C++ library has the coroutine types in std::experimental only (engine/core/Coroutine.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(${SKYFIST_WEB_EXCEPTION_FLAG} -sALLOW_MEMORY_GROWTH=1 -sMINIFY_HTML=0)

set(_web_headers "${CMAKE_BINARY_DIR}/system-headers")
file(MAKE_DIRECTORY "${_web_headers}")
foreach(dir nlohmann stb CLI)
  if(NOT EXISTS "${SKYFIST_SYSTEM_INCLUDE}/${dir}")
    message(FATAL_ERROR "${SKYFIST_SYSTEM_INCLUDE}/${dir} is missing: run scripts/deps.sh")
  endif()
  file(CREATE_LINK "${SKYFIST_SYSTEM_INCLUDE}/${dir}" "${_web_headers}/${dir}" SYMBOLIC)
endforeach()
# The glTF reader is one header beside them.
if(NOT EXISTS "${SKYFIST_SYSTEM_INCLUDE}/tiny_gltf.h")
  message(FATAL_ERROR "${SKYFIST_SYSTEM_INCLUDE}/tiny_gltf.h is missing: run scripts/deps.sh")
endif()
file(CREATE_LINK "${SKYFIST_SYSTEM_INCLUDE}/tiny_gltf.h" "${_web_headers}/tiny_gltf.h" SYMBOLIC)
set(TINYGLTF_INCLUDE_DIR "${_web_headers}")

# nlohmann/json, with the version the desktop asks find_package for.
file(STRINGS "${SKYFIST_SYSTEM_INCLUDE}/nlohmann/detail/abi_macros.hpp" _json_version REGEX "#define NLOHMANN_JSON_VERSION_(MAJOR|MINOR) ")
string(REGEX REPLACE ".*MAJOR ([0-9]+).*MINOR ([0-9]+).*" "\\1.\\2" _json_version "${_json_version}")
if(_json_version VERSION_LESS 3.11)
  message(FATAL_ERROR "nlohmann/json ${_json_version} found in ${SKYFIST_SYSTEM_INCLUDE}; 3.11 or later needed")
endif()
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${_web_headers}")

# Bullet.
foreach(lib LinearMath BulletCollision BulletDynamics)
  if(NOT EXISTS "${SKYFIST_WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "${SKYFIST_WEB_DEPS}/lib/lib${lib}.a is missing: run scripts/web-deps.sh (make web does)")
  endif()
  add_library(${lib} STATIC IMPORTED)
  set_target_properties(${lib} PROPERTIES IMPORTED_LOCATION "${SKYFIST_WEB_DEPS}/lib/lib${lib}.a")
endforeach()
set_target_properties(BulletCollision PROPERTIES INTERFACE_LINK_LIBRARIES LinearMath)
set_target_properties(BulletDynamics PROPERTIES INTERFACE_LINK_LIBRARIES "BulletCollision;LinearMath")
set(BULLET_INCLUDE_DIRS "${SKYFIST_WEB_DEPS}/include/bullet")
set(BULLET_LIBRARY_DIRS "")

# stb: the desktop links Debian's compiled library; here the same headers are compiled once.
add_library(skyfist_web_stb STATIC "${CMAKE_CURRENT_LIST_DIR}/StbImplementation.cpp")
target_include_directories(skyfist_web_stb PUBLIC "${_web_headers}")
target_compile_options(skyfist_web_stb PRIVATE -w)
set(STB_FOUND TRUE)
set(STB_LIBRARIES skyfist_web_stb)
set(STB_INCLUDE_DIRS "${_web_headers}")
set(STB_LIBRARY_DIRS "")
include("${CMAKE_CURRENT_LIST_DIR}/SkyfistPage.cmake")
