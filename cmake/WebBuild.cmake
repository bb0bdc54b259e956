# Settings of the browser build (ARBOOK_WEB: the emscripten toolchain, cmake/web/toolchain.cmake),
# included by the top-level CMakeLists.txt. Every library comes from the dependency prefix that
# scripts/web-deps.sh builds (docs/web-build.md).
#
# - No threads: the wasm runs on the page's main thread without SharedArrayBuffer, so the page needs
#   no cross-origin isolation. Code that has a thread of its own on the desktop does that work
#   cooperatively where ARBOOK_SINGLE_THREADED is set; ARBOOK_WEB picks the browser's backends.
# - C++ exceptions are on (emscripten turns catching them off by default; the runtime relies on it).
# - The headers that emscripten's C++ library lacks (<coroutine>, floating-point <charconv>) come
#   from src/platform/compat, on no other build's include path.

add_compile_definitions(ARBOOK_WEB=1 ARBOOK_SINGLE_THREADED=1)
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/platform/compat)

find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(glm REQUIRED)
# Nothing to link: the single-threaded build has no thread library.
add_library(Threads::Threads INTERFACE IMPORTED)

# The product is linked whole into each program (app/CMakeLists.txt); CMake knows no whole-archive
# form for emscripten's linker, which is lld's.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
