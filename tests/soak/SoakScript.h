// A fixed script for the leak checkers: the window in the program's own
// event loop, every tool, the colours and the pen width, 100 undos, copy and
// paste, open and save, the about box, and "Konec", which ends the loop. Every
// event is checked as in the soak.
#pragma once

#include <vector>

#include "SoakEvent.h"

namespace soak {

std::vector<Event> scriptEvents();
// Runs the script; 0 when every check held and "Konec" ended the loop.
int runScript();

}  // namespace soak
