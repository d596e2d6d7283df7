// The rendering, input and audio model components: state only; backends draw and play them.
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>

#include "World.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/HitArea.h"
#include "engine/ImageWidget.h"
#include "engine/Input.h"
#include "engine/ParticleBurst.h"
#include "engine/Sprite.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"
#include "engine/Time.h"

namespace engine {

// ---- HitArea

bool HitArea::Contains(Vector2 world) const {
  const Vector3 p = gameObject()->position();
  const Vector3 s = gameObject()->lossyScale();
  // The offset scales with the object: at x 1 with offset 0.5, size 1 and scale 2, the centre is 2
  // and the area spans 1 to 3, edges included.
  const float cx = p.x + offset.x * s.x;
  const float cy = p.y + offset.y * s.y;
  // The absolute value keeps a mirrored object, with negative scale, from getting a negative
  // half-width that would contain nothing.
  const float hw = std::fabs(size.x * s.x) * 0.5f;
  const float hh = std::fabs(size.y * s.y) * 0.5f;
  return world.x >= cx - hw && world.x <= cx + hw && world.y >= cy - hh && world.y <= cy + hh;
}

// ---- Camera

Camera* Camera::main() {
  // The first active camera in World's order wins; null entries in that list are skipped.
  for (Behaviour* b : World::Behaviours()) {
    if (b != nullptr && b->isActiveAndEnabled()) {
      if (auto* c = dynamic_cast<Camera*>(b)) return c;
    }
  }
  return nullptr;
}

float Camera::aspect() const {
  const int h = Screen::height();
  // A window without height counts as square, which avoids dividing by zero.
  return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  const Vector3 c = gameObject()->position();
  const float w = static_cast<float>(std::max(1, Screen::width()));
  const float h = static_cast<float>(std::max(1, Screen::height()));
  // Maps 0..width to -1..1, then to half the view's width. At 800 by 600 with size 5 and the
  // camera at the origin, screen x 800 gives 1 * 5 * 1.333, about 6.67.
  const float x = c.x + (screen.x / w * 2.0f - 1.0f) * orthographicSize * aspect();
  // Screen y grows downwards and world y upwards, hence the flip: the top row gives
  // +orthographicSize.
  const float y = c.y + (1.0f - screen.y / h * 2.0f) * orthographicSize;
  return {x, y, screen.z};
}

Vector2 Camera::WorldToScreenPoint(Vector3 world) const {
  const Vector3 c = gameObject()->position();
  const float w = static_cast<float>(std::max(1, Screen::width()));
  const float h = static_cast<float>(std::max(1, Screen::height()));
  // Undoes ScreenToWorldPoint: the offset from the camera becomes -1..1 across the view, then
  // pixels. Points outside the view give coordinates outside the screen, and z is ignored.
  const float nx = (world.x - c.x) / (orthographicSize * aspect());
  const float ny = (world.y - c.y) / orthographicSize;
  return {(nx + 1.0f) * 0.5f * w, (1.0f - ny) * 0.5f * h};
}

// ---- Assets

namespace {
std::deque<std::unique_ptr<Texture>>& Textures() {
  static std::deque<std::unique_ptr<Texture>> t;
  return t;
}
std::deque<std::unique_ptr<Sprite>>& Sprites() {
  static std::deque<std::unique_ptr<Sprite>> s;
  return s;
}
}  // namespace

Texture* Assets::CreateTexture(std::string name, int width, int height) {
  auto t = std::make_unique<Texture>();
  t->name = std::move(name);
  t->width = std::max(0, width);
  t->height = std::max(0, height);
  t->pixels.assign(static_cast<std::size_t>(t->width) * static_cast<std::size_t>(t->height), 0u);
  // The store owns the texture, and the pointer returned is only borrowed.
  Textures().push_back(std::move(t));
  return Textures().back().get();
}

Sprite* Assets::CreateSprite(std::string name, const Texture* texture, float pixelsPerUnit) {
  auto s = std::make_unique<Sprite>();
  s->name = std::move(name);
  s->texture = texture;
  // Without a texture the region stays 0 by 0, so the sprite has no extent.
  if (texture != nullptr) {
    s->w = texture->width;
    s->h = texture->height;
  }
  s->pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
  Sprites().push_back(std::move(s));
  return Sprites().back().get();
}

Sprite* Assets::FindSprite(const std::string& name) {
  // A linear search in creation order: the oldest sprite of that name is found, or null.
  for (auto& s : Sprites()) {
    if (s->name == name) return s.get();
  }
  return nullptr;
}

namespace {
int gReleasableTextures = 0;
int gNextReleasableRevision = 1 << 20;

// A sprite that owns its texture.
struct OwningSprite {
  Texture texture;
  Sprite sprite;
};
}  // namespace

std::shared_ptr<const Sprite> Assets::CreateReleasableSprite(std::string name, int width,
                                                             int height,
                                                             std::vector<std::uint32_t> pixels,
                                                             float pixelsPerUnit) {
  auto owner = std::shared_ptr<OwningSprite>(new OwningSprite(), [](OwningSprite* o) {
    // Runs when the last shared pointer goes. The backend is told first, since it is handed the
    // texture itself; without a backend this step is skipped.
    if (Backend* b = Engine::backend()) b->ReleaseTexture(o->texture);
    --gReleasableTextures;
    delete o;
  });
  ++gReleasableTextures;
  Texture& t = owner->texture;
  // Copied here because the name is moved into the sprite further down.
  t.name = name;
  t.width = std::max(0, width);
  t.height = std::max(0, height);
  t.pixels = std::move(pixels);
  t.pixels.resize(static_cast<std::size_t>(t.width) * static_cast<std::size_t>(t.height), 0u);
  // The count starts at 1048576, far above the 0 an ordinary texture starts with.
  t.revision = gNextReleasableRevision++;
  Sprite& s = owner->sprite;
  s.name = std::move(name);
  s.texture = &t;
  s.w = t.width;
  s.h = t.height;
  s.pixelsPerUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
  // Callers hold only the sprite, but the shared count is that of the whole OwningSprite, so its
  // texture pointer cannot dangle while a copy exists.
  return std::shared_ptr<const Sprite>(owner, &owner->sprite);
}

int Assets::ReleasableTextureCount() { return gReleasableTextures; }

// ---- SpriteDisplay

Vector2 SpriteDisplay::boundsExtents() const {
  if (sprite == nullptr) return {};
  const Vector3 s = gameObject()->lossyScale();
  const Vector2 e = sprite->extents();
  // A flipped object has negative scale; its bounds stay positive.
  return {e.x * std::fabs(s.x), e.y * std::fabs(s.y)};
}

// ---- ParticleBurst

namespace {
// Particles draw from their own generator so that effects never change the game's dealing.
float Hash01(std::uint32_t& state) {
  state ^= state << 13;
  state ^= state >> 17;
  state ^= state << 5;
  // The low 24 bits fit a float exactly; dividing by their largest value gives 0 to 1, both ends
  // possible.
  return static_cast<float>(state & 0xFFFFFF) / 16777215.0f;
}
}  // namespace

void ParticleBurst::Play() {
  _playing = true;
  ++_playCount;
  // Seeded from the instance and the play count, so repeated bursts differ, yet the same pair
  // gives the same burst. Unsigned arithmetic wraps harmlessly.
  std::uint32_t state = static_cast<std::uint32_t>(GetInstanceID()) * 2654435761u +
                        static_cast<std::uint32_t>(_playCount) * 40503u + 1u;
  const int n = std::clamp(count, 0, kMaxParticles);
  const Vector3 origin = gameObject()->position();
  for (int i = 0; i < kMaxParticles; ++i) {
    Particle& p = _particles[static_cast<std::size_t>(i)];
    // Every slot is rewritten, so leftovers of an earlier, larger burst vanish. With n at 0 this
    // also keeps the division below from being reached.
    if (i >= n) {
      p.age = std::numeric_limits<float>::infinity();  // unused, whatever the lifetime becomes
      continue;
    }
    // Each particle gets its own slice of the circle and a random place in it: with n at 4,
    // particle 1 flies between 90 and 180 degrees.
    const float angle =
        (static_cast<float>(i) + Hash01(state)) / static_cast<float>(n) * 6.2831853f;
    // Between half and one and a half times the speed.
    const float v = speed * (0.5f + Hash01(state));
    p.position = origin;
    // The extra 0.3 of speed lifts the whole burst upwards.
    p.velocity = {std::cos(angle) * v, std::sin(angle) * v + speed * 0.3f, 0.0f};
    p.age = 0.0f;
    // From -360 to 360.
    p.spin = (Hash01(state) - 0.5f) * 720.0f;
  }
}

int ParticleBurst::liveCount() const {
  if (!_playing) return 0;
  int n = 0;
  // Unused slots have infinite age and so are not counted.
  for (const Particle& p : _particles) n += p.age < lifetime ? 1 : 0;
  return n;
}

float ParticleBurst::Alpha(const Particle& p) const {
  if (lifetime <= 0.0f) return 0.0f;
  const float t = std::clamp(p.age / lifetime, 0.0f, 1.0f);
  // Fades slowly at first, then quickly: at half the lifetime t is 0.5 and 0.75 of the starting
  // alpha remains.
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
    // Velocity changes before position, so this frame's gravity already counts in the move.
    p.velocity.y += gravity * dt;
    p.position = p.position + p.velocity * dt;
    any = any || p.age < lifetime;
  }
  // Playing ends in the update where the last particle expires, or in the first one if the burst
  // was empty.
  _playing = any;
}

// ---- TextLabel

void TextLabel::SetText(std::string text) {
  // Setting the same text again keeps the revision, so anyone comparing revisions sees no change.
  if (text == _text) return;
  _text = std::move(text);
  ++_revision;
}

// ---- Button

void Button::Press() {
  // A listener may change the list (a popup rebinding its buttons): run a snapshot.
  const std::vector<std::function<void()>> listeners = _listeners;
  for (const auto& l : listeners) {
    // Calling an empty std::function would throw, so empty listeners are skipped.
    if (l) l();
  }
}

// A press that begins while the button is not interactable never arms it, even if it becomes so
// before release.
void Button::OnPointerDown() { _pressed = interactable; }

void Button::OnPointerUp() {
  const bool wasPressed = _pressed;
  // Cleared before the checks and listeners, so one press fires at most once.
  _pressed = false;
  if (!wasPressed || !interactable) return;
  // Sliding off the button before release cancels the press.
  if (Input::HitTest(Input::pointerPosition()) != gameObject()) return;
  Press();
}

// ---- AudioSource

void AudioSource::Record(const AudioClip* c, float scale) {
  constexpr std::size_t kKept = 64;
  if (_plays.size() == kKept) _plays.erase(_plays.begin());
  if (_plays.capacity() < kKept) _plays.reserve(kKept);
  // Stores the mute state at the time of the play, so the log tells silent plays from heard ones.
  _plays.push_back({c, scale, mute});
  ++_playCount;
}

void AudioSource::PlayOneShot(const AudioClip* oneShot, float volumeScale) {
  Record(oneShot, volumeScale);
  if (mute || oneShot == nullptr || Engine::backend() == nullptr) return;
  Engine::backend()->PlaySound(*oneShot, std::clamp(volume * volumeScale, 0.0f, 1.0f));
}

void AudioSource::Play() {
  Record(clip, 1.0f);
  // Set before the backend check, so the state is the same without a backend.
  _playing = clip != nullptr;
  if (Engine::backend() == nullptr || clip == nullptr) return;
  if (loop) {
    Engine::backend()->PlayMusic(mute ? nullptr : clip, volume);
  } else if (!mute) {
    Engine::backend()->PlaySound(*clip, volume);
  }
}

void AudioSource::Stop() {
  if (_playing && loop && Engine::backend() != nullptr) Engine::backend()->PlayMusic(nullptr, 0.0f);
  _playing = false;
}

void AudioSource::SetMute(bool m) {
  mute = m;
  if (_playing && loop && Engine::backend() != nullptr) {
    // Unmuting hands the clip over again through PlayMusic; one-shots already sounding are not
    // touched.
    Engine::backend()->PlayMusic(mute ? nullptr : clip, volume);
  }
}

void AudioSource::OnEnable() {
  if (playOnEnable) Play();
}

// Disabling the source also ends its looping music.
void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
