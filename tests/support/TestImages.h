#pragma once

#include <cstdint>
#include <string>

// The PNG file of a w by h image filled with one colour (0xAABBGGRR, as engine::Image keeps
// it): what a test serves as a downloaded icon.
std::string Png(int w, int h, std::uint32_t rgba);
