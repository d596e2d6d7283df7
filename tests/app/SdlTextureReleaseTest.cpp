// Pictures made at run time (the promotion's downloads) give their copies on the renderer
// back when they go, so a game that shows one picture after another holds only what it shows.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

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
