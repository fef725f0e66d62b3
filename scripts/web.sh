#!/usr/bin/env bash
# The game in a web browser: WebAssembly and WebGL 2 from the same sources.
#
#   bash scripts/web.sh              build, then serve build/web on http://127.0.0.1:8080
#   bash scripts/web.sh build        only build (build/web/index.html is the page)
#   bash scripts/web.sh serve [PORT] only serve build/web (port 8080 by default)
#   bash scripts/web.sh test         build, then run the browser build's tests (tests/web)
#
# Emscripten, Chromium and their tools come from Debian's packages. Emscripten's own SDL2 port is
# a download, so SDL2, Bullet and SQLite are built from Debian's sources (`apt-get source`) once,
# into a cache outside the clone (${XDG_CACHE_HOME:-~/.cache}/rad-prospector/web) that every
# clone on the machine reuses. Besides the page, the build makes build/web-build/prospector_node.js:
# the same game as a command for node, which the tests run beside the native one.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

cache=${XDG_CACHE_HOME:-$HOME/.cache}/rad-prospector/web
jobs=$(nproc 2>/dev/null || echo 2)
((jobs > 4)) && jobs=4
# Emscripten's optimiser loads acorn from Debian's node modules, which a node from elsewhere
# does not search.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs

say() { echo "web.sh: $*" >&2; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    say "needs root for: $*"
    exit 1
  fi
}

apt_updated=false
apt_update_once() {
  if ! $apt_updated; then
    as_root apt-get update -q
    apt_updated=true
  fi
}

# Installs the Debian packages of the browser build that are missing.
install_packages() {
  local wanted=(emscripten chromium dpkg-dev tcl cmake ninja-build python3
                nlohmann-json3-dev libcli11-dev libspdlog-dev libfmt-dev libglm-dev libstb-dev
                fonts-dejavu-core)
  # A node installed some other way is fine: emscripten only needs one on the path.
  command -v node >/dev/null || wanted+=(nodejs)
  command -v npm >/dev/null || wanted+=(npm)
  local missing=() package
  for package in "${wanted[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  if ((${#missing[@]})); then
    say "installing ${missing[*]}"
    apt_update_once
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends \
      "${missing[@]}"
  fi
}

# `apt-get source` needs deb-src lines; adds them beside the deb lines the machine has.
enable_sources() {
  if grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return
  fi
  say "adding deb-src entries for the library sources"
  local file
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    sed 's/^Types: deb$/Types: deb-src/' "$file" |
      as_root tee "/etc/apt/sources.list.d/rad-prospector-src-$(basename "$file")" >/dev/null
  done
  if [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list |
      as_root tee /etc/apt/sources.list.d/rad-prospector-src.list >/dev/null
  fi
  apt_updated=false
  apt_update_once
}

# Unpacks Debian's source package $1 under $cache/src once; prints its folder.
fetch_source() {
  local package=$1 folder
  folder=$(find "$cache/src/$package" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n 1)
  if [ -z "$folder" ]; then
    enable_sources >&2
    mkdir -p "$cache/src/$package"
    (cd "$cache/src/$package" && apt-get source -q "$package" >&2)
    folder=$(find "$cache/src/$package" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  fi
  echo "$folder"
}

emscripten_version() {
  emcc --version | head -n 1 | grep -oE '[0-9]+\.[0-9]+\.[0-9]+' | head -n 1
}

# Builds and installs a CMake project from Debian's source package `$1` into the prefix, once
# (the marker `.$2` says it is there); the rest are its configure options. A failing step shows
# the end of its log.
build_cmake_library() {
  local package=$1 name=$2 source log="$cache/build/$2.log"
  shift 2
  [ -f "$prefix/.$name" ] && return
  source=$(fetch_source "$package")
  say "building $name"
  {
    emcmake cmake -S "$source" -B "$cache/build/$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$prefix" "$@" &&
      cmake --build "$cache/build/$name" -j "$jobs" &&
      cmake --install "$cache/build/$name"
  } >"$log" 2>&1 || { tail -n 30 "$log"; exit 1; }
  touch "$prefix/.$name"
}

build_sdl2() {
  # Its configure takes a few minutes, once.
  build_cmake_library libsdl2 sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF
}

build_bullet() {
  build_cmake_library bullet bullet -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON \
    -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF \
    -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF \
    -DBUILD_CLSOCKET=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBULLET2_MULTITHREADING=OFF
}

# SQLite's source tree makes its one-file amalgamation, which is compiled into a static library.
# One connection in one process: the write-ahead log keeps its index in the heap (exclusive
# locking), so no shared-memory file is needed.
build_sqlite() {
  [ -f "$prefix/.sqlite" ] && return
  local source work="$cache/build/sqlite"
  source=$(fetch_source sqlite3)
  say "building SQLite"
  mkdir -p "$work" "$prefix/include" "$prefix/lib"
  if [ ! -f "$work/sqlite3.c" ]; then
    (cd "$work" && "$source/configure" >"$work/configure.log" 2>&1 &&
      make sqlite3.c >"$work/make.log" 2>&1) || { tail -n 30 "$work"/*.log; exit 1; }
  fi
  emcc -O2 -c "$work/sqlite3.c" -o "$work/sqlite3.o" -DSQLITE_THREADSAFE=0 \
    -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_DQS=0
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
  cp "$work/sqlite3.h" "$work/sqlite3ext.h" "$prefix/include/"
  touch "$prefix/.sqlite"
}

# Debian's header-only libraries, seen by em++ through links: the whole /usr/include would put
# glibc's headers in front of emscripten's own C library.
link_headers() {
  mkdir -p "$prefix/include"
  local folder
  for folder in nlohmann CLI spdlog fmt glm stb; do
    ln -sfn "/usr/include/$folder" "$prefix/include/$folder"
  done
}

build_game() {
  emcmake cmake --preset web -DPROSPECTOR_WEB_DEPS="$prefix" >/dev/null
  cmake --build --preset web -j "$jobs"
  say "built build/web/ ($(du -sh build/web | cut -f1))"
}

build() {
  install_packages
  prefix="$cache/emscripten-$(emscripten_version)"
  mkdir -p "$prefix" "$cache/build"
  link_headers
  build_sqlite
  build_bullet
  build_sdl2
  build_game
}

# The page in headless Chromium, and the node build beside the native game ($PROSPECTOR_NATIVE,
# by default the tests' build/dev/prospector). puppeteer-core comes from npm into the cache,
# without a browser of its own: it drives Debian's Chromium.
run_tests() {
  build
  local native=${PROSPECTOR_NATIVE:-$root/build/dev/prospector} modules="$cache/npm"
  if [ ! -x "$native" ]; then
    say "no native game at $native to compare with: build it (cmake --preset dev && cmake --build --preset dev)"
    exit 1
  fi
  if ! cmp -s tests/web/package-lock.json "$modules/package-lock.json" ||
     [ ! -d "$modules/node_modules/puppeteer-core" ]; then
    mkdir -p "$modules"
    cp tests/web/package.json tests/web/package-lock.json "$modules/"
    (cd "$modules" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  fi
  PROSPECTOR_NATIVE="$native" NODE_PATH="$modules/node_modules:$NODE_PATH" node --test tests/web/
}

serve() {
  local port=${1:-8080}
  [ -f build/web/index.html ] || { say "nothing built yet: run bash scripts/web.sh build"; exit 1; }
  say "serving build/web on http://127.0.0.1:$port/"
  exec python3 "$root/scripts/web_server.py" "$root/build/web" "$port"
}

case "${1:-}" in
  "") build && serve 8080 ;;
  build) build ;;
  serve) serve "${2:-8080}" ;;
  test) run_tests ;;
  *) say "usage: bash scripts/web.sh [build | serve [PORT] | test]"; exit 2 ;;
esac
