# Settings of the browser build (ARBOOK_WEB: the emscripten toolchain), included by the top-level
# CMakeLists.txt in place of the desktop's package lookups.
#
# - No threads: the wasm runs on the page's main thread without SharedArrayBuffer, so it needs no
#   cross-origin isolation. Code with a thread of its own on the desktop does its work cooperatively
#   instead where ARBOOK_SINGLE_THREADED is set (docs/web-build.md).
# - C++ exceptions are on (emscripten turns catching off by default; the runtime relies on it).
# - The few headers that emscripten's C++ library lacks come from src/platform/compat.
# - Header-only libraries (nlohmann/json, CLI11, glm, stb, tinygltf) come from the machine's
#   Debian packages, through a folder of links to those headers alone: the rest of /usr/include is
#   never on a wasm compile line.

add_compile_definitions(ARBOOK_WEB=1 ARBOOK_SINGLE_THREADED=1)
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/src/platform/compat)

set(ARBOOK_HOST_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
file(MAKE_DIRECTORY ${ARBOOK_HOST_HEADERS})
# arbook_host_header(NAME PACKAGE): links /usr/include/NAME (a folder or a header) into the folder.
function(arbook_host_header name package)
  if(NOT EXISTS /usr/include/${name})
    message(FATAL_ERROR "/usr/include/${name} is missing: install Debian's ${package} (scripts/install-deps.sh)")
  endif()
  file(CREATE_LINK /usr/include/${name} ${ARBOOK_HOST_HEADERS}/${name} SYMBOLIC)
endfunction()
arbook_host_header(nlohmann nlohmann-json3-dev)
arbook_host_header(CLI libcli11-dev)
arbook_host_header(stb libstb-dev)
arbook_host_header(tiny_gltf.h libtinygltf-dev)
# glm from the dependency prefix when it has it, else from Debian's package.
if(NOT EXISTS ${ARBOOK_WEB_PREFIX}/include/glm/glm.hpp)
  arbook_host_header(glm libglm-dev)
endif()
include_directories(SYSTEM ${ARBOOK_HOST_HEADERS})

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
add_library(CLI11::CLI11 INTERFACE IMPORTED)
# Nothing to link: the single-threaded build has no thread library.
add_library(Threads::Threads INTERFACE IMPORTED)

# stb_image and tinygltf are compiled libraries on the desktop (Debian's libstb and libtinygltf);
# here their implementations are compiled from the same headers into the product.
set(ARBOOK_WEB_HEADER_LIBS ${CMAKE_BINARY_DIR}/header-libs)
file(WRITE ${ARBOOK_WEB_HEADER_LIBS}/stb_image.cpp
     "#define STB_IMAGE_IMPLEMENTATION\n#include <stb/stb_image.h>\n")
file(WRITE ${ARBOOK_WEB_HEADER_LIBS}/stb_image_write.cpp
     "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb/stb_image_write.h>\n")
file(WRITE ${ARBOOK_WEB_HEADER_LIBS}/tiny_gltf.cpp
     "#define TINYGLTF_IMPLEMENTATION\n#define TINYGLTF_NO_INCLUDE_STB_IMAGE\n#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE\n"
     "#include <stb/stb_image.h>\n#include <stb/stb_image_write.h>\n#include <tiny_gltf.h>\n")
add_library(arbook_web_header_libs OBJECT ${ARBOOK_WEB_HEADER_LIBS}/stb_image.cpp
            ${ARBOOK_WEB_HEADER_LIBS}/stb_image_write.cpp ${ARBOOK_WEB_HEADER_LIBS}/tiny_gltf.cpp)
# Third-party code: its own warnings are not this project's to fix.
target_compile_options(arbook_web_header_libs PRIVATE -w)
target_include_directories(arbook_web_header_libs PRIVATE ${ARBOOK_HOST_HEADERS}/stb)

# The wasm's memory grows as the book needs it.
add_link_options(-sALLOW_MEMORY_GROWTH=1)
