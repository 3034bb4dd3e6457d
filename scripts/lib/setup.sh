# Shared set-up steps for the project's scripts (sourced, not run).

TARVELIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export TARVELIN_ROOT

# What building and testing need on Debian 12.
TARVELIN_BUILD_PACKAGES=(
    g++ cmake make pkg-config libgtest-dev libbenchmark-dev
    libopencv-imgproc-dev libopencv-imgcodecs-dev
    libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
)

# Installs the Debian packages that are missing; quick when everything is there already.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Instalando paquetes: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Configures and builds one build tree: build_tree DIR [cmake options...]
build_tree() {
    local dir=$1
    shift
    cmake -S "$TARVELIN_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}
