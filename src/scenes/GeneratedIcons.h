#pragma once

#include "engine/Sprite.h"

// The game's button icons, drawn by code the first time they are asked for and kept for the
// process. White on transparent, so a tint colours them; 128 x 128 px, one world unit square
// at scale 1, with the shape inside the middle 80 percent.
struct GameIcons {
  const engine::Sprite* pause = nullptr;
  const engine::Sprite* play = nullptr;       // a triangle pointing right
  const engine::Sprite* soundOn = nullptr;    // a speaker with two waves
  const engine::Sprite* soundOff = nullptr;   // a speaker with a cross
  const engine::Sprite* lightOn = nullptr;    // a sun
  const engine::Sprite* lightOff = nullptr;   // a crescent moon
  const engine::Sprite* newPieces = nullptr;  // two turning arrows
  const engine::Sprite* bomb = nullptr;       // a round bomb with a lit fuse
  const engine::Sprite* home = nullptr;
  const engine::Sprite* replay = nullptr;  // one turning arrow
  const engine::Sprite* star = nullptr;
  const engine::Sprite* video = nullptr;     // a film frame with a play triangle
  const engine::Sprite* calendar = nullptr;  // a calendar page with two rings and a marked day
  const engine::Sprite* close = nullptr;     // a cross
};

GameIcons MakeGameIcons();
