#pragma once

#include <ostream>

#include "ReplayOptions.h"

namespace tarvelin::replay {

// Runs the frame pipeline over the inputs and writes one JSON line per frame it takes to out; warnings and
// errors (Spanish) go to err. Returns the exit status: 0 when done, 1 when an input, the portrait or the
// track picture cannot be read or written. A damaged or cut video is analysed as far as it decodes: every
// frame that decodes is analysed and a warning says what was damaged (0); a video in which not one frame
// decodes is unreadable (1). Throws UsageError for inputs that cannot go together (a video
// among other inputs).
int runReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tarvelin::replay
