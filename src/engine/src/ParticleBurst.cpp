// A one-shot burst of particles: launched on Play, moved by Update.
#include "engine/ParticleBurst.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/Time.h"

namespace engine {

namespace {
// Particles draw from their own generator so that effects never change the game's dealing.
float Hash01(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  return static_cast<float>(state & 0xFFFFFF) / 16777215.0f;
}
}  // namespace

void ParticleBurst::Play() {
  _playing = true;
  DrawRevision::Bump();
  ++_playCount;
  std::uint32_t state = static_cast<std::uint32_t>(GetInstanceID()) * 2654435761u +
                        static_cast<std::uint32_t>(_playCount) * 40503u + 1u;
  const int n = std::clamp(count, 0, kMaxParticles);
  const Vector3 origin = gameObject()->position();
  for (int i = 0; i < kMaxParticles; ++i) {
    Particle& p = _particles[static_cast<std::size_t>(i)];
    if (i >= n) {
      p.age = std::numeric_limits<float>::infinity();  // unused, whatever the lifetime becomes
      continue;
    }
    const float angle =
        (static_cast<float>(i) + Hash01(state)) / static_cast<float>(n) * 6.2831853f;
    const float v = speed * (0.5f + Hash01(state));
    p.position = origin;
    p.velocity = {std::cos(angle) * v, std::sin(angle) * v + speed * 0.3f, 0.0f};
    p.age = 0.0f;
    p.spin = (Hash01(state) - 0.5f) * 720.0f;
  }
}

int ParticleBurst::liveCount() const {
  if (!_playing) return 0;
  int n = 0;
  for (const Particle& p : _particles) n += p.age < lifetime ? 1 : 0;
  return n;
}

float ParticleBurst::Alpha(const Particle& p) const {
  if (lifetime <= 0.0f) return 0.0f;
  const float t = std::clamp(p.age / lifetime, 0.0f, 1.0f);
  return startColor.a * (1.0f - t * t);
}

void ParticleBurst::OnEnable() {
  if (playOnEnable) Play();
}

void ParticleBurst::Update() {
  if (!_playing) return;
  const float dt = Time::deltaTime();
  bool any = false;
  for (Particle& p : _particles) {
    if (p.age >= lifetime) continue;
    p.age += dt;
    p.velocity.y += gravity * dt;
    p.position = p.position + p.velocity * dt;
    any = any || p.age < lifetime;
  }
  _playing = any;
  DrawRevision::Bump();  // the particles moved, or the last one just went
}

}  // namespace engine
