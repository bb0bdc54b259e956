// Mesa's GL drivers (and the desktop bus SDL talks to under X) keep a little memory for the life
// of the process by design, and SDL unloads them
// when the last window closes, so LeakSanitizer would see it as leaks from unknown code. The
// fixture pins the loaded GL libraries (never unloaded) and these suppressions name them, so that
// leaks in our own code are still reported.

#include "GlDriverLeaks.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace arbook {

namespace {

bool isGlLibrary(const char* path) {
    for (const char* part : {"/dri/", "mesa", "libEGL", "libGLX", "libGL", "libglapi", "gallium", "LLVM", "libdrm",
                             "libX", "libxcb", "libSDL2", "libwayland", "libgbm", "libdbus"}) {
        if (std::strstr(path, part)) return true;
    }
    return false;
}

}  // namespace

void pinGlLibraries() {
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            if (info->dlpi_name && *info->dlpi_name && isGlLibrary(info->dlpi_name))
                static_cast<std::vector<std::string>*>(data)->emplace_back(info->dlpi_name);
            return 0;
        },
        &paths);
    for (const auto& p : paths) dlopen(p.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace arbook

extern "C" const char* __lsan_default_suppressions() {
    return "leak:/dri/\nleak:mesa\nleak:libEGL\nleak:libGLX\nleak:libGL.so\nleak:libglapi\nleak:gallium\n"
           "leak:libLLVM\nleak:libdrm\nleak:libX11\nleak:libxcb\nleak:libSDL2\nleak:libwayland\nleak:libgbm\nleak:libdbus\n";
}
