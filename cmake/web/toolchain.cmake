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

if(DEFINED ENV{EMSCRIPTEN_ROOT})
  set(_arbook_emscripten_root "$ENV{EMSCRIPTEN_ROOT}")
else()
  set(_arbook_emscripten_root /usr/share/emscripten)
endif()
include("${_arbook_emscripten_root}/cmake/Modules/Platform/Emscripten.cmake")

list(APPEND CMAKE_FIND_ROOT_PATH "${ARBOOK_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${ARBOOK_WEB_PREFIX}")

# pkg-config searches the prefix only (PKG_CONFIG_LIBDIR replaces its default /usr directories).
set(ENV{PKG_CONFIG_LIBDIR} "${ARBOOK_WEB_PREFIX}/lib/pkgconfig:${ARBOOK_WEB_PREFIX}/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
