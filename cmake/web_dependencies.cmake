# The browser build's libraries. Emscripten finds nothing of Debian's: scripts/web.sh builds SDL2,
# Bullet and SQLite from Debian's sources into PROSPECTOR_WEB_DEPS (static libraries with their
# headers) and links Debian's header-only libraries into its include folder. The targets below
# stand for the native build's pkg-config and package targets.

set(PROSPECTOR_WEB_DEPS "" CACHE PATH "Folder of the browser build's libraries (scripts/web.sh)")
if(NOT EXISTS "${PROSPECTOR_WEB_DEPS}/lib/libSDL2.a")
  message(FATAL_ERROR "PROSPECTOR_WEB_DEPS (\"${PROSPECTOR_WEB_DEPS}\") holds no libSDL2.a: "
                      "build the browser version with scripts/web.sh")
endif()

# Emscripten drops catch blocks unless exceptions are switched on, in the compiler and the linker.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Its libc++ has the coroutine types only under std::experimental (platform/core/compat), which
# clang 14 accepts with a warning at every co_await.
add_compile_options(-Wno-deprecated-experimental-coroutine)

function(prospector_web_library name)
  cmake_parse_arguments(PARSE_ARGV 1 lib "" "" "LIBS;INCLUDES;DEFINES")
  add_library(${name} INTERFACE IMPORTED)
  set(files "")
  foreach(lib IN LISTS lib_LIBS)
    list(APPEND files ${PROSPECTOR_WEB_DEPS}/lib/lib${lib}.a)
  endforeach()
  set(includes "")
  foreach(folder IN LISTS lib_INCLUDES)
    list(APPEND includes ${PROSPECTOR_WEB_DEPS}/include${folder})
  endforeach()
  set_target_properties(${name} PROPERTIES
      INTERFACE_LINK_LIBRARIES "${files}"
      INTERFACE_INCLUDE_DIRECTORIES "${includes}"
      INTERFACE_COMPILE_DEFINITIONS "${lib_DEFINES}")
endfunction()

prospector_web_library(prospector::sdl2 LIBS SDL2 INCLUDES /SDL2)
prospector_web_library(prospector::bullet
    LIBS BulletSoftBody BulletDynamics BulletCollision LinearMath INCLUDES /bullet)
prospector_web_library(prospector::sqlite LIBS sqlite3 INCLUDES /)
# Debian's spdlog is built against an outside fmt; both are used here as headers only.
prospector_web_library(prospector::headers INCLUDES /
    DEFINES SPDLOG_FMT_EXTERNAL FMT_HEADER_ONLY)

set(PROSPECTOR_ENGINE_LIBRARIES prospector::sdl2 prospector::bullet prospector::sqlite
    prospector::headers)
