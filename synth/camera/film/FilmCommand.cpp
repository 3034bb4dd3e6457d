// tarvelin-film SEED OUTDIR [SECONDS]: the demo's scripted round filmed by the virtual camera of SEED, five
// frames a second from the round's start (all of its 76 s unless SECONDS says less), written as
// OUTDIR/f_0000.jpg … in frame order, with OUTDIR/quad.txt (the minimap's quad, for tarvelin-replay --quad)
// and OUTDIR/camera.txt (the camera's pose and look).
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tarvelin/synth/DemoScript.h"
#include "tarvelin/synth/camera/VirtualCamera.h"

namespace {

namespace fs = std::filesystem;
using tarvelin::synth::DemoScript;
using tarvelin::synth::VirtualCamera;

// Five analyses a second, as the app makes.
constexpr std::int64_t FRAME_MS = 200;

template <class T>
bool readNumber(std::string_view text, T& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    std::uint32_t seed = 0;
    std::int64_t seconds = DemoScript::LOOP_MS / 1000;
    if (argc < 3 || argc > 4 || !readNumber(argv[1], seed) || (argc == 4 && !readNumber(argv[3], seconds)) ||
        seconds < 1) {
        std::cerr << "Uso: tarvelin-film SEMILLA CARPETA [SEGUNDOS]\n"
                     "Filma la ronda de la demo con la cámara virtual de SEMILLA: CARPETA/f_0000.jpg …, "
                     "quad.txt y camera.txt.\n";
        return 2;
    }
    const fs::path folder(argv[2]);
    std::error_code error;
    fs::create_directories(folder, error);
    if (error) {
        std::cerr << "No se pudo crear la carpeta " << folder << ": " << error.message() << "\n";
        return 1;
    }

    VirtualCamera camera(seed);
    const std::string quad = camera.quad().serialized();
    std::ofstream(folder / "quad.txt") << quad << "\n";
    std::ofstream(folder / "camera.txt") << camera.setup() << "\n";
    const std::int64_t endMs = std::min(seconds * 1000, DemoScript::LOOP_MS);
    for (std::int64_t ms = 0; ms < endMs; ms += FRAME_MS) {
        const auto index = static_cast<std::uint32_t>(ms / FRAME_MS);
        const tarvelin::synth::FilmedFrame frame =
            camera.film(tarvelin::synth::renderScene(DemoScript::sceneAt(ms)), index);
        char name[32];
        std::snprintf(name, sizeof name, "f_%04u.jpg", index);
        if (!writeBytes(folder / name, frame.jpeg)) {
            std::cerr << "No se pudo escribir " << (folder / name) << "\n";
            return 1;
        }
    }
    std::cout << "Cámara: " << camera.setup() << "\nQuad: " << quad << "\n";
    return 0;
}
