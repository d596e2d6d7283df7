#pragma once

#include <string>
#include <vector>

// The sprites and pictures on screen now that a window would have to draw from a copy larger
// than twice its screen each way (a window draws each at the size it covers on screen), as
// "name WxH"; empty when every one fits.
std::vector<std::string> OversizedCopies(int screenWidth, int screenHeight);
