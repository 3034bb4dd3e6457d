// tarvelin-replay: the frame pipeline over recorded images or a video, one JSON line per analysed frame.
#include <exception>
#include <iostream>

#include <opencv2/core/utils/logger.hpp>

#include "Replay.h"
#include "ReplayOptions.h"

int main(int argc, char** argv) {
    using tarvelin::replay::UsageError;
    // Unreadable files are reported in Spanish by the command itself; OpenCV's own English warnings about
    // them would only repeat that.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_ERROR);
    try {
        const tarvelin::replay::ReplayOptions options = tarvelin::replay::parseOptions(argc, argv);
        if (options.help) {
            std::cout << tarvelin::replay::usageText();
            return 0;
        }
        return tarvelin::replay::runReplay(options, std::cout, std::cerr);
    } catch (const UsageError& e) {
        std::cerr << "tarvelin-replay: " << e.what() << "\n\n" << tarvelin::replay::usageText();
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "tarvelin-replay: " << e.what() << '\n';
        return 1;
    }
}
