#pragma once

#include <optional>

#include <QString>
#include <QStringList>

namespace tarvelin::app {

// What the `tarvelin` command line asks for.
struct LaunchOptions {
    bool demo = false;                  // --demo: the demo scene, its offline catalogue and its own settings
    std::optional<QString> video;       // --video FILE: a recorded match as the camera
    bool watch = false;                 // --watch: open the camera screen and start watching at once
    std::optional<QString> alerts;      // --alerts FILE: every announced alert as a JSON line ("-": stdout)
    std::optional<QString> screenshot;  // --screenshot FILE: save the window as PNG, then quit
    double afterSeconds = 0.0;          // --after SECONDS: wait this long before the screenshot
    bool help = false;                  // --help / -h
};

// The outcome of reading the command line: the options, or the Spanish reason they could not be read.
struct LaunchParse {
    std::optional<LaunchOptions> options;
    QString error;
};

// Reads the arguments after the program name. Values follow their option ("--video a.mp4") or are joined
// with "=" ("--video=a.mp4"). --help wins over everything else. Errors: an unknown option or a stray
// argument, an option without its value, --after that is not a number of seconds ≥ 0 or comes without
// --screenshot, and --demo together with --video. Qt's own options (-platform NAME, -style NAME, -reverse, …)
// are skipped: the application object reads them.
LaunchParse parseLaunchOptions(const QStringList& arguments);

// The Spanish help text of --help.
QString launchHelpText();

}  // namespace tarvelin::app
