#pragma once

// The page backend's state, shared by its sources (loop and page events, drawing), and the
// page-side functions of WebBackend.js that they call.

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Math.h"
#include "engine/RedrawCheck.h"
#include "engine/WebBackend.h"

namespace engine {
struct Sprite;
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
// Starts and stops the page's frames (animation frames only while something is due).
void brixa_js_run();
void brixa_js_stop();
int brixa_js_poll(BrixaWebEvent* event);
void brixa_js_screen(int* width, int* height);
void brixa_js_begin_frame(float r, float g, float b);
void brixa_js_end_frame();
// A texture's pixels: its own size (copy 0 by 0) or a copy drawn at the size it covers;
// `byCode` when it is drawn by code (and so could be drawn at any size).
void brixa_js_texture(std::uintptr_t id, int copyWidth, int copyHeight, int width, int height,
                      const std::uint32_t* pixels, int byCode);
// Forgets one copy of a texture, or (copy 0 by 0) the texture and all its copies.
void brixa_js_forget(std::uintptr_t id, int copyWidth, int copyHeight);
void brixa_js_draw(std::uintptr_t texture, int copyWidth, int copyHeight, int sx, int sy, int sw,
                   int sh, const BrixaWebTransform* t, float left, float top, float w, float h,
                   float r, float g, float b, float alpha);
void brixa_js_text(int id, int revision, const char* text, float emPixels, int bold, int align,
                   float maxWidth, int wrap, const BrixaWebTransform* t, float r, float g, float b,
                   float alpha);
// The size in pixels a text covers when drawn as brixa_js_text draws it.
void brixa_js_measure_text(const char* text, float emPixels, int bold, float maxWidth, int wrap,
                           float* width, float* height);
void brixa_js_sound(std::uintptr_t clip, const std::int16_t* samples, int count, float volume);
void brixa_js_music(std::uintptr_t clip, const std::int16_t* samples, int count, float volume);
void brixa_js_page_hidden(int hidden);
double brixa_js_now();
int brixa_js_page_visible();
void brixa_js_frame_cost(double millis, int drawn);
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
  // How long the page chose to sleep after the last frame, in milliseconds (negative: until
  // woken): that time is not a stall and counts in full.
  double sleptMillis = 0.0;
  std::int64_t framesDrawn = 0;
  // The first animation frame draws the scene and runs no engine frame (WebBackend::Step).
  bool firstPicture = true;

  void PollEvents();

  // ---- drawing
  using DrawItem = DrawList::Item;
  DrawList drawList;
  // The canvas keeps its picture between animation frames: a frame that would show the same is
  // not drawn at all.
  RedrawCheck redrawCheck;
  bool drewThisFrame = false;
  bool sharpenNextFrame = false;  // a size drawn scaled now is drawn sharp in the next frame
  std::uint64_t sharpenedRevision = 0;
  std::uint64_t frameNumber = 0;  // frames drawn
  float pixelsPerUnit = 1.0f;     // the main camera's, this frame

  // A texture drawn by code is drawn again at each size it covers on screen, so that the
  // canvas copies it without scaling and cells stay sharp at the screen's density. A size is
  // drawn once it has been asked for in two drawn frames in a row (not while a piece grows or
  // fades: then the canvas scales the copy at the texture's own size); each entry is a size
  // asked for or drawn, the least recently asked for making room for a new one.
  struct SizeEntry {
    int width = 0;
    int height = 0;
    int revision = -1;  // of the pixels on the page; -1: asked for, not drawn
    std::uint64_t lastAsked = 0;
  };
  static constexpr std::size_t kSizesPerTexture = 8;
  struct PageTexture {
    int revision = -1;  // of the pixels at the texture's own size on the page; -1: none
    std::array<SizeEntry, kSizesPerTexture> sizes{};
  };
  std::unordered_map<const Texture*, PageTexture> uploaded;
  std::vector<std::uint32_t> drawnPixels;  // scratch for a texture drawn by code

  // What a draw call copies from: a texture and which of its copies (0 by 0: its own size).
  struct Source {
    std::uintptr_t id = 0;  // 0: none, a plain box of the colour
    int copyWidth = 0;
    int copyHeight = 0;
    int x = 0, y = 0, w = 0, h = 0;
  };

  void DrawScene();
  // The texture at its own size on the page, uploaded now if needed; false when it has none.
  bool Upload(const Texture& texture);
  // The best source for a sprite shown as w by h screen pixels.
  Source Fitted(const Sprite& sprite, float w, float h);
  Vector2 ToScreen(Vector3 world) const { return drawList.ToScreen(world); }
  // One box of w by h pixels with its top-left corner at (left, top) from the anchor, turned
  // by `degrees` counter-clockwise (as the world sees it) about the anchor and mirrored in
  // place; upright and as large as its source, it lands on whole pixels.
  void Draw(const Source& source, Vector2 anchor, float degrees, bool mirrorX, bool mirrorY,
            float left, float top, float w, float h, Color color);
  void DrawSprite(const DrawItem& item);
  void DrawImage(const DrawItem& item);
  // A box with rounded corners: its corners copied, its straight parts filled.
  void DrawRounded(const RoundedBoxParts& parts, Color color);
  void DrawParticles(const DrawItem& item);
  void DrawText(const DrawItem& item);
  void Release(const Texture& texture);
};

// Anchored at a screen point, turned by `degrees` counter-clockwise as the world sees it,
// scaled (negative: mirrored) in its own axes.
BrixaWebTransform WebTransform(Vector2 anchor, float degrees, float scaleX, float scaleY);

}  // namespace engine
