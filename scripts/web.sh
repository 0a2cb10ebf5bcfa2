#!/usr/bin/env bash
# Builds the game for the browser and serves it: sets up Debian's emscripten, builds SDL2, Bullet,
# Recast/Detour, FreeType, SDL2_ttf and SDL2_mixer from Debian's source packages as static
# WebAssembly libraries (kept in build/web-deps, rebuilt only when their sources or flags change),
# builds the game into build/web/ and serves that folder on 127.0.0.1.
#
#   scripts/web.sh                 # set up, build, serve on http://127.0.0.1:8027/
#   scripts/web.sh --build-only    # set up and build, no server (the browser tests use this)
#   scripts/web.sh --port 9000     # serve on another port
#   scripts/web.sh --serve-only    # serve what build/web/ holds
#   scripts/web.sh --build-only --node   # also the game for node (build/web-build/app/tilefall_node.js),
#                                        # whose headless battles time WebAssembly against the native build
# TILEFALL_WEB_JOBS sets the build's parallel jobs (3); TILEFALL_WEB_LINK_FLAGS adds link flags (for
# example --profiling-funcs, for function names in a browser's stack traces).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

build_only=0
serve_only=0
node_build=0
port=8027
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) build_only=1 ;;
    --serve-only) serve_only=1 ;;
    --node) node_build=1 ;;
    --port) shift; port="${1:?--port takes a number}" ;;
    -h|--help) sed -n '2,14p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "web: unknown argument '$1' (try --help)" >&2; exit 2 ;;
  esac
  shift
done
case "$port" in ''|*[!0-9]*) echo "web: --port takes a number, not '$port'" >&2; exit 2 ;; esac

serve() {
  if [ ! -f build/web/index.html ]; then
    echo "web: build/web/index.html is missing; run scripts/web.sh --build-only first" >&2
    exit 1
  fi
  echo "web: serving build/web/ on http://127.0.0.1:$port/ (open it in a browser; Ctrl-C stops)"
  exec python3 scripts/web_server.py --dir build/web --port "$port"
}
if [ "$serve_only" -eq 1 ]; then serve; fi

start=$SECONDS
mkdir -p build
deps=$root/build/web-deps
log=$root/build/web.log
: >"$log"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# What the set-up needs beyond the desktop's packages: the compiler, its optimiser's parser, the
# source-package tools, the browser the tests drive and npm for their driver.
scripts/setup.sh
web_packages=(emscripten node-acorn dpkg-dev chromium python3 python3-fonttools ninja-build cmake)
missing=()
# A node and npm that are already on the path (from Debian or not) are used as they are.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
for p in "${web_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web: installing ${missing[*]}; apt-get's output goes to $log"
  if ! { "${sudo_cmd[@]}" apt-get update -q &&
         DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"; } >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "web: installing the packages failed" >&2
    exit 1
  fi
fi

# Debian's emscripten ships a frozen cache; it works on a writable copy of it, made of links to the
# package's files (a few megabytes instead of some 750), where it may add what it builds.
export EM_CACHE=$deps/emcache EM_FROZEN_CACHE=0
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# sed reads the whole version text, so that em++ never writes into a closed pipe.
emversion=$(em++ --version | sed -n 1p)
if [ ! -f "$EM_CACHE/.copied" ] || [ "$(cat "$EM_CACHE/.copied")" != "$emversion" ]; then
  rm -rf "$EM_CACHE"
  mkdir -p "$deps"
  cp -rs /usr/share/emscripten/cache "$EM_CACHE"
  echo "$emversion" >"$EM_CACHE/.copied"
fi

# The source packages, fetched through a private apt configuration with its own deb-src entry and
# lists, so the machine's own sources stay as they are.
sources=(libsdl2 bullet recastnavigation freetype libsdl2-ttf libsdl2-mixer)
apt_dir=$deps/apt
src_dir=$deps/src
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$src_dir"
suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
echo "deb-src http://deb.debian.org/debian $suite main" >"$apt_dir/sources.list"
echo "deb-src http://deb.debian.org/debian-security $suite-security main" >>"$apt_dir/sources.list"
apt_opts=(-o Dir::Etc::SourceList="$apt_dir/sources.list" -o Dir::Etc::SourceParts=/nonexistent
          -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" -o Debug::NoLocking=1)
need_fetch=0
for s in "${sources[@]}"; do
  if ! compgen -G "$src_dir/$s-[0-9]*/" >/dev/null; then need_fetch=1; fi
done
if [ "$need_fetch" -eq 1 ]; then
  echo "web: fetching Debian's source packages (${sources[*]})"
  if ! apt-get "${apt_opts[@]}" update -q >>"$log" 2>&1; then
    tail -n 20 "$log" >&2; echo "web: apt-get update of the source lists failed" >&2; exit 1
  fi
  for s in "${sources[@]}"; do
    if compgen -G "$src_dir/$s-[0-9]*/" >/dev/null; then continue; fi
    if ! (cd "$src_dir" && apt-get "${apt_opts[@]}" source -q "$s") >>"$log" 2>&1; then
      tail -n 20 "$log" >&2; echo "web: apt-get source $s failed" >&2; exit 1
    fi
  done
fi
src_of() { compgen -G "$src_dir/$1-[0-9]*/" | head -n 1 | sed 's:/$::'; }

# The libraries' flags. The prefix is keyed by them and by the compiler, so a change of either
# builds into a fresh prefix; within one, ninja rebuilds only what changed.
lib_flags="-O2"
key=$(printf '%s\n' "$emversion" "$lib_flags" "$(for s in "${sources[@]}"; do basename "$(src_of "$s")"; done)" \
      "$(sed -n '/^# lib-options-begin/,/^# lib-options-end/p' "$0")" | sha256sum | cut -c1-12)
prefix=$deps/prefix-$key
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig PKG_CONFIG_PATH=

build_lib() {  # name, source folder, cmake options...
  local name=$1 src=$2; shift 2
  local bdir=$deps/build-$key/$name
  local t0=$SECONDS
  if [ -f "$bdir/.installed" ] && [ -z "$(find "$src" -newer "$bdir/.installed" -type f -print -quit)" ]; then
    return 0
  fi
  echo "web: building $name for the browser"
  if ! { emcmake cmake -S "$src" -B "$bdir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
           -DCMAKE_C_FLAGS="$lib_flags" -DCMAKE_CXX_FLAGS="$lib_flags" \
           -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
           -DBUILD_SHARED_LIBS=OFF "$@" &&
         cmake --build "$bdir" -j "${TILEFALL_WEB_JOBS:-3}" && cmake --install "$bdir"; } >>"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "web: building $name failed; the whole log is $log" >&2
    exit 1
  fi
  touch "$bdir/.installed"
  echo "web: built $name in $((SECONDS - t0)) s"
}

# lib-options-begin
build_lib sdl2 "$(src_of libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF
build_lib bullet "$(src_of bullet)" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
  -DBUILD_PYBULLET=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF \
  -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF
build_lib recast "$(src_of recastnavigation)" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
  -DRECASTNAVIGATION_EXAMPLES=OFF
build_lib freetype "$(src_of freetype)" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build_lib sdl2_ttf "$(src_of libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
build_lib sdl2_mixer "$(src_of libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
# lib-options-end
# SDL2_ttf's and SDL2_mixer's CMake builds install no pkg-config file; the engine finds them by one.
write_pc() {  # module, library, description, requires
  [ -f "$prefix/lib/pkgconfig/$1.pc" ] && return 0
  printf '%s\n' "prefix=$prefix" 'libdir=${prefix}/lib' 'includedir=${prefix}/include' '' \
    "Name: $1" "Description: $3" "Version: 0" "Requires: $4" 'Libs: -L${libdir} -l'"$2" \
    'Cflags: -I${includedir}/SDL2' >"$prefix/lib/pkgconfig/$1.pc"
}
write_pc SDL2_ttf SDL2_ttf "SDL2_ttf for the browser" "sdl2 freetype2"
write_pc SDL2_mixer SDL2_mixer "SDL2_mixer for the browser (WAV only)" "sdl2"
echo "web: libraries ready in build/web-deps/prefix-$key ($((SECONDS - start)) s so far)"

# Debian's header-only libraries, each linked into a folder of its own, so that the browser build
# sees them and nothing else of the host's /usr/include.
headers=$deps/headers
mkdir -p "$headers"
for h in fmt nlohmann stb tweeny utf8 utf8.h utf8cpp; do
  if [ -e "/usr/include/$h" ] && [ ! -e "$headers/$h" ]; then ln -s "/usr/include/$h" "$headers/$h"; fi
done

# The fonts the page downloads: every glyph of Debian's fonts, without their TrueType hinting
# programs, which the game never runs (it asks FreeType for light hinting, which works the outlines
# out itself). That takes the download from 8.5 MB to 6.2 MB (gzip); the outlines, and so the letters, are
# the same. Debian's own python3 has fontTools (a python3 earlier on the path may not).
fonts=$deps/fonts
mkdir -p "$fonts"
for f in nanum/NanumGothic.ttf nanum/NanumGothicBold.ttf ancient-scripts/Symbola_hint.ttf dejavu/DejaVuSans.ttf; do
  src=/usr/share/fonts/truetype/$f
  out=$fonts/$(basename "$f")
  if [ ! -f "$out" ] || [ "$src" -nt "$out" ]; then
    if ! /usr/bin/python3 -m fontTools.subset "$src" --unicodes='*' --layout-features='*' --notdef-outline \
           --no-hinting --legacy-kern --output-file="$out.part" >>"$log" 2>&1; then
      tail -n 20 "$log" >&2
      echo "web: making the page's copy of $src failed" >&2
      exit 1
    fi
    mv "$out.part" "$out"
  fi
done

# The game itself: the same sources and rooms as the desktop's, for WebGL 2 and no threads.
t0=$SECONDS
echo "web: building the game for the browser"
if ! { emcmake cmake -S . -B build/web-build -G Ninja -DCMAKE_BUILD_TYPE=Release \
         -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DTILEFALL_CCACHE=OFF \
         -DTILEFALL_WEB_HEADERS="$headers" -DTILEFALL_WEB_OUT="$root/build/web" -DTILEFALL_WEB_FONTS="$fonts" \
         -DCMAKE_EXE_LINKER_FLAGS="${TILEFALL_WEB_LINK_FLAGS:-}" &&
       cmake --build build/web-build -j "${TILEFALL_WEB_JOBS:-3}" --target tilefall &&
       if [ "$node_build" -eq 1 ]; then cmake --build build/web-build -j "${TILEFALL_WEB_JOBS:-3}" --target tilefall_node; fi
     } >>"$log" 2>&1; then
  grep -E "error|Error" "$log" | head -n 40 >&2
  echo "web: building the game failed; the whole log is $log" >&2
  exit 1
fi
echo "web: built the game in $((SECONDS - t0)) s"

# The page and its files; sizes as a player downloads them (the server compresses nothing, a host
# usually does: the gzip figure is what such a host sends).
mkdir -p build/web
cp web/index.html build/web/index.html
# The installable game: its manifest and icons, the page's worker script, and the service worker,
# named after this build's files so that a new build's worker replaces the old one and its cache.
mkdir -p build/web/icons
cp web/manifest.webmanifest web/offline.js build/web/
cp web/icons/*.png build/web/icons/
build_id=$(cat build/web/index.html build/web/offline.js build/web/manifest.webmanifest build/web/icons/*.png \
             build/web/tilefall.js build/web/tilefall.wasm build/web/tilefall.data | sha256sum | cut -c1-16)
sed "s/@TILEFALL_BUILD@/$build_id/" web/sw.js >build/web/sw.js
echo "web: the service worker keeps build $build_id"
total=0 gz=0
for f in build/web/index.html build/web/tilefall.js build/web/tilefall.wasm build/web/tilefall.data \
         build/web/offline.js build/web/sw.js build/web/manifest.webmanifest build/web/icons/*.png; do
  b=$(stat -c %s "$f"); g=$(gzip -9 -c "$f" | wc -c)
  total=$((total + b)); gz=$((gz + g))
  printf 'web: %-28s %9d bytes (%d gzip-compressed)\n' "${f#build/web/}" "$b" "$g"
done
printf 'web: the page downloads %d bytes, %d gzip-compressed\n' "$total" "$gz"
echo "web: ready in build/web/ ($((SECONDS - start)) s)"

if [ "$build_only" -eq 0 ]; then serve; fi
