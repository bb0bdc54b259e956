#!/usr/bin/env bash
# Builds the libraries of the browser build for wasm32-emscripten from Debian's source packages and
# installs them into a prefix outside the clone. The last line on stdout is the prefix path.
#
#   bash scripts/web-deps.sh            build what is missing or out of date, print the prefix
#   bash scripts/web-deps.sh --check    the same, then link a small program against each library and
#                                       run it under node, checking what it computes
#   bash scripts/web-deps.sh --prefix   print the prefix path only
#   bash scripts/web-deps.sh --update   refresh the source package lists first
#
# ARBOOK_WEB_CACHE   cache directory (default ${XDG_CACHE_HOME:-$HOME/.cache}/arbook-web)
# ARBOOK_WEB_JOBS    parallel compile jobs (default: the number of CPUs, at most 5)
# ARBOOK_WEB_AT_ONCE libraries built side by side (default 2), each with ARBOOK_WEB_JOBS jobs
# ARBOOK_WEB_THREADS 1 builds a -pthread variant into prefix-mt
#
# The package sources come from the machine's own apt sources, turned into deb-src entries of a
# private apt configuration in the cache directory; the system's apt configuration is not touched.
# Each library carries a stamp (source package, Debian version, a hash of its recipe, of the flags
# and of the stamps of the libraries it builds on): a library is rebuilt only when its stamp changes.
# The builds run without network (in a network namespace of their own where the system allows it).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
repo=$(cd "$here/.." && pwd)
cache=${ARBOOK_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/arbook-web}
threads=${ARBOOK_WEB_THREADS:-0}
case "$threads" in
  0) variant=st; prefix=$cache/prefix ;;
  1) variant=mt; prefix=$cache/prefix-mt ;;
  *) echo "web-deps: ARBOOK_WEB_THREADS must be 0 or 1, not '$threads'" >&2; exit 2 ;;
esac
cpus=$(nproc 2>/dev/null || echo 2)
jobs=${ARBOOK_WEB_JOBS:-$((cpus < 5 ? cpus : 5))}
if ! [[ "$jobs" =~ ^[1-9][0-9]*$ ]]; then
  echo "web-deps: ARBOOK_WEB_JOBS must be a positive whole number, not '$jobs'" >&2
  exit 2
fi
# Libraries built at once: two keep the cores busy while one of them runs its configure checks (one
# emcc link at a time) or its final archive step; each builds with $jobs jobs.
at_once=${ARBOOK_WEB_AT_ONCE:-2}
if ! [[ "$at_once" =~ ^[1-9][0-9]*$ ]]; then
  echo "web-deps: ARBOOK_WEB_AT_ONCE must be a positive whole number, not '$at_once'" >&2
  exit 2
fi

mode=build
update=0
for arg in "$@"; do
  case "$arg" in
    --check) mode=check ;;
    --prefix) mode=prefix ;;
    --update) update=1 ;;
    -h|--help) sed -n '2,20p' "${BASH_SOURCE[0]}" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web-deps: unknown argument '$arg' (try --help)" >&2; exit 2 ;;
  esac
done
if [ "$mode" = prefix ]; then echo "$prefix"; exit 0; fi

log() { echo "web-deps: $*" >&2; }
die() { echo "web-deps: error: $*" >&2; exit 1; }

# Everything except the final prefix line goes to stderr.
exec 3>&1 1>&2

for tool in emcc em++ emar node cmake ninja make gcc tclsh apt-get apt-cache dpkg-source sha256sum; do
  command -v "$tool" >/dev/null || die "'$tool' is missing: run 'bash scripts/install-web-deps.sh' as root"
done

# Compiler flags shared by every library. Changing them rebuilds everything (they are in each stamp).
# CMake projects get the optimisation through the Release flags only: CMake's configure checks link
# a test program each, and an optimised emscripten link takes twice as long for nothing.
opt_flags="-O2"
thread_flags=""
[ "$variant" = mt ] && thread_flags="-pthread"
c_flags="$opt_flags $thread_flags"
cxx_flags="$opt_flags $thread_flags -fexceptions"
# The whole output is read before its first line is taken: with `| head -n1` emcc could still be
# writing when head had gone, and its broken pipe (an error exit) stopped the script under pipefail.
emcc_version=$(emcc --version)
emcc_version=${emcc_version%%$'\n'*}

# One real compile and link up front: it runs emscripten's sanity checks and its JavaScript
# optimiser (which needs node to find acorn), so a broken installation is named here, once; every
# later emcc call can then skip those checks. (The offline half trusts the online half's probe.)
if [ -z "${ARBOOK_WEB_DEPS_VERSIONS:-}" ]; then
  probe=$(mktemp -d)
  trap 'rm -rf "$probe"' EXIT
  echo 'int main(void) { return 0; }' >"$probe/probe.c"
  if ! emcc -O2 "$probe/probe.c" -o "$probe/probe.js" >"$probe/log" 2>&1 ||
     ! node --no-experimental-fetch "$probe/probe.js" >>"$probe/log" 2>&1; then
    cat "$probe/log" >&2
    die "emcc cannot build and run a test program; run 'bash scripts/install-web-deps.sh' as root"
  fi
fi
export EMCC_SKIP_SANITY_CHECK=1

mkdir -p "$cache" "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/.stamps"

# ---------------------------------------------------------------------------------------------
# Package sources: a private apt configuration with the deb-src twin of every deb entry.

aptdir=$cache/apt
apt_opts=(
  -o "Dir::Etc::SourceList=$aptdir/sources.list"
  -o "Dir::Etc::SourceParts=$aptdir/sources.list.d"
  -o "Dir::State::Lists=$aptdir/lists"
  -o "Dir::Cache=$aptdir/cache"
  -o "Dir::Cache::Archives=$aptdir/cache/archives"
  -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache="
  -o "Dir::State::status=/dev/null"
)
# As root apt hands downloads to its sandbox user, which cannot write into a private directory.
[ "$(id -u)" -eq 0 ] && apt_opts+=(-o "APT::Sandbox::User=root")

write_apt_sources() {
  local tmp=$aptdir/sources.new
  rm -rf "$tmp" && mkdir -p "$tmp/sources.list.d"
  : >"$tmp/sources.list"
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    # One-line form: "deb [options] uri suite components" becomes "deb-src [options] uri suite ...".
    sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$f" >>"$tmp/sources.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 form: every stanza whose Types include deb is kept, as Types: deb-src, with all its
    # other fields (Signed-By included, so the downloads are verified as the system's are).
    awk 'BEGIN { RS = ""; ORS = "\n\n" }
         {
           n = split($0, lines, "\n"); keep = 0; out = ""
           for (i = 1; i <= n; i++) {
             line = lines[i]
             if (tolower(line) ~ /^types:/) {
               if (line ~ /[[:space:]:]deb([[:space:]]|$)/) { keep = 1; line = "Types: deb-src" }
             }
             out = out line "\n"
           }
           if (keep) { sub(/\n$/, "", out); print out }
         }' "$f" >"$tmp/sources.list.d/$(basename "$f")"
  done
  if ! grep -qs '^deb-src ' "$tmp/sources.list" && ! grep -qs '^Types: deb-src' "$tmp"/sources.list.d/*.sources; then
    die "no deb entries in /etc/apt/sources.list or /etc/apt/sources.list.d: nothing to derive source entries from"
  fi
  mkdir -p "$aptdir/sources.list.d"
  rm -f "$aptdir"/sources.list.d/*
  cp "$tmp"/sources.list.d/* "$aptdir/sources.list.d/" 2>/dev/null || true
  cp "$tmp/sources.list" "$aptdir/sources.list"
  rm -rf "$tmp"
}

apt_lists_ready() { compgen -G "$aptdir/lists/*Sources*" >/dev/null; }

# The private lists are refreshed when asked, when there are none yet, or when the system's own
# lists are newer (someone ran apt-get update since): new Debian versions are noticed then.
refresh_apt_lists() {
  mkdir -p "$aptdir/lists/partial" "$aptdir/cache/archives/partial"
  write_apt_sources
  local stamp=$aptdir/lists/.updated
  local need=$update
  apt_lists_ready || need=1
  if [ "$need" = 0 ] && [ -d /var/lib/apt/lists ] && [ -n "$(find /var/lib/apt/lists -maxdepth 1 -newer "$stamp" -name '*Packages*' 2>/dev/null | head -n1)" ]; then
    need=1
  fi
  [ "$need" = 1 ] || return 0
  log "updating the source package lists"
  if apt-get "${apt_opts[@]}" -qq update >"$cache/logs/apt-update.log" 2>&1; then
    touch "$stamp"
    rm -rf "$aptdir/unavailable"
  elif apt_lists_ready; then
    log "warning: 'apt-get update' failed (see $cache/logs/apt-update.log); using the lists from the last update"
  else
    cat "$cache/logs/apt-update.log" >&2
    die "'apt-get update' for the source lists failed"
  fi
}

# Source package versions in the private lists, newest first.
source_versions() {
  apt-cache "${apt_opts[@]}" showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -u |
    while read -r v; do echo "$v"; done | {
      local list=() v i j t
      while read -r v; do list+=("$v"); done
      # Insertion sort with Debian's version order (sort -V does not know it).
      for ((i = 1; i < ${#list[@]}; i++)); do
        for ((j = i; j > 0; j--)); do
          if dpkg --compare-versions "${list[j]}" gt "${list[j-1]}"; then
            t=${list[j]}; list[j]=${list[j-1]}; list[j-1]=$t
          else
            break
          fi
        done
      done
      for v in "${list[@]}"; do echo "$v"; done
    }
}

# Downloads source package $1 (the newest version the mirrors hold) unless a version of it is already
# here; prints the version. A version whose files the mirror does not have is noted, so later runs
# with the same lists do not ask again; the notes go when the lists are refreshed.
fetch_source() {
  local pkg=$1 v upstream dl=$cache/src/download
  mkdir -p "$dl"
  local versions
  versions=$(source_versions "$pkg")
  [ -n "$versions" ] || die "source package '$pkg' is not in the source lists derived from the apt sources"
  for v in $versions; do
    upstream=${v#*:}
    if [ -f "$dl/${pkg}_${upstream}.dsc" ] && [ ! -f "$dl/.partial-${pkg}_${upstream}" ]; then echo "$v"; return; fi
    [ -f "$aptdir/unavailable/${pkg}_${upstream}" ] && continue
    log "downloading source package $pkg $v"
    touch "$dl/.partial-${pkg}_${upstream}"
    if (cd "$dl" && apt-get "${apt_opts[@]}" -qq source --download-only --only-source "$pkg=$v") \
         >"$cache/logs/$pkg-download.log" 2>&1 && [ -f "$dl/${pkg}_${upstream}.dsc" ]; then
      rm -f "$dl/.partial-${pkg}_${upstream}"
      echo "$v"
      return
    fi
    log "warning: source package $pkg $v could not be downloaded (see $cache/logs/$pkg-download.log); trying an older version"
    mkdir -p "$aptdir/unavailable" && touch "$aptdir/unavailable/${pkg}_${upstream}"
  done
  die "no version of source package '$pkg' could be downloaded (tried: $(echo $versions))"
}

# Unpacks the downloaded source package $1 at version $2 (Debian's patches applied); prints the directory.
unpack_source() {
  local pkg=$1 version=$2
  local upstream=${version#*:}
  local dir=$cache/src/$pkg-$upstream
  if [ -f "$dir/.unpacked" ]; then echo "$dir"; return; fi
  local dsc=$cache/src/download/${pkg}_${upstream}.dsc
  rm -rf "$dir"
  # apt has checked the files against the signed source index; dpkg-source checks them against the
  # .dsc and applies Debian's patches.
  dpkg-source --no-copy -x "$dsc" "$dir" >"$cache/logs/$pkg-unpack.log" 2>&1 \
    || { cat "$cache/logs/$pkg-unpack.log" >&2; die "unpacking source package $pkg $version failed"; }
  touch "$dir/.unpacked"
  echo "$dir"
}

# ---------------------------------------------------------------------------------------------
# Recipes. Each runs in an empty build directory with $src (the unpacked source package) and
# installs into $stage$prefix; the files then move into the prefix. A change to a recipe's text
# rebuilds that library and those built on it.

toolchain=$repo/cmake/web/toolchain.cmake

# Configures, builds and installs a CMake project for wasm with the shared flags.
cmake_build() {
  local dir=$1; shift
  cmake -S "$dir" -B . -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DARBOOK_WEB_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="$thread_flags" -DCMAKE_CXX_FLAGS="$thread_flags -fexceptions" \
    -DCMAKE_C_FLAGS_RELEASE="$opt_flags -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="$opt_flags -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF \
    "$@"
  cmake --build . -j "$jobs"
  DESTDIR=$stage cmake --install .
}

recipe_zlib() {
  # zlib's own configure script builds the static library (its CMake build makes a second, clashing
  # libz.a for the shared library that emscripten cannot make).
  cp -a "$src/." .
  CC=emcc AR=emar RANLIB=emranlib CFLAGS="$c_flags" ./configure --static --prefix="$prefix" --libdir="$prefix/lib"
  make -j "$jobs" libz.a
  make install DESTDIR="$stage"
}

recipe_libpng() {
  cmake_build "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF
}

recipe_freetype() {
  cmake_build "$src" -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON \
    -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

recipe_harfbuzz() {
  cmake_build "$src" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
    -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_GRAPHITE2=OFF
}

recipe_sqlite3() {
  # The amalgamation (one sqlite3.c) is generated with the host's compiler and tclsh, then compiled
  # for wasm with Debian's compile-time options, less those that need threads or dlopen.
  cp -a "$src/." gen
  (cd gen && CC=gcc CFLAGS=-O0 ./configure --disable-tcl --disable-readline >/dev/null && make sqlite3.c sqlite3.h sqlite3ext.h)
  local threadsafe=0
  [ "$variant" = mt ] && threadsafe=1
  local defines=(
    -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
    -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS
    -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
    -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB
    -DSQLITE_ALLOW_ROWID_IN_VIEW -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS
    -DSQLITE_THREADSAFE=$threadsafe -DSQLITE_ENABLE_FTS3_TOKENIZER=1 -DSQLITE_USE_URI=1
    -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_PREUPDATE_HOOK -DSQLITE_ENABLE_SESSION
    -DSQLITE_ENABLE_STMTVTAB -DSQLITE_MAX_VARIABLE_NUMBER=250000
  )
  emcc $c_flags -fno-strict-aliasing "${defines[@]}" -c gen/sqlite3.c -o sqlite3.o
  emar rcs libsqlite3.a sqlite3.o
  local version
  version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' gen/sqlite3.h)
  mkdir -p "$stage$prefix/include" "$stage$prefix/lib/pkgconfig"
  cp gen/sqlite3.h gen/sqlite3ext.h "$stage$prefix/include/"
  cp libsqlite3.a "$stage$prefix/lib/"
  cat >"$stage$prefix/lib/pkgconfig/sqlite3.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
PC
}

recipe_bullet() {
  # Single precision, as Debian's libbullet-dev; no extras, demos, network or Python parts.
  cmake_build "$src" -DUSE_DOUBLE_PRECISION=OFF -DBUILD_EXTRAS=OFF -DBUILD_BULLET3=OFF \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
    -DINSTALL_LIBS=ON -DINSTALL_CMAKE_FILES=ON
}

recipe_sdl2() {
  # SDL's own emscripten configuration (include/SDL_config_emscripten.h, which its SDL_config.h
  # picks for __EMSCRIPTEN__) with SDL's list of sources for that platform, compiled directly, as
  # emscripten builds its SDL2 port. SDL's CMake build would spend minutes on some 150 configure
  # checks, each an emcc link, to find what that header already says.
  local s=$src/src threads=generic
  [ "$variant" = mt ] && threads=pthread
  local dirs=(
    "" atomic audio cpuinfo dynapi events file haptic hidapi joystick libm locale misc power render
    render/* sensor stdlib thread timer video video/yuv2rgb
    audio/emscripten audio/disk audio/dummy filesystem/emscripten joystick/emscripten
    locale/emscripten misc/emscripten power/emscripten timer/unix video/emscripten video/dummy
    sensor/dummy haptic/dummy loadso/dlopen "thread/$threads"
  )
  local d f sources=()
  for d in "${dirs[@]}"; do
    for f in "$s"/$d/*.c; do [ -f "$f" ] && sources+=("${f#"$s"/}"); done
  done
  mkdir -p obj
  printf '%s\n' "${sources[@]}" | xargs -P "$jobs" -I{} sh -c \
    'mkdir -p "obj/$(dirname "$1")" && emcc '"$c_flags"' -I"$2/include" -c "$2/src/$1" -o "obj/$1.o"' _ {} "$src"
  emar rcs libSDL2.a $(printf 'obj/%s.o ' "${sources[@]}")
  local version
  version=$(sed -n 's/^#define SDL_\(MAJOR_VERSION\|MINOR_VERSION\|PATCHLEVEL\) *\([0-9]*\).*/\2/p' "$src/include/SDL_version.h" | paste -sd.)
  local inc=$stage$prefix/include/SDL2 lib=$stage$prefix/lib
  mkdir -p "$inc" "$lib/pkgconfig" "$lib/cmake/SDL2"
  cp "$src"/include/*.h "$inc/"
  cp libSDL2.a "$lib/"
  cat >"$lib/pkgconfig/sdl2.pc" <<PC
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: sdl2
Description: Simple DirectMedia Layer is a cross-platform multimedia library designed to provide low level access to audio, keyboard, mouse, joystick, 3D hardware via OpenGL, and 2D video framebuffer.
Version: $version
Libs: -L\${libdir} -lSDL2
Cflags: -I\${includedir} -I\${includedir}/SDL2
PC
  # The names SDL's own CMake package gives: SDL2::SDL2, SDL2::SDL2-static, SDL2_INCLUDE_DIRS, SDL2_LIBRARIES.
  cat >"$lib/cmake/SDL2/SDL2Config.cmake" <<'CFG'
get_filename_component(_sdl2_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
if(NOT TARGET SDL2::SDL2-static)
  add_library(SDL2::SDL2-static STATIC IMPORTED)
  set_target_properties(SDL2::SDL2-static PROPERTIES
    IMPORTED_LOCATION "${_sdl2_prefix}/lib/libSDL2.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_sdl2_prefix}/include;${_sdl2_prefix}/include/SDL2")
endif()
if(NOT TARGET SDL2::SDL2)
  add_library(SDL2::SDL2 INTERFACE IMPORTED)
  set_target_properties(SDL2::SDL2 PROPERTIES INTERFACE_LINK_LIBRARIES SDL2::SDL2-static)
endif()
set(SDL2_INCLUDE_DIRS "${_sdl2_prefix}/include;${_sdl2_prefix}/include/SDL2")
set(SDL2_LIBRARIES SDL2::SDL2)
set(SDL2_FOUND TRUE)
CFG
  printf 'set(PACKAGE_VERSION "%s")\nif(PACKAGE_FIND_VERSION VERSION_GREATER PACKAGE_VERSION)\n  set(PACKAGE_VERSION_COMPATIBLE FALSE)\nelse()\n  set(PACKAGE_VERSION_COMPATIBLE TRUE)\nendif()\n' \
    "$version" >"$lib/cmake/SDL2/SDL2ConfigVersion.cmake"
}

# OpenCV sources that no program of the browser build links (the wasm link of the app, the scenario
# runner, the unit tests, the backends check and the library check, traced with wasm-ld --trace):
# other feature detectors, stereo, fisheye and hand-eye calibration, background subtraction, object
# trackers, the GPU and interop layers. They are about half of what OpenCV would compile for the
# modules below. Code that comes to need one of them fails to link naming the missing function;
# the file then comes off this list. Files that a newer OpenCV no longer has are skipped.
opencv_unused_sources="
core/src/ocl.cpp core/src/opengl.cpp core/src/directx.cpp core/src/va_intel.cpp core/src/ovx.cpp
core/src/cuda_gpu_mat.cpp core/src/cuda_gpu_mat_nd.cpp core/src/cuda_host_mem.cpp core/src/cuda_info.cpp
core/src/cuda_stream.cpp core/src/gl_core_3_1.cpp core/src/opencl/runtime/opencl_clblas.cpp
core/src/opencl/runtime/opencl_clfft.cpp core/src/opencl/runtime/opencl_core.cpp core/src/conjugate_gradient.cpp
core/src/downhill_simplex.cpp core/src/lpsolver.cpp core/src/command_line_parser.cpp core/src/glob.cpp
core/src/utils/samples.cpp core/src/utils/datafile.cpp
imgproc/src/accum.cpp imgproc/src/accum.dispatch.cpp imgproc/src/blend.cpp imgproc/src/canny.cpp
imgproc/src/clahe.cpp imgproc/src/colormap.cpp imgproc/src/connectedcomponents.cpp
imgproc/src/distransform.cpp imgproc/src/emd.cpp imgproc/src/floodfill.cpp imgproc/src/gabor.cpp
imgproc/src/generalized_hough.cpp imgproc/src/grabcut.cpp imgproc/src/hough.cpp
imgproc/src/intelligent_scissors.cpp imgproc/src/intersection.cpp imgproc/src/linefit.cpp
imgproc/src/lsd.cpp imgproc/src/matchcontours.cpp imgproc/src/min_enclosing_triangle.cpp
imgproc/src/moments.cpp imgproc/src/phasecorr.cpp imgproc/src/segmentation.cpp
imgproc/src/spatialgradient.cpp imgproc/src/subdivision2d.cpp
features2d/src/kaze/AKAZEFeatures.cpp features2d/src/kaze/KAZEFeatures.cpp features2d/src/kaze/fed.cpp
features2d/src/kaze/nldiffusion_functions.cpp features2d/src/affine_feature.cpp features2d/src/agast.cpp
features2d/src/agast_score.cpp features2d/src/akaze.cpp features2d/src/bagofwords.cpp
features2d/src/blobdetector.cpp features2d/src/brisk.cpp features2d/src/draw.cpp features2d/src/dynamic.cpp
features2d/src/evaluation.cpp features2d/src/gftt.cpp features2d/src/kaze.cpp features2d/src/mser.cpp
features2d/src/sift.dispatch.cpp
calib3d/src/calibration_handeye.cpp calib3d/src/chessboard.cpp calib3d/src/dls.cpp calib3d/src/fisheye.cpp
calib3d/src/five-point.cpp calib3d/src/homography_decomp.cpp calib3d/src/posit.cpp
calib3d/src/quadsubpix.cpp calib3d/src/stereobm.cpp calib3d/src/stereosgbm.cpp calib3d/src/triangulate.cpp
calib3d/src/upnp.cpp
video/src/bgfg_KNN.cpp video/src/bgfg_gaussmix2.cpp video/src/camshift.cpp video/src/dis_flow.cpp
video/src/ecc.cpp video/src/kalman.cpp video/src/optflowgf.cpp video/src/optical_flow_io.cpp
video/src/variational_refinement.cpp video/src/tracking/tracker.cpp video/src/tracking/tracker_dasiamrpn.cpp
video/src/tracking/tracker_goturn.cpp video/src/tracking/tracker_mil.cpp
video/src/tracking/detail/tracker_feature.cpp video/src/tracking/detail/tracker_feature_set.cpp
video/src/tracking/detail/tracker_mil_model.cpp video/src/tracking/detail/tracker_mil_state.cpp
video/src/tracking/detail/tracker_model.cpp video/src/tracking/detail/tracker_sampler.cpp
video/src/tracking/detail/tracker_sampler_algorithm.cpp video/src/tracking/detail/tracker_state_estimator.cpp
video/src/tracking/detail/tracking_feature.cpp video/src/tracking/detail/tracking_online_mil.cpp
"

recipe_opencv() {
  # The modules the tracker and the page tools use; PNG through the libpng above; no intrinsics
  # beyond plain wasm (so the module loads in every browser with WebAssembly). The source is a
  # private copy (unpacked for this build, removed after it), so the unused files are deleted.
  local f
  for f in $opencv_unused_sources; do rm -f "$src/modules/$f"; done
  local pthreads=OFF
  [ "$variant" = mt ] && pthreads=ON
  cmake_build "$src" \
    -DBUILD_LIST=core,imgproc,features2d,calib3d,video,flann,imgcodecs \
    -DOPENCV_GENERATE_PKGCONFIG=ON -DOPENCV_SKIP_PYTHON_LOADER=ON \
    -DBUILD_TESTS=OFF -DBUILD_PERF_TESTS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF -DBUILD_opencv_apps=OFF \
    -DBUILD_PACKAGE=OFF -DBUILD_JAVA=OFF -DBUILD_opencv_python2=OFF -DBUILD_opencv_python3=OFF \
    -DBUILD_ZLIB=OFF -DBUILD_PNG=OFF -DWITH_PNG=ON -DWITH_JPEG=OFF -DWITH_TIFF=OFF -DWITH_WEBP=OFF \
    -DWITH_OPENJPEG=OFF -DWITH_JASPER=OFF -DWITH_OPENEXR=OFF -DWITH_IMGCODEC_HDR=OFF \
    -DWITH_IMGCODEC_SUNRASTER=OFF -DWITH_IMGCODEC_PXM=OFF -DWITH_IMGCODEC_PFM=OFF \
    -DWITH_FFMPEG=OFF -DWITH_GSTREAMER=OFF -DWITH_V4L=OFF -DWITH_1394=OFF -DWITH_GTK=OFF -DWITH_QT=OFF \
    -DWITH_VTK=OFF -DWITH_OPENGL=OFF -DWITH_OPENCL=OFF -DWITH_OPENVX=OFF -DWITH_OPENNI=OFF -DWITH_OPENNI2=OFF \
    -DWITH_TBB=OFF -DWITH_OPENMP=OFF -DWITH_PTHREADS_PF=$pthreads -DWITH_IPP=OFF -DWITH_ITT=OFF \
    -DWITH_EIGEN=OFF -DWITH_LAPACK=OFF -DWITH_PROTOBUF=OFF -DWITH_ADE=OFF -DWITH_QUIRC=OFF \
    -DWITH_CAROTENE=OFF -DWITH_VA=OFF -DWITH_VA_INTEL=OFF -DWITH_GDAL=OFF -DWITH_GDCM=OFF \
    -DCV_ENABLE_INTRINSICS=OFF -DCPU_BASELINE= -DCPU_DISPATCH= -DCV_TRACE=OFF \
    -DENABLE_PIC=FALSE -DOPENCV_ENABLE_NONFREE=OFF
}

recipe_glm() {
  cmake_build "$src" -DGLM_TEST_ENABLE=OFF
}

recipe_nlohmann_json() {
  cmake_build "$src" -DJSON_BuildTests=OFF -DJSON_Install=ON -DJSON_MultipleHeaders=ON
}

recipe_cli11() {
  cmake_build "$src" -DCLI11_BUILD_TESTS=OFF -DCLI11_BUILD_EXAMPLES=OFF -DCLI11_BUILD_DOCS=OFF \
    -DCLI11_INSTALL=ON -DCLI11_PRECOMPILED=OFF
}

recipe_stb() {
  # Debian's Makefile makes the library of the stb implementations; only its static half here.
  # stb_dxt.h calls memcpy without including <string.h>: GCC lets that pass, emcc refuses it.
  cp -a "$src/." .
  make -j "$jobs" CC=emcc AR=emar CFLAGS="$c_flags -Wall -pedantic -fwrapv -include string.h" MULTIARCH= \
    PREFIX="$prefix" LIBDIR=lib libstb.a stb.pc
  make install-static install-header DESTDIR="$stage" MULTIARCH= PREFIX="$prefix" LIBDIR=lib
}

recipe_tinygltf() {
  cmake_build "$src" -DTINYGLTF_BUILD_LOADER_EXAMPLE=OFF -DTINYGLTF_BUILD_GL_EXAMPLES=OFF \
    -DTINYGLTF_BUILD_VALIDATOR_EXAMPLE=OFF -DTINYGLTF_BUILD_BUILDER_EXAMPLE=OFF
}

recipe_googletest() {
  local nothreads=ON
  [ "$variant" = mt ] && nothreads=OFF
  cmake_build "$src" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=$nothreads
}

# name | Debian source package | libraries it builds on (in this list, earlier)
# Libraries build side by side where their dependencies allow, started in this order: OpenCV, by far
# the longest, comes right after the two it builds on, and the others build beside it.
libraries="
zlib        zlib
libpng      libpng1.6      zlib
opencv      opencv         zlib libpng
freetype    freetype       zlib libpng
harfbuzz    harfbuzz       freetype
sqlite3     sqlite3
bullet      bullet
sdl2        libsdl2
glm         glm
nlohmann_json nlohmann-json3
cli11       cli11
stb         libstb
tinygltf    tinygltf       nlohmann_json stb
googletest  googletest
"

# ---------------------------------------------------------------------------------------------
# Stamps and the build of what is out of date.

declare -A lib_pkg lib_deps lib_version lib_stamp lib_src
lib_order=()
while read -r name pkg deps; do
  [ -n "$name" ] || continue
  lib_order+=("$name"); lib_pkg[$name]=$pkg; lib_deps[$name]=$deps
done <<<"$libraries"

hash_of() { sha256sum | cut -c1-16; }

# Everything a library's build depends on, as text: a change to any line rebuilds it.
stamp_text() {
  local name=$1 dep
  echo "source ${lib_pkg[$name]} ${lib_version[$name]}"
  echo "recipe $({ declare -f "recipe_$name" cmake_build; cat "$toolchain"; if [ "$name" = opencv ]; then echo "$opencv_unused_sources"; fi; } | hash_of)"
  echo "flags c[$c_flags] c++[$cxx_flags] variant $variant"
  echo "compiler $emcc_version"
  for dep in ${lib_deps[$name]}; do echo "on $dep $(printf '%s' "${lib_stamp[$dep]}" | hash_of)"; done
}

# Removes a library's files (as its manifest lists them) from the prefix.
uninstall_library() {
  local name=$1 manifest=$prefix/.stamps/$name.files f
  rm -f "$prefix/.stamps/$name"
  [ -f "$manifest" ] || return 0
  while IFS= read -r f; do rm -f "$prefix/$f"; done <"$manifest"
  rm -f "$manifest"
}

build_library() {
  local name=$1
  local build=$cache/build/$variant/$name stage=$cache/stage/$variant/$name logfile=$cache/logs/$name-$variant.log
  uninstall_library "$name"
  rm -rf "$build" "$stage" && mkdir -p "$build" "$stage"
  log "building $name (${lib_pkg[$name]} ${lib_version[$name]}) with $jobs job(s); log: $logfile"
  local rc cost TIMEFORMAT='%R %U %S'
  set +e
  # The time keyword reports the recipe's wall-clock and CPU seconds (its child processes included).
  cost=$( { time { (
    set -euo pipefail
    cd "$build"
    src=${lib_src[$name]}
    "recipe_$name"
  ) >"$logfile" 2>&1; }; } 2>&1 )
  rc=$?
  set -e
  if [ "$rc" -ne 0 ]; then
    tail -n 40 "$logfile" >&2
    die "building $name failed (exit $rc); the whole log is $logfile"
  fi
  [ -d "$stage$prefix" ] || die "building $name installed nothing"
  (cd "$stage$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$prefix/.stamps/$name.files"
  # Libraries built side by side install one at a time (two copies could both create a folder).
  flock "$prefix/.stamps/.install-lock" cp -a "$stage$prefix/." "$prefix/"
  printf '%s\n' "${lib_stamp[$name]}" >"$prefix/.stamps/$name"
  local real user sys
  read -r real user sys <<<"$cost"
  local cpu
  cpu=$(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%.0f", u + s }')
  echo "$name ${real%.*} s, $cpu CPU-s, $jobs job(s), load $(cut -d' ' -f1 /proc/loadavg 2>/dev/null || echo ?)" \
    >>"$cache/logs/times-$variant.txt"
  log "built $name in ${real%.*} s ($cpu CPU-s)"
  # The unpacked source goes too (the downloaded package stays): it is most of the cache's size.
  rm -rf "$build" "$stage" "${lib_src[$name]}"
}

# The builds themselves run without network where the system lets a process have a network
# namespace of its own; that both proves and ensures that nothing is downloaded while building.
run_offline() {
  if [ "$(id -u)" -eq 0 ]; then
    if unshare --net true 2>/dev/null; then log "building without network"; unshare --net "$@"; return; fi
  else
    if unshare --net --map-current-user true 2>/dev/null; then
      log "building without network"; unshare --net --map-current-user "$@"; return
    fi
  fi
  log "warning: no network namespace available here; building with the network reachable"
  "$@"
}

# Builds the programs of cmake/web/check against the prefix and runs each under node; each must print
# its "ok" line and exit 0. Node's own fetch is switched off: this emscripten's loader would take
# it for a browser's and fail to fetch the .wasm file from a path.
check_libraries() {
  local fonts=/usr/share/fonts/truetype/noto
  local latin=$fonts/NotoSans-Regular.ttf arabic=$fonts/NotoSansArabic-Regular.ttf
  [ -f "$latin" ] && [ -f "$arabic" ] || die "the check needs $latin and $arabic (fonts-noto-core, from install-deps.sh)"
  local dir=$cache/build/$variant/check logfile=$cache/logs/check-$variant.log
  rm -rf "$dir" && mkdir -p "$dir"
  log "building the library checks; log: $logfile"
  if ! (cmake -S "$repo/cmake/web/check" -B "$dir" -G Ninja -Wno-dev -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
          -DARBOOK_WEB_PREFIX="$prefix" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS="$cxx_flags" \
          -DCMAKE_C_FLAGS="$c_flags" -DCMAKE_EXE_LINKER_FLAGS="$opt_flags $thread_flags" \
          -DARBOOK_CHECK_LATIN_FONT="$latin" -DARBOOK_CHECK_ARABIC_FONT="$arabic" &&
        cmake --build "$dir" -j "$jobs") >"$logfile" 2>&1; then
    tail -n 40 "$logfile" >&2
    die "the library checks did not build; the whole log is $logfile"
  fi
  local failed=() name out
  run_check() {
    local name=$1; shift
    if out=$(cd "$dir" && node --no-experimental-fetch "./$name.js" "$@" 2>&1) && grep -q '^ok ' <<<"$out"; then
      log "  $(grep '^ok ' <<<"$out")"
    else
      log "  FAILED $name: $out"
      failed+=("$name")
    fi
  }
  for name in zlib_check png_check sqlite_check opencv_check bullet_check sdl2_check headers_check; do
    run_check "$name"
  done
  run_check text_check /fonts/latin.ttf /fonts/arabic.ttf
  # GoogleTest: the passing test passes, and a failing one makes the exit code non-zero.
  if out=$(cd "$dir" && node --no-experimental-fetch ./gtest_check.js --gtest_filter=WebDeps.MockIsCalled 2>&1) &&
     grep -q '^\[  PASSED  \] 1 test' <<<"$out"; then
    if (cd "$dir" && node --no-experimental-fetch ./gtest_check.js --gtest_filter=WebDeps.FailureIsReported \
          --gtest_also_run_disabled_tests >/dev/null 2>&1); then
      log "  FAILED gtest_check: a failing test exited 0"
      failed+=(gtest_check)
    else
      log "  ok googletest: a passing test passes, a failing one fails"
    fi
  else
    log "  FAILED gtest_check: $out"
    failed+=(gtest_check)
  fi
  [ ${#failed[@]} -eq 0 ] || die "library checks failed: ${failed[*]}"
  log "all library checks passed"
}

# Builds the out-of-date libraries, up to $at_once side by side: a library starts once every library
# it builds on is built, the first ready one in the list order first. Each build is a process of its
# own with its own log; when one fails, those already running are let finish (nothing is left
# running), then the script stops with the failure.
build_out_of_date() {
  local name dep built=0
  while read -r name version; do lib_version[$name]=$version; done <"$1"
  local -A state=()
  for name in "${lib_order[@]}"; do
    [ -n "${lib_version[$name]:-}" ] || die "no version chosen for $name"
    lib_stamp[$name]=$(stamp_text "$name")
    if [ -f "$prefix/.stamps/$name" ] && [ "$(cat "$prefix/.stamps/$name")" = "${lib_stamp[$name]}" ]; then
      state[$name]=done
    else
      state[$name]=waiting
    fi
  done
  local -A running=()
  local failed=() ready pid rc
  while :; do
    if [ ${#failed[@]} -eq 0 ]; then
      for name in "${lib_order[@]}"; do
        [ ${#running[@]} -lt "$at_once" ] || break
        [ "${state[$name]}" = waiting ] || continue
        ready=1
        for dep in ${lib_deps[$name]}; do [ "${state[$dep]}" = done ] || ready=0; done
        [ "$ready" = 1 ] || continue
        (
          lib_src[$name]=$(unpack_source "${lib_pkg[$name]}" "${lib_version[$name]}")
          build_library "$name"
        ) &
        running[$!]=$name
        state[$name]=running
        built=$((built + 1))
      done
    fi
    [ ${#running[@]} -gt 0 ] || break
    rc=0
    wait -n -p pid "${!running[@]}" || rc=$?
    name=${running[$pid]}
    unset "running[$pid]"
    if [ "$rc" -eq 0 ]; then state[$name]=done; else state[$name]=failed; failed+=("$name"); fi
  done
  [ ${#failed[@]} -eq 0 ] || die "building ${failed[*]} failed (the error is above)"
  for name in "${lib_order[@]}"; do
    [ "${state[$name]}" = done ] || die "$name was not built: a library it builds on is not in the list before it"
  done
  if [ "$built" -eq 0 ]; then log "all ${#lib_order[@]} libraries are up to date in $prefix"; fi
}

mkdir -p "$cache/logs"
# One run at a time per cache: two runs (two clones building at once) would write the same source
# lists, version file, build folders and prefix. The offline half runs under its parent's lock.
if [ -z "${ARBOOK_WEB_DEPS_VERSIONS:-}" ]; then
  exec 9>"$cache/.lock"
  if ! flock -n 9; then
    log "another run is using $cache; waiting for it"
    flock 9
  fi
fi
if [ -n "${ARBOOK_WEB_DEPS_VERSIONS:-}" ]; then
  # The offline half: build what is out of date, then check if asked.
  build_out_of_date "$ARBOOK_WEB_DEPS_VERSIONS"
  [ "$mode" = check ] && check_libraries
  exit 0
fi

# The online half: source lists and downloads.
refresh_apt_lists
versions_file=$cache/logs/versions-$variant.txt
: >"$versions_file.new"
for name in "${lib_order[@]}"; do
  version=$(fetch_source "${lib_pkg[$name]}")
  echo "$name $version" >>"$versions_file.new"
done
mv "$versions_file.new" "$versions_file"
args=()
[ "$mode" = check ] && args+=(--check)
export ARBOOK_WEB_DEPS_VERSIONS=$versions_file
run_offline bash "${BASH_SOURCE[0]}" "${args[@]}"
echo "$prefix" >&3
