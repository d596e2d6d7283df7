#pragma once

// The window backend's state, shared by its sources (window and loop, drawing, text, sound).

#include <SDL.h>
#include <SDL_ttf.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/DrawList.h"
#include "engine/Math.h"
#include "engine/RedrawCheck.h"
#include "engine/SdlBackend.h"
#include "engine/SoundMixer.h"
#include "engine/Sprite.h"
#include "engine/TextFaces.h"
#include "engine/TextLabel.h"

namespace engine {

class AudioClip;
class Behaviour;

struct SdlBackend::Impl {
  SdlOptions options;

  // ---- window
  bool videoUp = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  int drawableWidth = 0;
  int drawableHeight = 0;
  bool software = false;          // SDL's software renderer draws
  std::int64_t firstPresent = 0;  // steady_clock microseconds
  SdlFrameFigures drag;
  bool quit = false;
  bool quitSent = false;
  bool paused = false;  // told the game it is in the background
  bool hidden = false;  // minimised or hidden: nothing to draw
  bool drawn = false;   // a frame is in the back buffer, not presented yet
  // A frame that would show the same as the last one drawn is neither drawn nor presented, so
  // an idle game costs almost nothing; window events force a redraw.
  RedrawCheck redrawCheck;
  std::int64_t framesDrawn = 0;
  bool fingerDown = false;
  SDL_FingerID finger = 0;
  std::vector<std::uint8_t> screenshotPixels;
  std::vector<std::uint8_t> screenshotPng;

  void RefreshDrawableSize();
  void HandleEvent(const SDL_Event& e, SdlBackend& owner);
  Vector2 WindowToDrawable(int x, int y) const;
  void Present();
  // Handles pending events and runs one engine frame (drawn, not presented); false when
  // quitting.
  // `slept`: how long the loop chose to sleep before this frame; that time is not a stall and
  // counts in full.
  bool Frame(SdlBackend& owner, std::int64_t realDeltaMicros, std::int64_t slept = 0);

  // ---- drawing
  using DrawItem = DrawList::Item;
  // A texture drawn by code again at the size it covers on screen, so that it is copied
  // without scaling; in the software renderer its tint is multiplied in as well, so that the
  // copy takes the fast blitters of plain alpha blending (exactly the pixels that tinting while
  // copying gives). A copy is made once its size and tint have been asked for in two drawn
  // frames in a row (not while a piece grows or fades); a few are kept per texture.
  struct SizedCopy {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
    std::uint32_t tint = 0xFFFFFFFFu;  // R, G, B, A from the lowest byte
    int revision = -1;
    std::uint64_t lastUsed = 0;  // drawn frame
    std::uint64_t usedAt = 0;    // SDL ticks, milliseconds
  };
  struct SizeWanted {
    int width = 0;
    int height = 0;
    std::uint32_t tint = 0xFFFFFFFFu;
    std::uint64_t lastFrame = 0;
    int frames = 0;  // drawn frames in a row that asked for it
  };
  static constexpr std::size_t kSizedCopies = 16;
  struct UploadedTexture {
    SDL_Texture* texture = nullptr;
    int revision = -1;
    std::uint64_t usedAt = 0;       // SDL ticks, milliseconds
    std::uint64_t usedInFrame = 0;  // drawn frame
    std::array<SizedCopy, kSizedCopies> sized{};
    std::array<SizeWanted, kSizedCopies> wanted{};
  };
  DrawList drawList;
  std::unordered_map<const Texture*, UploadedTexture> textures;
  static constexpr int kWhiteSide = 4;
  SDL_Texture* white = nullptr;  // stands in for a missing sprite

  float pixelsPerUnit = 1.0f;  // the main camera's, this frame

  // ---- partial redraws
  // What one item of the draw list put on the screen: the box its pixels lie in and a digest
  // of everything that decides them (texture, region, place, size, turn, colour, order). Two
  // frames whose item has the same digest and box show the same pixels for it.
  struct Painted {
    const Behaviour* what = nullptr;
    std::uint64_t digest = 0;
    SDL_Rect bounds{0, 0, 0, 0};
    bool exact = true;  // drawn the same whatever part of it is clipped away
    int item = 0;       // its index in the draw list, this frame
  };
  std::vector<Painted> shown;  // what the kept picture shows, in drawing order
  std::vector<Painted> painted;
  std::vector<std::pair<const Behaviour*, int>> shownByWhat;  // sorted, to match items
  std::vector<char> matched;
  std::vector<SDL_Rect> dirty;
  Painted* recording = nullptr;  // set while measuring: quads and boxes are recorded, not drawn
  Vector2 recordAnchor;          // what a recorded quad turns about
  bool canvasErrorLogged = false;
  bool kept = false;  // the kept picture holds the last frame drawn
  Color keptBackground;
  std::int64_t pixelsRedrawn = 0;
  SDL_Texture* canvas = nullptr;  // the GPU's kept picture
  int canvasWidth = 0;
  int canvasHeight = 0;
  SdlRedrawChecks checks;
  std::vector<std::uint8_t> checkPartial;
  std::vector<std::uint8_t> checkWhole;
  void CheckAgainstWhole(const Color& bg);
  void Record(const SDL_FRect& box, float degrees, std::uint64_t digest, bool exact);
  bool PrepareCanvas();
  void FindDirtyRects();
  void PresentCanvas();

  void DrawScene(bool force = false);
  SDL_Texture* Upload(const Texture& source);
  // The texture of a whole-texture sprite shown as w by h pixels: a copy drawn at that size
  // when the texture can be drawn by code and the size holds, else the texture itself.
  // `region` becomes the part to copy.
  // `tint` becomes white when the copy has it multiplied in.
  SDL_Texture* Fitted(const Sprite& sprite, float w, float h, Color& tint, SDL_Rect& region);
  SDL_Texture* MakeTexture(const Texture& source, int width, int height,
                           std::uint32_t tint = 0xFFFFFFFFu);
  Vector2 ToScreen(Vector3 world) const { return drawList.ToScreen(world); }
  // Draws a texture region as a box of w by h pixels whose top-left corner is at (left, top)
  // from the anchor, turned by `degrees` counter-clockwise (as the world sees it) about the
  // anchor.
  void DrawQuad(SDL_Texture* texture, const SDL_Rect* source, Vector2 anchor, float left, float top,
                float w, float h, float degrees, Color color,
                SDL_RendererFlip flip = SDL_FLIP_NONE);
  void DrawSprite(const DrawItem& item);
  void DrawImage(const DrawItem& item);
  // A box with rounded corners: its corners copied, its straight parts filled.
  void DrawRounded(const RoundedBoxParts& parts, Color color);
  void DrawParticles(const DrawItem& item);
  void DrawText(const DrawItem& item);
  // Textures drawn by code that nothing has drawn for a second (a panel that closed) let
  // their pixels go; they are drawn again by code when next shown. Memory then holds what
  // the screen shows, not every screen seen since the start.
  static constexpr std::uint64_t kUnusedTextureMs = 1000;
  std::uint64_t frameTicks = 0;  // SDL ticks at the start of this drawn frame
  std::uint64_t textsSweptAt = 0;
  std::uint64_t sweptAt = 0;
  void SweepTextures();
  // Large pictures drawn by code (a panel at its size on screen) are let go in the first drawn
  // frame that does not show them: a closed panel gives its megabyte back at once, and every
  // picture on the screen is measured in every drawn frame, so none that is shown goes.
  static constexpr int kLargePixels = 256 * 256;
  void LetLargeUnusedGo();
  void FreeTextures();                         // the white square too
  void ReleaseTexture(const Texture& source);  // its copy and its sized copies
  void MakeWhite();

  // ---- text
  struct CachedText {
    int revision = -1;
    int pointSize = 0;
    bool bold = false;
    TextLabel::Align align = TextLabel::Align::Center;
    float maxWidth = 0.0f;
    bool wrap = false;
    SDL_Texture* texture = nullptr;  // white text; the label's colour is applied when drawn
    int width = 0;
    int height = 0;
    std::uint64_t usedAt = 0;  // frameTicks when last drawn
    // The point size found for the label (measured with its face), and what it was found for.
    struct Sized {
      int revision = -1;
      float fontSize = 0.0f;
      float pixelsPerUnit = 0.0f;
      float maxWidth = 0.0f;
      bool bold = false;
      bool wrap = false;
      int pointSize = 0;
    } sized;
  };
  // The label's point size on this screen: measured once for each text and look, not each
  // frame (measuring sets the text with the face).
  int PointSize(const TextLabel& label);
  TextFaces faces;
  std::unordered_map<int, CachedText> texts;  // by label identity
  std::uint64_t frameNumber = 0;
  // A copy was drawn scaled in this frame because its size is new: the next frame is drawn too,
  // so that a size where an animation stops (or a resized window) ends sharp though nothing
  // moves after it. Once per picture change, so sizes that never rest cannot keep it awake.
  bool sharpenNextFrame = false;
  std::uint64_t sharpenedRevision = 0;

  const CachedText* Text(const TextLabel& label, int pointSize);
  void ForgetText();

  // ---- sound
  struct Chunk {
    const std::int16_t* samples = nullptr;  // what the copy was made from
    std::size_t count = 0;
    std::vector<std::int16_t> copy;  // owned here, played from
  };
  bool audioUp = false;
  // The device is opened on a thread of its own after the first present (a missing device
  // can take a tenth of a second to say so); the main thread finishes once it has answered.
  SDL_Thread* audioOpener = nullptr;  // an SDL thread, so that SDL frees its per-thread state
  std::atomic<bool> audioAnswered{false};
  bool audioStarted = false;
  bool audioFinished = false;
  bool audioOpened = false;                // written by the opener before it answers
  std::string audioError;                  // likewise
  SDL_AudioDeviceID audioDevice = 0;       // likewise
  const AudioClip* wantedMusic = nullptr;  // asked for before sound was up
  float wantedMusicVolume = 0.0f;
  // Mixed on the device's thread; changed here only under the device's lock.
  SoundMixer mixer;
  std::unordered_map<const AudioClip*, Chunk> chunks;
  const AudioClip* music = nullptr;

  void StartAudio();  // starts opening the device, once
  // Takes the opener's answer when it has come (or waits for it).
  void FinishAudio(bool wait);
  void OpenDevice();  // on the opener thread
  void CloseAudio();
  const std::vector<std::int16_t>* SamplesFor(const AudioClip& clip);
  void PlaySound(const AudioClip& clip, float volume);
  void PlayMusic(const AudioClip* clip, float volume);
  void StopMusic();
};

}  // namespace engine
