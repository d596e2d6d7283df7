#pragma once

#include "engine/AudioSource.h"

// The game's sounds, synthesised the first time they are asked for and kept for the whole
// process by the engine's asset store. Mono, 44100 Hz, deterministic (the same samples on every run
// and machine), each normalised to a fixed peak well below full scale.
struct GameSounds {
  const engine::AudioClip* drop = nullptr;      // soft click and thud of a piece, 80 ms
  const engine::AudioClip* clear = nullptr;     // bright rising chime of a clear, 350 ms
  const engine::AudioClip* deal = nullptr;      // short whoosh with a pluck for a new hand, 150 ms
  const engine::AudioClip* gameOver = nullptr;  // gentle descending phrase, 900 ms
  const engine::AudioClip* click = nullptr;     // button tick, 50 ms
  // Calm music: soft pad chords, a bass and a slow arpeggio, 12 s, quiet (peak at 30 % of
  // full scale). Rendered round a circle, so the last sample runs straight into the first
  // and the loop has no seam. Synthesised when first played (about 10 ms), not at start.
  const engine::AudioClip* music = nullptr;
};

// Makes the sounds on the first call; later calls give the same ones.
GameSounds MakeGameSounds();
