#pragma once

// The page backend's state, shared by its sources (loop and page events, drawing), and the
// page-side functions of WebBackend.js that they call.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/WebBackend.h"

namespace engine {
class Behaviour;
struct Texture;
}  // namespace engine

// One page event, as WebBackend.js hands it over.
struct BrixaWebEvent {
  int kind;  // one of WebEventKind
  float x;   // canvas pixels from the top left
  float y;
};

enum WebEventKind : int {
  kWebPointerDown = 1,
  kWebPointerMove = 2,
  kWebPointerUp = 3,
  kWebKeyDown = 4,  // x: the key's place in kWebKeyNames
};

// The keys the page passes on, in the order of the page's own list (WebBackend.js, keyNames).
inline constexpr const char* kWebKeyNames[] = {"1",     "2",      "3",  "tab",  "return",
                                               "space", "escape", "up", "down", "left",
                                               "right", "w",      "a",  "s",    "d"};

// A 2D transform as the canvas takes it: x' = a x + c y + e, y' = b x + d y + f.
struct BrixaWebTransform {
  float a, b, c, d, e, f;
};

extern "C" {
int brixa_js_init(const char* canvas, const char* dataFolder, int audio);
int brixa_js_poll(BrixaWebEvent* event);
void brixa_js_screen(int* width, int* height);
void brixa_js_begin_frame(float r, float g, float b);
void brixa_js_end_frame();
void brixa_js_texture(std::uintptr_t id, int width, int height, const std::uint32_t* pixels);
void brixa_js_draw(std::uintptr_t texture, int sx, int sy, int sw, int sh,
                   const BrixaWebTransform* t, float left, float top, float w, float h, float r,
                   float g, float b, float alpha);
void brixa_js_text(int id, int revision, const char* text, float emPixels, int bold, int align,
                   const BrixaWebTransform* t, float r, float g, float b, float alpha);
void brixa_js_sound(std::uintptr_t clip, const std::int16_t* samples, int count, float volume);
void brixa_js_music(std::uintptr_t clip, const std::int16_t* samples, int count, float volume);
void brixa_js_page_hidden(int hidden);
double brixa_js_now();
int brixa_js_page_visible();
void brixa_js_frame_cost(double millis);
int brixa_js_address_parameter(const char* name, char* out, int size);
}

namespace engine {

struct WebBackend::Impl {
  WebOptions options;
  bool canvasUp = false;
  int width = 1;
  int height = 1;
  bool paused = false;
  bool running = false;
  double lastFrameMillis = -1.0;
  std::int64_t framesDrawn = 0;

  void PollEvents();

  // ---- drawing
  enum class Kind : std::uint8_t { Sprite, Image, Particles, Text };
  struct DrawItem {
    int order;
    float z;
    int sequence;  // creation order breaks ties, so the order is stable frame to frame
    Kind kind;
    Behaviour* what;
    Vector3 position;
  };
  std::vector<DrawItem> drawList;                    // reused every frame
  std::unordered_map<const Texture*, int> uploaded;  // revision the page holds
  std::vector<std::uint32_t> drawnPixels;            // scratch for a texture drawn by code
  Vector3 cameraPosition;
  float pixelsPerUnit = 1.0f;
  float halfWidth = 0.0f;
  float halfHeight = 0.0f;

  void DrawScene();
  void Collect(Behaviour* b);
  // True when the page holds the texture's current pixels (uploaded now if needed).
  bool Upload(const Texture& texture);
  Vector2 ToScreen(Vector3 world) const {
    return {halfWidth + (world.x - cameraPosition.x) * pixelsPerUnit,
            halfHeight - (world.y - cameraPosition.y) * pixelsPerUnit};
  }
  void DrawSprite(const DrawItem& item);
  void DrawImage(const DrawItem& item);
  void DrawParticles(const DrawItem& item);
  void DrawText(const DrawItem& item);
};

// Anchored at a screen point, turned by `degrees` counter-clockwise as the world sees it,
// scaled (negative: mirrored) in its own axes.
BrixaWebTransform WebTransform(Vector2 anchor, float degrees, float scaleX, float scaleY);

}  // namespace engine
