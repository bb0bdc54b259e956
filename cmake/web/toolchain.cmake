# Cross-compiles to wasm32-emscripten against the libraries that scripts/web-deps.sh builds.
#   cmake -DCMAKE_TOOLCHAIN_FILE=<repo>/cmake/web/toolchain.cmake [-DARBOOK_WEB_PREFIX=<prefix>] ...
# Every search (find_package, find_library, find_path, pkg-config) looks in the prefix and in
# emscripten's own sysroot only, so no header or library of the host can end up in the wasm build.

if(NOT DEFINED ARBOOK_WEB_PREFIX)
  if(DEFINED ENV{ARBOOK_WEB_PREFIX})
    set(ARBOOK_WEB_PREFIX "$ENV{ARBOOK_WEB_PREFIX}")
  else()
    if(DEFINED ENV{ARBOOK_WEB_CACHE})
      set(_arbook_web_cache "$ENV{ARBOOK_WEB_CACHE}")
    elseif(DEFINED ENV{XDG_CACHE_HOME})
      set(_arbook_web_cache "$ENV{XDG_CACHE_HOME}/arbook-web")
    else()
      set(_arbook_web_cache "$ENV{HOME}/.cache/arbook-web")
    endif()
    if("$ENV{ARBOOK_WEB_THREADS}" STREQUAL "1")
      set(ARBOOK_WEB_PREFIX "${_arbook_web_cache}/prefix-mt")
    else()
      set(ARBOOK_WEB_PREFIX "${_arbook_web_cache}/prefix")
    endif()
  endif()
endif()
# try_compile projects see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARBOOK_WEB_PREFIX)

# Emscripten's toolchain file asks emcc for its versions each time it is read, and CMake reads it
# again for every configure check (try_compile): half a second per question. Asked once here, the
# answers travel into the checks' projects with the prefix.
if(NOT CMAKE_C_COMPILER_VERSION AND DEFINED ARBOOK_EMCC_CLANG_VERSION)
  set(CMAKE_C_COMPILER_VERSION "${ARBOOK_EMCC_CLANG_VERSION}")
  set(CMAKE_CXX_COMPILER_VERSION "${ARBOOK_EMCC_CLANG_VERSION}")
endif()
if(NOT EMSCRIPTEN_VERSION AND DEFINED ARBOOK_EMSCRIPTEN_VERSION)
  set(EMSCRIPTEN_VERSION "${ARBOOK_EMSCRIPTEN_VERSION}")
endif()

if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(_arbook_emscripten_root "$ENV{EMSCRIPTEN_ROOT}")
else()
  set(_arbook_emscripten_root /usr/share/emscripten)
endif()
include("${_arbook_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")

set(ARBOOK_EMCC_CLANG_VERSION "${CMAKE_C_COMPILER_VERSION}")
set(ARBOOK_EMSCRIPTEN_VERSION "${EMSCRIPTEN_VERSION}")
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ARBOOK_EMCC_CLANG_VERSION ARBOOK_EMSCRIPTEN_VERSION)

list(APPEND CMAKE_FIND_ROOT_PATH "${ARBOOK_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${ARBOOK_WEB_PREFIX}")

# pkg-config searches the prefix only (PKG_CONFIG_LIBDIR replaces its default /usr directories).
set(ENV{PKG_CONFIG_LIBDIR} "${ARBOOK_WEB_PREFIX}/lib/pkgconfig:${ARBOOK_WEB_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
