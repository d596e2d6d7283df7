#pragma once

#include "common/AudioPlayer.h"

// The sound-effect player of a scene: the board's drop, clear, deal and game-over sounds and
// the sounds of buttons and appearing objects go through it.
class SoundManager : public AudioPlayer<SoundManager> {
 public:
  ENGINE_CLONEABLE(SoundManager)
  static const char* SingletonName() { return "SoundManager"; }
};
