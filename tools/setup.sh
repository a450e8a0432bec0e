# Shared set-up of ./play and ./test: install the Debian packages that are missing, then
# configure and build one preset. Sourced, not run.

# Everything the build, the assets and the tests need, all from Debian's archive.
BRISQUEL_PACKAGES=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev libpng-dev
    libfontconfig-dev fonts-liberation2 fonts-dejavu-core fonts-noto-color-emoji
    libmp3lame-dev
    openjdk-17-jdk-headless
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev
)

brisquel_install_packages() {
    local missing=()
    local package
    for package in "${BRISQUEL_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "setup: installing ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    export DEBIAN_FRONTEND=noninteractive
    "${sudo[@]}" apt-get update -q </dev/null
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
}

brisquel_java_home() {
    local jdk=/usr/lib/jvm/java-17-openjdk-amd64
    [ -d "$jdk" ] || jdk=$(dirname "$(dirname "$(readlink -f "$(command -v javac)")")")
    export JAVA_HOME="$jdk"
}

# brisquel_build PRESET: configure (once) and build; the build also generates the assets.
brisquel_build() {
    local preset=$1
    brisquel_java_home
    if [ ! -f "build/$preset/build.ninja" ]; then
        cmake --preset "$preset" >/dev/null
    fi
    cmake --build --preset "$preset"
}
