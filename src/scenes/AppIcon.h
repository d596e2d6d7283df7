#pragma once

#include <string>

#include "engine/Image.h"

// The game's own icon, drawn from its art: one 3 x 3 box of the board on the dark theme's
// background, most of its cells filled with pieces of the palette's colours and one left
// empty. Used for the desktop launcher and the page's home-screen icons.
//
// A plain icon is a rounded square with see-through corners. A maskable one (the form a phone
// cuts to its own outline) fills the whole square and keeps the box inside the middle circle
// of 80 percent of the side, the part that every phone's mask keeps.
engine::Image DrawAppIcon(int size, bool maskable);

// The page's web app manifest: names, start address, standalone portrait display, the
// themes' colours and the icons the build writes beside it (icon-192.png, icon-512.png,
// icon-maskable-512.png).
std::string WebAppManifest();
