#pragma once

#include <array>

#include "engine/Behaviour.h"
#include "engine/Drawn.h"
#include "engine/Math.h"
#include "engine/Sprite.h"

namespace engine {

// A one-shot burst of small squares flying out from its object and fading. Plays when its
// object becomes active (playOnEnable) or on Play(). The particles live in a fixed array.
class ParticleBurst : public Behaviour {
 public:
  ENGINE_CLONEABLE(ParticleBurst)
  ParticleBurst() : Behaviour(Draws::Particles) {}
  static constexpr int kMaxParticles = 24;

  Drawn<Color> startColor{Color::White()};
  int count = 12;
  Drawn<float> lifetime{0.5f};  // seconds of game time
  float speed = 3.0f;           // world units per second at the start
  Drawn<float> size{0.15f};     // world units
  float gravity = -6.0f;        // world units per second squared
  Drawn<int> sortingOrder{10};
  bool playOnEnable = true;
  Drawn<const Sprite*> sprite{nullptr};

  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0.0f;
    float spin = 0.0f;
  };

  void Play();
  bool isPlaying() const { return _playing; }
  int playCount() const { return _playCount; }
  const std::array<Particle, kMaxParticles>& particles() const { return _particles; }
  int liveCount() const;
  float Alpha(const Particle& p) const;

  void OnEnable() override;
  void Update() override;

 private:
  std::array<Particle, kMaxParticles> _particles{};
  bool _playing = false;
  int _playCount = 0;
};

}  // namespace engine
