#pragma once

#include "common/AudioPlayer.h"

// The music player of a scene. The music is the clip its audio source plays as the scene set
// it up; only the mute rule is the player's own.
class MusicManager : public AudioPlayer<MusicManager> {
 public:
  ENGINE_CLONEABLE(MusicManager)
  static const char* SingletonName() { return "MusicManager"; }
};
