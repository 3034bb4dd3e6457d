#pragma once

#include <ostream>

#include "ReplayOptions.h"

namespace tarvelin::replay {

// Runs the frame pipeline over the inputs and writes one JSON line per analysed frame to out; warnings and
// errors (Spanish) go to err. Returns the exit status: 0 when done, 1 when an input, the portrait or the
// track picture cannot be read or written. Throws UsageError for inputs that cannot go together (a video
// among other inputs).
int runReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace tarvelin::replay
