// The window backend drawn into memory (SDL's dummy video driver renders in software, and a
// screenshot reads the same pixels a window would show).
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/AudioSource.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/HitArea.h"
#include "engine/ImageWidget.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/ParticleBurst.h"
#include "engine/Routine.h"
#include "engine/SdlBackend.h"
#include "engine/Sprite.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextFaces.h"
#include "engine/TextLabel.h"
#include "engine/Time.h"

using namespace engine;

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 400;  // camera half-height 5: 40 pixels a world unit
constexpr std::uint32_t kRed = 0xFF0000FFu;
constexpr std::uint32_t kGreen = 0xFF00FF00u;
constexpr std::uint32_t kBlue = 0xFFFF0000u;
constexpr std::uint32_t kYellow = 0xFF00FFFFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

struct Rgb {
  int r, g, b;
  friend bool operator==(Rgb, Rgb) = default;
};
constexpr Rgb kBackground{0, 0, 0};

void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << c.r << "," << c.g << "," << c.b << ")";
}

Rgb ToRgb(std::uint32_t packed) {
  return {static_cast<int>(packed & 0xFF), static_cast<int>((packed >> 8) & 0xFF),
          static_cast<int>((packed >> 16) & 0xFF)};
}

struct Shot {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgba;
  Rgb At(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
  }
  int CountOther(Rgb c, int x0, int y0, int x1, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += At(x, y) == c ? 0 : 1;
    }
    return n;
  }
};

// A sprite of w by h texels, 10 to a world unit, filled column by column from `columns`.
const Sprite* MakeSprite(const std::string& name, int w, int h,
                         const std::vector<std::uint32_t>& columns) {
  Texture* t = Assets::CreateTexture(name, w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      t->pixels[static_cast<std::size_t>(y * w + x)] =
          columns[static_cast<std::size_t>(x * static_cast<int>(columns.size()) / w)];
    }
  }
  return Assets::CreateSprite(name, t, 10.0f);
}

SpriteDisplay* Show(const Sprite* sprite, Vector3 at, int order = 0) {
  GameObject* o = GameObject::Create(sprite->name);
  o->SetPosition(at);
  auto* d = o->AddComponent<SpriteDisplay>();
  d->sprite = sprite;
  d->sortingOrder = order;
  return d;
}

class PointerProbe : public Behaviour {
 public:
  int downs = 0;
  int ups = 0;
  int pauses = 0;
  int resumes = 0;
  int quits = 0;
  void OnPointerDown() override { ++downs; }
  void OnPointerUp() override { ++ups; }
  void OnApplicationPause(bool paused) override { ++(paused ? pauses : resumes); }
  void OnApplicationQuit() override { ++quits; }
};

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Engine::Reset();
    dir = std::filesystem::temp_directory_path() /
          ("brixa-sdl-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    Files::SetPersistentDataPath(dir);
    backend = std::make_unique<SdlBackend>(SdlOptions{.width = kWidth, .height = kHeight});
    ASSERT_TRUE(backend->ok());
    ASSERT_EQ(backend->ScreenWidth(), kWidth);
    ASSERT_EQ(backend->ScreenHeight(), kHeight);
    GameObject* c = GameObject::Create("Main Camera");
    c->SetPosition({0.0f, 0.0f, -10.0f});
    camera = c->AddComponent<Camera>();
    camera->orthographicSize = 5.0f;
    camera->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
  }
  void TearDown() override {
    Engine::Reset();
    backend.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  Shot Screenshot() {
    backend->Step(16667);
    const std::string path = (dir / "shot.png").string();
    Shot s;
    EXPECT_TRUE(backend->SaveScreenshot(path));
    int channels = 0;
    unsigned char* data = stbi_load(path.c_str(), &s.width, &s.height, &channels, 4);
    if (data == nullptr) {
      ADD_FAILURE() << "screenshot not readable";
      return s;
    }
    s.rgba.assign(data, data + static_cast<std::size_t>(s.width) * s.height * 4);
    stbi_image_free(data);
    return s;
  }

  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  std::filesystem::path dir;
  std::unique_ptr<SdlBackend> backend;
  Camera* camera = nullptr;
};

// World (x, y) to screen pixels for the fixture's camera.
int Px(float x) { return static_cast<int>(kWidth / 2 + x * 40.0f); }
int Py(float y) { return static_cast<int>(kHeight / 2 - y * 40.0f); }

TEST_F(SdlBackendTest, SpritesLandWhereTheCameraPutsThemInLayerAndDepthOrder) {
  // 1 by 1 world units: 40 by 40 pixels.
  const Sprite* red = MakeSprite("t-red", 10, 10, {kRed});
  const Sprite* green = MakeSprite("t-green", 10, 10, {kGreen});
  Show(green, {2.0f, 2.5f, 0.0f}, 1);  // created first, yet its layer puts it on top
  Show(red, {1.5f, 2.5f, 0.0f}, 0);
  const Sprite* yellow = MakeSprite("t-yellow", 10, 10, {kYellow});
  const Sprite* white = MakeSprite("t-white", 10, 10, {kWhite});
  Show(white, {-1.5f, -2.5f, 1.0f});
  Show(yellow, {-2.0f, -2.5f, 5.0f});  // created later but further away: behind

  const Shot s = Screenshot();
  ASSERT_EQ(s.width, kWidth);
  ASSERT_EQ(s.height, kHeight);
  EXPECT_EQ(s.At(Px(1.2f), Py(2.5f)), ToRgb(kRed));
  EXPECT_EQ(s.At(Px(1.75f), Py(2.5f)), ToRgb(kGreen));  // the overlap
  EXPECT_EQ(s.At(Px(1.5f), Py(3.2f)), kBackground);     // just above the sprite
  EXPECT_EQ(s.At(Px(-2.3f), Py(-2.5f)), ToRgb(kYellow));
  EXPECT_EQ(s.At(Px(-1.75f), Py(-2.5f)), ToRgb(kWhite));
  EXPECT_EQ(s.At(Px(0.0f), Py(0.0f)), kBackground);
}

TEST_F(SdlBackendTest, RotationScaleTintAndNewTexturePixelsShow) {
  // Red on the left half, green on the right; a quarter turn counter-clockwise puts the green
  // half on top. Scale 2 makes it 4 by 2 world units before turning.
  const Sprite* halves = MakeSprite("t-halves", 20, 10, {kRed, kGreen});
  SpriteDisplay* d = Show(halves, {0.0f, 0.0f, 0.0f});
  d->gameObject()->SetLocalScale({2.0f, 2.0f, 1.0f});
  d->gameObject()->SetRotation({90.0f});

  Shot s = Screenshot();
  EXPECT_EQ(s.At(Px(0.0f), Py(1.5f)), ToRgb(kGreen));
  EXPECT_EQ(s.At(Px(0.0f), Py(-1.5f)), ToRgb(kRed));
  EXPECT_EQ(s.At(Px(1.5f), Py(0.0f)), kBackground);
  EXPECT_EQ(s.At(Px(0.0f), Py(2.2f)), kBackground);

  // Changed pixels with a new revision are uploaded again; the tint multiplies them.
  auto* texture = const_cast<Texture*>(halves->texture);
  for (auto& p : texture->pixels) p = kWhite;
  ++texture->revision;
  d->color = {1.0f, 0.0f, 1.0f, 1.0f};
  s = Screenshot();
  EXPECT_EQ(s.At(Px(0.0f), Py(1.5f)), (Rgb{255, 0, 255}));
  EXPECT_EQ(s.At(Px(0.0f), Py(-1.5f)), (Rgb{255, 0, 255}));
}

// What the redraw test changes: one of each drawable, a child under a parent, the camera.
struct RedrawScene {
  SpriteDisplay* sprite = nullptr;
  SpriteDisplay* child = nullptr;
  ImageWidget* image = nullptr;
  Texture* imageTexture = nullptr;
  TextLabel* label = nullptr;
  ParticleBurst* burst = nullptr;
  Camera* camera = nullptr;
};

// A frame is drawn again exactly when something on screen may have changed: every property
// that changes pixels, for every kind of drawable, must cause a redraw; setting a value it
// already has, or nothing at all, must not.
TEST_F(SdlBackendTest, EveryVisibleChangeRedrawsAndNothingElseDoes) {
  using Change = std::function<void(RedrawScene&)>;
  const Sprite* other = MakeSprite("t-other", 10, 10, {kGreen});
  struct Case {
    const char* name;
    Change change;
    bool draws;
  };
  const Case cases[] = {
      {"nothing", [](RedrawScene&) {}, false},
      {"sprite: same tint", [](RedrawScene& r) { r.sprite->color = r.sprite->color; }, false},
      {"sprite: tint",
       [](RedrawScene& r) {
         r.sprite->color = {0.0f, 0.0f, 1.0f, 1.0f};
       },
       true},
      {"sprite: sprite", [other](RedrawScene& r) { r.sprite->sprite = other; }, true},
      {"sprite: order", [](RedrawScene& r) { r.sprite->sortingOrder = 7; }, true},
      {"sprite: disabled", [](RedrawScene& r) { r.sprite->SetEnabled(false); }, true},
      {"sprite: destroyed", [](RedrawScene& r) { Destroy(r.sprite); }, true},
      {"object: same position",
       [](RedrawScene& r) {
         r.sprite->gameObject()->SetPosition(r.sprite->gameObject()->position());
       },
       false},
      {"object: position",
       [](RedrawScene& r) {
         r.sprite->gameObject()->SetPosition({0.5f, 0.0f, 0.0f});
       },
       true},
      {"object: scale",
       [](RedrawScene& r) {
         r.sprite->gameObject()->SetLocalScale({2.0f, 1.0f, 1.0f});
       },
       true},
      {"object: rotation", [](RedrawScene& r) { r.sprite->gameObject()->SetRotation({30.0f}); },
       true},
      {"object: inactive", [](RedrawScene& r) { r.sprite->gameObject()->SetActive(false); }, true},
      {"object: parent inactive",
       [](RedrawScene& r) { r.child->gameObject()->parent()->SetActive(false); }, true},
      {"object: parent moved",
       [](RedrawScene& r) {
         r.child->gameObject()->parent()->SetLocalPosition({-1.0f, 1.0f, 0.0f});
       },
       true},
      {"object: new sprite",
       [other](RedrawScene&) {
         Show(other, {3.0f, 3.0f, 0.0f});
       },
       true},
      {"image: new texture pixels", [](RedrawScene& r) { ++r.imageTexture->revision; }, true},
      {"image: tint",
       [](RedrawScene& r) {
         r.image->color = {1.0f, 0.0f, 0.0f, 1.0f};
       },
       true},
      {"image: fill", [](RedrawScene& r) { r.image->fillAmount = 0.5f; }, true},
      {"image: size",
       [](RedrawScene& r) {
         r.image->size = {2.0f, 0.5f};
       },
       true},
      {"image: sprite", [](RedrawScene& r) { r.image->sprite = nullptr; }, true},
      {"image: order", [](RedrawScene& r) { r.image->sortingOrder = 1; }, true},
      {"label: same text", [](RedrawScene& r) { r.label->SetText("88"); }, false},
      {"label: text", [](RedrawScene& r) { r.label->SetText("89"); }, true},
      {"label: bold", [](RedrawScene& r) { r.label->bold = true; }, true},
      {"label: align", [](RedrawScene& r) { r.label->align = TextLabel::Align::Left; }, true},
      {"label: colour",
       [](RedrawScene& r) {
         r.label->color = {1.0f, 1.0f, 0.0f, 1.0f};
       },
       true},
      {"label: size", [](RedrawScene& r) { r.label->fontSize = 0.8f; }, true},
      {"label: order", [](RedrawScene& r) { r.label->sortingOrder = 2; }, true},
      {"particles: play", [](RedrawScene& r) { r.burst->Play(); }, true},
      {"camera: background",
       [](RedrawScene& r) {
         r.camera->backgroundColor = {0.0f, 0.2f, 0.0f, 1.0f};
       },
       true},
      {"camera: size", [](RedrawScene& r) { r.camera->orthographicSize = 4.0f; }, true},
      {"camera: moved",
       [](RedrawScene& r) {
         r.camera->gameObject()->SetPosition({1.0f, 0.0f, -10.0f});
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Reset();
    RedrawScene r;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetPosition({0.0f, 0.0f, -10.0f});
    r.camera = cam->AddComponent<Camera>();
    r.camera->backgroundColor = {0.0f, 0.0f, 0.0f, 1.0f};
    r.sprite = Show(MakeSprite("t-still", 10, 10, {kWhite}), {0.0f, 0.0f, 0.0f});
    GameObject* parent = GameObject::Create("Parent");
    r.child = Show(MakeSprite("t-child", 10, 10, {kRed}), {2.0f, -2.0f, 0.0f});
    r.child->gameObject()->SetParent(parent);
    GameObject* imageObject = GameObject::Create("Image");
    imageObject->SetPosition({0.0f, -3.0f, 0.0f});
    r.image = imageObject->AddComponent<ImageWidget>();
    r.image->sprite = MakeSprite("t-image", 10, 10, {kBlue});
    r.imageTexture = const_cast<Texture*>(r.image->sprite->texture);
    GameObject* labelObject = GameObject::Create("Label");
    labelObject->SetPosition({0.0f, 3.0f, 0.0f});
    r.label = labelObject->AddComponent<TextLabel>();
    r.label->SetText("88");
    GameObject* burstObject = GameObject::Create("Burst");
    burstObject->SetActive(false);  // so that it does not play on enabling
    r.burst = burstObject->AddComponent<ParticleBurst>();
    r.burst->playOnEnable = false;
    burstObject->SetActive(true);
    for (int i = 0; i < 3; ++i) backend->Step(16667);
    const std::int64_t before = backend->framesDrawn();
    c.change(r);
    // Two frames: a destruction takes effect at the end of the frame it was asked in.
    backend->Step(16667);
    backend->Step(16667);
    if (c.draws) {
      EXPECT_GE(backend->framesDrawn() - before, 1);
    } else {
      EXPECT_EQ(backend->framesDrawn() - before, 0);
    }
  }
  // A window event (exposed, resized) draws the picture again.
  const std::int64_t before = backend->framesDrawn();
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  Push(e);
  backend->Step(16667);
  EXPECT_EQ(backend->framesDrawn() - before, 1);
}

TEST_F(SdlBackendTest, AnIdleScreenIsDrawnOnceAndTheLastChangeShows) {
  const Sprite* white = MakeSprite("t-still", 10, 10, {kWhite});
  SpriteDisplay* d = Show(white, {0.0f, 0.0f, 0.0f});
  backend->Step(16667);
  const std::int64_t first = backend->framesDrawn();
  for (int i = 0; i < 10; ++i) backend->Step(16667);
  EXPECT_EQ(backend->framesDrawn(), first) << "an idle screen costs no drawing";
  d->color = {0.0f, 0.0f, 1.0f, 1.0f};
  d->gameObject()->SetPosition({1.0f, 0.0f, 0.0f});
  const Shot s = Screenshot();
  EXPECT_EQ(s.At(Px(1.0f), Py(0.0f)), (Rgb{0, 0, 255})) << "the last change is on screen";
}

// Textures drawn by code are drawn again at the size they cover on screen, and copied
// unscaled; the pixels are the same as a scaled copy's would be, only sharper.
TEST_F(SdlBackendTest, TexturesDrawnByCodeFitTheScreenAndKeepNoPixels) {
  Texture* t = Assets::CreateDrawnTexture("t-drawn", 10, 10, [](std::uint32_t* out, int w, int h) {
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) out[y * w + x] = x < w / 2 ? kRed : kGreen;
    }
  });
  const Sprite* sprite = Assets::CreateSprite("t-drawn", t, 10.0f);
  SpriteDisplay* d = Show(sprite, {0.0f, 0.0f, 0.0f});
  d->gameObject()->SetLocalScale({2.0f, 1.0f, 1.0f});  // 80 by 40 pixels on screen
  Screenshot();
  Shot s = Screenshot();
  EXPECT_TRUE(t->pixels.empty());
  EXPECT_EQ(s.At(Px(-0.9f), Py(0.0f)), ToRgb(kRed));
  EXPECT_EQ(s.At(Px(-0.1f), Py(0.0f)), ToRgb(kRed));
  EXPECT_EQ(s.At(Px(0.1f), Py(0.0f)), ToRgb(kGreen));
  EXPECT_EQ(s.At(Px(0.9f), Py(0.0f)), ToRgb(kGreen));
  EXPECT_EQ(s.At(Px(1.1f), Py(0.0f)), kBackground);
  EXPECT_EQ(s.At(Px(0.0f), Py(0.6f)), kBackground);

  // A tint multiplied into the copy gives the pixels that tinting while copying gives: the
  // first frame of a new tint tints while copying, the next ones copy the tinted copy.
  d->color = {1.0f, 0.5f, 0.25f, 0.8f};
  const Shot tinting = Screenshot();
  const Shot tinted = Screenshot();
  for (const float x : {-0.9f, -0.5f, -0.1f, 0.1f, 0.5f, 0.9f}) {
    SCOPED_TRACE(x);
    EXPECT_EQ(tinted.At(Px(x), Py(0.0f)), tinting.At(Px(x), Py(0.0f)));
    EXPECT_NE(tinted.At(Px(x), Py(0.0f)), s.At(Px(x), Py(0.0f)));
  }
}

// A new size of a texture drawn by code is copied scaled in its first frame; the window then
// draws one more frame by itself, so where an animation stops the picture ends sharp although
// nothing moves after it; and only once, so a still screen goes back to drawing nothing.
TEST_F(SdlBackendTest, ANewSizeAtRestIsDrawnSharpInTheNextFrame) {
  Texture* t = Assets::CreateDrawnTexture("t-rest", 10, 10, [](std::uint32_t* out, int w, int h) {
    std::fill(out, out + static_cast<std::ptrdiff_t>(w) * h, kRed);
  });
  SpriteDisplay* d = Show(Assets::CreateSprite("t-rest", t, 10.0f), {0.0f, 0.0f, 0.0f});
  for (int i = 0; i < 5; ++i) backend->Step(16667);
  d->gameObject()->SetLocalScale({1.5f, 1.5f, 1.0f});  // the last step of an animation
  const std::int64_t before = backend->framesDrawn();
  backend->Step(16667);
  EXPECT_EQ(backend->framesDrawn(), before + 1);
  backend->Step(16667);
  EXPECT_EQ(backend->framesDrawn(), before + 2) << "the frame after a new size is drawn sharp";
  for (int i = 0; i < 5; ++i) backend->Step(16667);
  EXPECT_EQ(backend->framesDrawn(), before + 2) << "and then the still screen costs nothing";
}

TEST_F(SdlBackendTest, ImageFillsFromTheLeftAndTextDraws) {
  GameObject* bar = GameObject::Create("Bar");
  bar->SetPosition({0.0f, -3.0f, 0.0f});
  auto* image = bar->AddComponent<ImageWidget>();  // no sprite: a plain tinted box
  image->size = {4.0f, 1.0f};
  image->color = {0.0f, 1.0f, 0.0f, 1.0f};
  image->fillAmount = 0.25f;

  GameObject* title = GameObject::Create("Title");
  title->SetPosition({0.0f, 2.0f, 0.0f});
  auto* label = title->AddComponent<TextLabel>();
  label->SetText("BRIXA\n88");
  label->fontSize = 0.6f;

  Shot s = Screenshot();
  EXPECT_EQ(s.At(Px(-1.8f), Py(-3.0f)), ToRgb(kGreen));
  EXPECT_EQ(s.At(Px(-1.2f), Py(-3.0f)), ToRgb(kGreen));
  EXPECT_EQ(s.At(Px(-0.8f), Py(-3.0f)), kBackground);
  EXPECT_EQ(s.At(Px(1.5f), Py(-3.0f)), kBackground);

  // Two lines centred on the label: ink above and below its centre, none far from it.
  const int above = s.CountOther(kBackground, 0, Py(3.2f), kWidth, Py(2.0f));
  const int below = s.CountOther(kBackground, 0, Py(2.0f), kWidth, Py(0.8f));
  EXPECT_GT(above, 50);
  EXPECT_GT(below, 50);
  EXPECT_EQ(s.CountOther(kBackground, 0, Py(0.5f), kWidth, Py(-2.0f)), 0);

  // A new text of the same label replaces the old drawing.
  label->SetText("");
  s = Screenshot();
  EXPECT_EQ(s.CountOther(kBackground, 0, Py(3.2f), kWidth, Py(0.8f)), 0);
}

// Each weight's face is opened once and set to every size drawn: labels in many sizes open no
// face again, and a size set for one label never leaks into another's text.
TEST_F(SdlBackendTest, EachWeightsFaceOpensOnceForEverySize) {
  auto make = [](float size, bool bold = false) {
    auto* l = GameObject::Create("Label")->AddComponent<TextLabel>();
    l->fontSize = size;
    l->bold = bold;
    l->SetText("88");
    return l;
  };
  TextLabel* ticking = make(0.1f);
  backend->Step(16667);
  const int opened = backend->fontsOpened();
  for (int i = 1; i <= 20; ++i) {
    make(0.1f + 0.05f * static_cast<float>(i));
    ticking->SetText(std::to_string(i));  // drawn again at its own size among the others
    backend->Step(16667);
  }
  EXPECT_EQ(backend->fontsOpened(), opened) << "no face opened again for a new size";
  make(0.3f, true);
  backend->Step(16667);
  EXPECT_EQ(backend->fontsOpened(), opened + 1) << "the bold face, once";

  TextFaces faces;
  ASSERT_TRUE(faces.Start());
  TextLabel* big = make(1.0f);
  TextLabel* small = make(0.2f);
  Vector2 first, other, again;
  ASSERT_TRUE(faces.Measure(*big, 40.0f, first));
  ASSERT_TRUE(faces.Measure(*small, 40.0f, other));
  ASSERT_TRUE(faces.Measure(*big, 40.0f, again));
  EXPECT_LT(other.x * 3.0f, first.x);
  EXPECT_EQ(again, first);
}

TEST_F(SdlBackendTest, MouseAndFirstFingerDriveThePointer) {
  GameObject* target = GameObject::Create("Target");
  target->AddComponent<HitArea>()->size = {2.0f, 2.0f};
  auto* probe = target->AddComponent<PointerProbe>();
  backend->Step(16667);

  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = Px(0.5f);
  e.button.y = Py(0.5f);
  SDL_Event synthetic = e;  // the mouse copy of a touch: the finger itself is the pointer
  synthetic.button.which = SDL_TOUCH_MOUSEID;
  Push(synthetic);
  backend->Step(16667);
  EXPECT_EQ(probe->downs, 0);
  Push(e);
  backend->Step(16667);
  EXPECT_EQ(probe->downs, 1);
  EXPECT_EQ(Input::pointerPosition(), (Vector2{120.0f, 180.0f}));
  e.type = SDL_MOUSEBUTTONUP;
  Push(e);
  backend->Step(16667);
  EXPECT_EQ(probe->ups, 1);

  // Fingers come in normalised to the window; the second finger is ignored.
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 7;
  f.tfinger.x = 0.5f;
  f.tfinger.y = 0.5f;
  Push(f);
  SDL_Event other = f;
  other.tfinger.fingerId = 8;
  other.type = SDL_FINGERUP;
  Push(other);
  backend->Step(16667);
  EXPECT_EQ(probe->downs, 2);
  EXPECT_TRUE(Input::pointerHeld());
  EXPECT_EQ(Input::pointerPosition(), (Vector2{100.0f, 200.0f}));
  f.type = SDL_FINGERUP;
  Push(f);
  backend->Step(16667);
  EXPECT_EQ(probe->ups, 2);
  EXPECT_FALSE(Input::pointerHeld());
}

TEST_F(SdlBackendTest, WindowEventsPauseResumeAndQuitOnce) {
  auto* probe = GameObject::Create("Probe")->AddComponent<PointerProbe>();
  backend->Step(16667);
  auto window = [this](Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    Push(e);
  };
  window(SDL_WINDOWEVENT_HIDDEN);
  window(SDL_WINDOWEVENT_MINIMIZED);
  backend->Step(16667);
  EXPECT_EQ(probe->pauses, 1);
  window(SDL_WINDOWEVENT_SHOWN);
  window(SDL_WINDOWEVENT_RESTORED);
  backend->Step(16667);
  EXPECT_EQ(probe->resumes, 1);

  window(SDL_WINDOWEVENT_CLOSE);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  backend->Step(16667);
  EXPECT_TRUE(backend->quitRequested());
  EXPECT_EQ(probe->quits, 1);
  EXPECT_EQ(backend->Run(), 0);  // already quitting: returns at once
}

TEST_F(SdlBackendTest, RunTakesTheRequestedScreenshotThenQuits) {
  backend.reset();
  const std::filesystem::path path = dir / "after.png";
  backend = std::make_unique<SdlBackend>(SdlOptions{.width = kWidth,
                                                    .height = kHeight,
                                                    .vsync = false,
                                                    .screenshotPath = path.string(),
                                                    .screenshotAfter = 0.2f});
  auto* probe = GameObject::Create("Probe")->AddComponent<PointerProbe>();
  camera->backgroundColor = {1.0f, 0.0f, 0.0f, 1.0f};
  EXPECT_EQ(backend->Run(), 0);
  EXPECT_EQ(probe->quits, 1);
  EXPECT_GE(Time::frameCount(), 3);
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ((Rgb{data[0], data[1], data[2]}), ToRgb(kRed));
  stbi_image_free(data);
}

// A routine that waits, then changes the picture, noting when it went on.
class LateChange : public Behaviour {
 public:
  float resumedAt = -1.0f;
  void Start() override { StartRoutine(Wait()); }

 private:
  Routine Wait() {
    co_await WaitForSecondsRealtime(0.3f);
    resumedAt = Time::unscaledTime();
    Camera::main()->backgroundColor = {0.0f, 0.0f, 1.0f, 1.0f};
  }
};

// How long an idle window may sleep: until the first waiting routine is due or the update a
// behaviour counting time asked for, not at all while a routine waits for the next frame or a
// condition, or while the pointer is held.
class Waiter : public Behaviour {
 public:
  enum class What { Seconds, GameSeconds, NextFrame, Until, Update } what = What::Seconds;
  void Start() override {
    if (what != What::Update) StartRoutine(Wait(what));
  }
  void Update() override {
    if (what == What::Update) Engine::UpdateWithin(0.4f);
  }

 private:
  static Routine Wait(What what) {
    switch (what) {
      case What::Seconds:
        co_await WaitForSecondsRealtime(0.3f);
        break;
      case What::GameSeconds:
        co_await WaitForSeconds(0.5f);
        break;
      case What::NextFrame:
        for (;;) co_await NextFrame{};
      case What::Until:
        co_await WaitUntil([] { return false; });
        break;
      case What::Update:
        break;  // asks in its updates instead
    }
  }
};

TEST_F(SdlBackendTest, IdleTimeIsTheFirstDeadline) {
  constexpr std::int64_t kLongest = 1000000;
  EXPECT_EQ(Engine::IdleMicros(kLongest), 0) << "what the scene made starts in the next frame";
  backend->Step(16667);
  EXPECT_EQ(Engine::IdleMicros(kLongest), kLongest) << "nothing waits";
  struct Case {
    Waiter::What what;
    std::int64_t idle;  // after one frame of 16667 us
  };
  const Case cases[] = {
      {Waiter::What::Seconds, 300000 - 16667},
      {Waiter::What::GameSeconds, 500000 - 16667},
      {Waiter::What::NextFrame, 0},
      {Waiter::What::Until, 0},
      {Waiter::What::Update, 400000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.what));
    GameObject* o = GameObject::Create("Waiter");
    o->AddComponent<Waiter>()->what = c.what;
    backend->Step(16667);  // starts it
    backend->Step(16667);
    EXPECT_NEAR(static_cast<double>(Engine::IdleMicros(kLongest)), static_cast<double>(c.idle),
                1.0);
    Destroy(o);
    backend->Step(16667);
  }
  backend->Step(16667);  // the frame after the last behaviour that asked has gone
  EXPECT_EQ(Engine::IdleMicros(kLongest), kLongest) << "an update asked for holds one frame";
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  Push(e);
  backend->Step(16667);
  EXPECT_EQ(Engine::IdleMicros(kLongest), 0) << "a held pointer drags every frame";
}

// An idle window sleeps instead of running frames, yet wakes when a routine is due, not at
// its next slow tick.
TEST_F(SdlBackendTest, AnIdleWindowSleepsUntilARoutineIsDue) {
  backend.reset();
  const std::filesystem::path path = dir / "late.png";
  backend = std::make_unique<SdlBackend>(SdlOptions{.width = kWidth,
                                                    .height = kHeight,
                                                    .vsync = false,
                                                    .audio = false,
                                                    .screenshotPath = path.string(),
                                                    .screenshotAfter = 0.6f});
  auto* change = GameObject::Create("Late")->AddComponent<LateChange>();
  EXPECT_EQ(backend->Run(), 0);
  EXPECT_GE(change->resumedAt, 0.3f);
  EXPECT_LT(change->resumedAt, 0.36f) << "woken by the routine's deadline";
  // 0.6 s at 60 frames a second would be 36 frames; idle, a few wake-ups and the changes.
  EXPECT_LT(Time::frameCount(), 20);
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ((Rgb{data[0], data[1], data[2]}), (Rgb{0, 0, 255}));
  stbi_image_free(data);
}

// The music plays from its clip (no copy in the device's format); sounds take voices beside
// it.
TEST_F(SdlBackendTest, MusicLoopsFromItsClipAndSoundsPlayBeside) {
  std::vector<std::int16_t> samples(4410);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i * 7);
  const AudioClip tune("tune", samples);
  const AudioClip click("click", samples);

  // Sound opens once the first frame is on screen; music asked for before then waits for it.
  EXPECT_FALSE(backend->audioOpen());
  backend->PlayMusic(&tune, 0.5f);
  backend->Step(16667);
  backend->WaitForAudio();
  ASSERT_TRUE(backend->audioOpen());
  EXPECT_EQ(backend->musicPlaying(), &tune);
  EXPECT_EQ(backend->soundsPlaying(), 0) << "no voice holds the music";
  EXPECT_NEAR(backend->musicVolume(), 0.5f, 0.01f);
  backend->PlaySound(click, 1.0f);
  EXPECT_EQ(backend->soundsPlaying(), 1);
  backend->PlayMusic(&tune, 1.0f);  // the same tune: keeps playing, louder
  EXPECT_EQ(backend->musicPlaying(), &tune);
  EXPECT_FLOAT_EQ(backend->musicVolume(), 1.0f);
  backend->PlayMusic(&click, 1.0f);  // another tune takes its place
  EXPECT_EQ(backend->musicPlaying(), &click);
  backend->PlayMusic(nullptr, 0.0f);
  EXPECT_EQ(backend->musicPlaying(), nullptr);

  const AudioClip silent("silent", std::vector<std::int16_t>{});
  backend->PlaySound(silent, 1.0f);  // nothing to play, and no harm
}

// Which font file is used: the option, then $BRIXA_FONT, then the system's DejaVu Sans. A
// missing font is reported once and the game goes on without text.
TEST(SdlBackendFont, OptionThenEnvironmentThenSystemFont) {
  const std::string missing = "/nonexistent/brixa.ttf";
  const std::string real = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  struct Case {
    std::string option;
    const char* env;
    bool drawn;
  };
  const Case cases[] = {
      {missing, nullptr, false},
      {"", missing.c_str(), false},
      {real, missing.c_str(), true},
      {"", nullptr, true},
  };
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  const std::string shot = (std::filesystem::temp_directory_path() /
                            ("brixa-font-" + std::to_string(::getpid()) + ".png"))
                               .string();
  for (const Case& c : cases) {
    SCOPED_TRACE("option '" + c.option + "' env '" + (c.env ? c.env : "") + "'");
    if (c.env != nullptr) {
      setenv("BRIXA_FONT", c.env, 1);
    } else {
      unsetenv("BRIXA_FONT");
    }
    Engine::Reset();
    Log::Capture capture;
    SdlBackend backend(SdlOptions{.width = kWidth,
                                  .height = kHeight,
                                  .fontPath = c.option,
                                  .boldFontPath = c.option,
                                  .audio = false});
    ASSERT_TRUE(backend.ok());
    GameObject::Create("Main Camera")->AddComponent<Camera>()->backgroundColor = {0, 0, 0, 1};
    GameObject::Create("Label")->AddComponent<TextLabel>()->SetText("hello");
    for (int i = 0; i < 3; ++i) backend.Step(16667);
    ASSERT_TRUE(backend.SaveScreenshot(shot));
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(shot.c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    int ink = 0;
    for (int i = 0; i < w * h; ++i) ink += data[i * 4] != 0 ? 1 : 0;
    stbi_image_free(data);
    EXPECT_EQ(ink > 0, c.drawn);
    EXPECT_EQ(capture.Count(missing), c.drawn ? 0 : 1);
  }
  unsetenv("BRIXA_FONT");
  std::filesystem::remove(shot);
  Engine::Reset();
}

}  // namespace
