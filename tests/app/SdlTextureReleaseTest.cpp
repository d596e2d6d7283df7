// Pictures made at run time (the promotion's downloads) give their copies on the renderer
// back when they go, so a game that shows one picture after another holds only what it shows.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/GameObject.h"
#include "engine/ImageWidget.h"
#include "engine/SdlBackend.h"
#include "engine/Sprite.h"

using namespace engine;

TEST(SdlTextureRelease, EachPictureThatGoesLeavesTheRenderer) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine::Reset();
  const auto dir =
      std::filesystem::temp_directory_path() / ("brixa-sdl-release-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  Files::SetPersistentDataPath(dir);
  {
    SdlBackend backend(SdlOptions{.width = 200, .height = 400});
    ASSERT_TRUE(backend.ok());
    GameObject* c = GameObject::Create("Main Camera");
    c->SetPosition({0.0f, 0.0f, -10.0f});
    c->AddComponent<Camera>()->orthographicSize = 5.0f;
    auto* widget = GameObject::Create("Picture")->AddComponent<ImageWidget>();
    widget->size = {4.0f, 4.0f};
    backend.Step(16667);
    const int base = backend.textureCount();

    std::shared_ptr<const Sprite> shown;
    for (int i = 0; i < 30; ++i) {
      // A different colour each time, so each picture must be drawn from its own pixels.
      const std::uint32_t colour = 0xFF000000u | static_cast<std::uint32_t>(i * 8 + 10);
      auto next = Assets::CreateReleasableSprite("picture " + std::to_string(i), 16, 16,
                                                 std::vector<std::uint32_t>(256, colour), 4.0f);
      widget->sprite = next.get();
      shown = std::move(next);  // the one shown before goes here
      backend.Step(16667);
      ASSERT_EQ(backend.textureCount(), base + 1) << "picture " << i;
    }
    widget->sprite = nullptr;
    shown.reset();
    EXPECT_EQ(backend.textureCount(), base);
    EXPECT_EQ(Assets::ReleasableTextureCount(), 0);
    backend.Step(16667);
  }
  Engine::Reset();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

// Art drawn by code that nothing has shown for a second (a panel that closed) lets its copies
// go, and is drawn again when it shows again: memory holds what the screen shows.
TEST(SdlTextureRelease, ArtNotShownForASecondLetsItsCopiesGo) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine::Reset();
  {
    SdlBackend backend(SdlOptions{.width = 200, .height = 400, .audio = false});
    ASSERT_TRUE(backend.ok());
    GameObject* c = GameObject::Create("Main Camera");
    c->SetPosition({0.0f, 0.0f, -10.0f});
    c->AddComponent<Camera>()->orthographicSize = 5.0f;
    const Texture* art =
        Assets::CreateDrawnTexture("panel art", 64, 64, [](std::uint32_t* out, int w, int h) {
          std::fill(out, out + static_cast<std::ptrdiff_t>(w) * h, 0xFF3080F0u);
        });
    auto* panel = GameObject::Create("Panel")->AddComponent<ImageWidget>();
    panel->sprite = Assets::CreateSprite("panel art", art, 16.0f);
    panel->size = {3.0f, 3.0f};
    // Something that changes every frame, so that frames are drawn while the panel is away.
    auto* ticker = GameObject::Create("Ticker")->AddComponent<ImageWidget>();
    ticker->size = {0.5f, 0.5f};
    const auto drawFor = [&](auto until) {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      float x = 0.0f;
      while (!until() && std::chrono::steady_clock::now() < deadline) {
        ticker->gameObject()->SetPosition({x = x > 2.0f ? 0.0f : x + 0.1f, -4.0f, 0.0f});
        backend.Step(16667);
      }
      return until();
    };
    for (int i = 0; i < 3; ++i) backend.Step(16667);
    ASSERT_GE(backend.textureCopies(), 1);
    panel->gameObject()->SetActive(false);
    EXPECT_TRUE(drawFor([&] { return backend.textureCopies() == 0; }))
        << backend.textureCopies() << " copies held";
    panel->gameObject()->SetActive(true);
    for (int i = 0; i < 3; ++i) backend.Step(16667);
    EXPECT_GE(backend.textureCopies(), 1) << "drawn again";
  }
  Engine::Reset();
}
