# Shared set-up steps for the project's scripts (sourced, not run).

TARVELIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export TARVELIN_ROOT

# What building and testing need on Debian 12.
TARVELIN_BUILD_PACKAGES=(
    g++ cmake make ninja-build pkg-config libgtest-dev libbenchmark-dev
    libopencv-imgproc-dev libopencv-imgcodecs-dev
    libavformat-dev libavcodec-dev libswscale-dev libavutil-dev ffmpeg
    # the app: Qt 6 with Quick, multimedia, speech and SVG (the symbols); GStreamer to decode video and drive
    # cameras
    qt6-base-dev qt6-declarative-dev qt6-multimedia-dev qt6-speech-dev qt6-svg-dev
    qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript qml6-module-qtquick
    qml6-module-qtquick-controls qml6-module-qtquick-templates qml6-module-qtquick-layouts
    qml6-module-qtquick-window qml6-module-qttest qml6-module-qtmultimedia qml6-module-qttexttospeech
    qt6-speech-speechd-plugin speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
    gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-libav
)

# What running the app's tests needs besides the build: an audio server with a sink to play into and
# record from.
TARVELIN_TEST_PACKAGES=(pulseaudio pulseaudio-utils)

# The checks beside the tests: formatting (clang-format), the core built with Clang, and the core cross-built
# for the phones' architecture (aarch64) and tested under qemu-user.
TARVELIN_CHECK_PACKAGES=(clang clang-format)
TARVELIN_AARCH64_PACKAGES=(g++-aarch64-linux-gnu qemu-user libgtest-dev cmake make)

# Fuzzing (scripts/fuzz): Clang with libFuzzer and the sanitizers' runtimes; ffmpeg makes the picture seeds.
TARVELIN_FUZZ_PACKAGES=(clang libclang-rt-14-dev ffmpeg)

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
    # sudo only where it is needed (not root) and present; without it a non-root user cannot install.
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        if ! command -v sudo >/dev/null; then
            echo "Faltan paquetes y no hay sudo para instalarlos; instálalos como root: ${missing[*]}" >&2
            return 1
        fi
        sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The optimisation of the trees the scripts build: optimised as a release is, with line tables only (-g1:
# enough for the sanitizers' and a debugger's stack traces, and a fifth to a third less compile time than
# full debug information).
TARVELIN_TREE_FLAGS="-O2 -g1 -DNDEBUG"
# The sanitizer trees at -O1, as the sanitizers' documentation advises: a third less compile time again, and
# the same results, since nothing in the code is left to the optimiser's choice of arithmetic (no fused or
# fast-math operations at any level).
TARVELIN_SANITIZER_TREE_FLAGS="-O1 -g1 -DNDEBUG"

# A new tree is generated for Ninja, which keeps both cores busy across targets where make's recursion
# waits at each target's end; a tree configured before keeps its generator (CMake refuses to switch).
generator_for() {
    if [ ! -f "$1/CMakeCache.txt" ]; then
        echo "-GNinja"
    fi
}

# Configures and builds one build tree: build_tree DIR [cmake options...]
build_tree() {
    local dir=$1
    shift
    # shellcheck disable=SC2046 # the generator option is one word, or none
    cmake -S "$TARVELIN_ROOT" -B "$dir" $(generator_for "$dir") -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$TARVELIN_TREE_FLAGS" "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)"
}

# Configures a build tree and builds some of its targets: build_target DIR "TARGET..." [cmake options...]
build_target() {
    local dir=$1
    local -a targets
    read -r -a targets <<<"$2"
    shift 2
    # shellcheck disable=SC2046 # the generator option is one word, or none
    cmake -S "$TARVELIN_ROOT" -B "$dir" $(generator_for "$dir") -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$TARVELIN_TREE_FLAGS" "$@" >/dev/null
    cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
}

# Starts a private PulseAudio server with one null sink ("null"), so speech and tones have somewhere to go
# on a machine without a sound card; its monitor source ("null.monitor") records what was played.
# Sets XDG_RUNTIME_DIR and PULSE_SERVER for the caller; stop_audio_server ends it.
start_audio_server() {
    TARVELIN_AUDIO_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR=$TARVELIN_AUDIO_DIR
    pulseaudio --daemonize=yes --exit-idle-time=-1 -n --use-pid-file=yes \
        --load="module-null-sink sink_name=null" --load=module-native-protocol-unix >/dev/null 2>&1 || true
    local tries
    for tries in $(seq 50); do
        if pactl info >/dev/null 2>&1; then
            pactl set-default-sink null >/dev/null 2>&1 || true
            return 0
        fi
        sleep 0.1
    done
    echo "Aviso: no se pudo iniciar el servidor de audio; las pruebas de sonido se omitirán." >&2
}

stop_audio_server() {
    if [ -n "${TARVELIN_AUDIO_DIR:-}" ]; then
        pulseaudio --kill >/dev/null 2>&1 || true
        rm -rf "$TARVELIN_AUDIO_DIR"
    fi
}
