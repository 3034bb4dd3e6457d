/*
 * Turns the tool's argv into a ReplayOptions. Each value is checked as it is read, and the
 * combination of options is checked once all arguments are read. parseOptions walks the arguments
 * left to right and hands values to small parsers; these throw UsageError with a Spanish message
 * for anything they do not accept. A later occurrence of an option overwrites the earlier one,
 * except --set, which gathers one entry per key. enhancementOf settles the optional --enhance
 * switch against --minimap, and usageText holds the help shown with those errors.
 */
#include "ReplayOptions.h"

#include <array>
#include <charconv>
#include <string_view>

namespace tarvelin::replay {

namespace {

// The keys of the engine's key/value settings form.
constexpr std::array<std::string_view, 12> SETTING_KEYS{
    "championId",          "championName",    "role", "side", "sensitivity", "voice", "sounds", "vibrate",
    "announceZoneChanges", "announceMissing", "quad", "fps"};

// Longest still-image interval accepted: one day, far beyond any sensible recording rate.
constexpr std::int64_t MAX_INTERVAL_MS = 86'400'000;

// std::from_chars reads an optional leading minus for a signed type, so "-5" parses and is then
// refused by the range test. A leading "+" or space, or trailing text such as "200ms", is refused
// through the error code or through end falling short of the text's end. Too many digits give
// result_out_of_range and are refused too.
std::int64_t parseInterval(std::string_view text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < 1 ||
        value > MAX_INTERVAL_MS) {
        throw UsageError("--interval-ms espera milisegundos enteros entre 1 y 86400000, no \"" +
                         std::string(text) + "\"");
    }
    return value;
}

// The text must match one of the four numbers exactly, so "090" or " 90" is refused.
std::int32_t parseRotation(std::string_view text) {
    for (std::int32_t degrees : {0, 90, 180, 270}) {
        if (text == std::to_string(degrees)) {
            return degrees;
        }
    }
    throw UsageError("--rotation espera 0, 90, 180 o 270, no \"" + std::string(text) + "\"");
}

// The match is case-sensitive ("ON" is refused). name is only used to say in the message which
// option was wrong.
bool parseSwitch(std::string_view name, std::string_view text) {
    if (text == "on") {
        return true;
    }
    if (text == "off") {
        return false;
    }
    throw UsageError(std::string(name) + " espera on u off, no \"" + std::string(text) + "\"");
}

// Splits at the first '=', so the value may itself hold '=': "championName=a=b" stores "a=b" under
// championName. An empty value ("voice=") is stored as an empty string. Repeating a key replaces
// its value.
void addSetting(std::map<std::string, std::string>& settings, std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        throw UsageError("--set espera CLAVE=VALOR, no \"" + std::string(text) + "\"");
    }
    const std::string_view key = text.substr(0, equals);
    bool known = false;
    for (std::string_view candidate : SETTING_KEYS) {
        known = known || candidate == key;
    }
    if (!known) {
        throw UsageError("clave de ajuste desconocida: \"" + std::string(key) + "\"");
    }
    settings[std::string(key)] = std::string(text.substr(equals + 1));
}

}  // namespace

// Example: with no --enhance, camera frames give true and --minimap pictures give false; an
// explicit --enhance wins either way.
bool enhancementOf(const ReplayOptions& options) {
    return options.enhance.value_or(!options.minimap);
}

ReplayOptions parseOptions(int argc, const char* const* argv) {
    ReplayOptions options;
    bool quadGiven = false;
    bool rotationGiven = false;
    bool optionsEnded = false;
    // Starts at 1 to skip the program name in argv[0].
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Only the first "--" ends the options; a later "--" becomes an input.
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
            continue;
        }
        // A lone "-" is shorter than two characters, so it is kept as an input, like any argument
        // not starting with '-'.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            options.inputs.emplace_back(arg);
            continue;
        }
        // "-h" is the only single-dash option; every other "-x" is refused just below.
        if (arg == "-h") {
            options.help = true;
            continue;
        }
        if (arg.substr(0, 2) != "--") {
            throw UsageError("opción desconocida: " + std::string(arg));
        }
        // Both "--name value" and "--name=value".
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        // "--quad=auto" is split at its first '=' into name and value. An empty inline value
        // ("--minimap=") still counts as a value, so noValue refuses it.
        if (const std::size_t equals = arg.find('='); equals != std::string_view::npos) {
            name = arg.substr(0, equals);
            inlineValue = arg.substr(equals + 1);
        }
        // Without an inline value, this takes the next argument and advances i so the loop does
        // not read it again. That argument may start with '-' ("--champion -x" gives "-x"). When
        // no argument remains, it throws.
        const auto value = [&]() -> std::string_view {
            if (inlineValue) {
                return *inlineValue;
            }
            if (i + 1 >= argc) {
                throw UsageError("falta el valor de " + std::string(name));
            }
            return argv[++i];
        };
        const auto noValue = [&]() {
            if (inlineValue) {
                throw UsageError(std::string(name) + " no lleva valor");
            }
        };
        if (name == "--help") {
            noValue();
            options.help = true;
        } else if (name == "--minimap") {
            noValue();
            options.minimap = true;
        } else if (name == "--quad") {
            const std::string_view text = value();
            // "auto" turns following on and an explicit quad turns it off, so the last --quad
            // given decides.
            if (text == "auto") {
                options.followQuad = true;
            } else {
                const auto quad = pipeline::FrameQuad::parse(text);
                if (!quad) {
                    throw UsageError(
                        "--quad espera \"x,y;x,y;x,y;x,y\" (sup-izq;sup-der;inf-der;inf-izq) o auto, no \"" +
                        std::string(text) + "\"");
                }
                options.quad = *quad;
                options.followQuad = false;
            }
            // These flags are recorded because a quad or rotation of 0 given on the command line
            // cannot be told apart from the defaults in the later --minimap check.
            quadGiven = true;
        } else if (name == "--rotation") {
            options.rotation = parseRotation(value());
            rotationGiven = true;
        } else if (name == "--enhance") {
            options.enhance = parseSwitch(name, value());
        } else if (name == "--portrait") {
            options.portrait = std::string(value());
        } else if (name == "--champion") {
            options.champion = std::string(value());
        } else if (name == "--set") {
            addSetting(options.settings, value());
        } else if (name == "--interval-ms") {
            options.intervalMs = parseInterval(value());
        } else if (name == "--track") {
            options.track = std::string(value());
        } else {
            throw UsageError("opción desconocida: " + std::string(name));
        }
    }
    // Help is returned before the checks, so "-h" with no inputs is accepted.
    if (options.help) {
        return options;
    }
    if (options.inputs.empty()) {
        throw UsageError("falta la entrada (imágenes, carpetas o un video)");
    }
    if (options.minimap && (quadGiven || rotationGiven)) {
        throw UsageError("--minimap no admite --quad ni --rotation: la entrada ya es el minimapa");
    }
    if (options.champion && !options.portrait) {
        throw UsageError("--champion necesita --portrait");
    }
    // "--champion=" gets through the parsing loop as an empty string and is refused here.
    if (options.champion && options.champion->empty()) {
        throw UsageError("--champion no puede estar vacío");
    }
    return options;
}

const char* usageText() {
    return "Uso: tarvelin-replay [opciones] ENTRADA...\n"
           "  ENTRADA            imágenes PNG/JPEG, carpetas de imágenes (en orden de nombre) o un único "
           "video\n"
           "  --minimap          las entradas ya son minimapas: sin cuadrilátero; 320×320 tal cual, "
           "cualquier\n"
           "                     otro tamaño remuestreado a 320×320 por el propio warp del núcleo\n"
           "  --quad TEXTO       esquinas del minimapa en el cuadro, fracciones 0..1, \"x,y;x,y;x,y;x,y\"\n"
           "                     (sup-izq;sup-der;inf-der;inf-izq), fijas; por omisión, el cuadro entero\n"
           "  --quad auto        busca el minimapa en el primer cuadro y lo sigue si la cámara se mueve;\n"
           "                     mientras no se ve no se analiza, y con --portrait, perdido 3 s, se avisa\n"
           "  --rotation GRADOS  rotación de los cuadros para enderezar el cuadrilátero: 0, 90, 180 o 270\n"
           "                     (por omisión 0)\n"
           "  --enhance on|off   mejora de imagen de cámara (nivel de negro y enfoque del minimapa y del\n"
           "                     retrato); por omisión on, y off con --minimap\n"
           "  --portrait ARCHIVO retrato del jungla enemigo (PNG); activa la vigilancia desde el primer "
           "cuadro\n"
           "  --champion ID      identificador del campeón (por omisión, el nombre del archivo del retrato)\n"
           "  --set CLAVE=VALOR  ajuste del motor (role, side, sensitivity, announceZoneChanges,\n"
           "                     announceMissing, ...); repetible\n"
           "  --interval-ms N    tiempo de medio entre dos imágenes fijas (por omisión 200)\n"
           "  --track ARCHIVO.png  dibuja el recorrido del jungla sobre el último minimapa, coloreado por\n"
           "                     tiempo, con las alertas marcadas donde saltaron\n"
           "Salida: una línea JSON por cuadro tomado (cinco por segundo de medio como mucho) en la\n"
           "salida estándar; \"framing\" dice si el minimapa está a la vista (FOUND, FOLLOWING) o no\n"
           "(SEARCHING, LOST: el cuadro queda sin analizar, sin enemigos) y \"quad\" da las esquinas usadas\n"
           "(null sin minimapa).\n";
}

}  // namespace tarvelin::replay
