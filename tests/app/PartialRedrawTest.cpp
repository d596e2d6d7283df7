// The window redraws only the rectangles whose content changed. Over a whole scripted session
// (drags, a clearing with its particles, a new hand, the test ads, a theme switch, the pause
// panel, the item popup, the continue offer and the end panel), every drawn frame is drawn a
// second time whole and both pictures must match pixel for pixel, with the software renderer
// and with the GPU's; leaving out one rectangle must be caught.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/App.h"
#include "brixa/BP_SceneController.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "common/DataManager.h"
#include "common/ShellSession.h"
#include "engine/Button.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/HitArea.h"
#include "engine/Preferences.h"
#include "engine/Scene.h"
#include "engine/SdlBackend.h"
#include "support/SdlWindowTest.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

using engine::SdlRenderer;

// Mesa keeps a little memory to the end of the process (its driver is unloaded by then, so
// nothing names it); the GPU's sessions leave it out of the leak check. Our own code's
// memory is checked by the software sessions.
struct IgnoreLeaksOfTheGpu {
#if defined(__SANITIZE_ADDRESS__)
  std::optional<__lsan::ScopedDisabler> disabled;
  explicit IgnoreLeaksOfTheGpu(SdlRenderer r) {
    if (r == SdlRenderer::Gpu) disabled.emplace();
  }
#else
  explicit IgnoreLeaksOfTheGpu(SdlRenderer) {}
#endif
};

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class PartialRedrawTest : public SdlWindowTest {
 protected:
  void SetUp() override {
    // Drawn into memory, with OpenGL where Mesa gives it without a display.
    Prepare("offscreen", "brixa-partial-");
  }

  // A game saved with the top row full but for its first cell, and a hand whose single cell
  // completes it; opened through the loading scene to the main menu.
  void Open(SdlRenderer renderer, bool dropOne) {
    const std::filesystem::path data = NewSession();
    std::string board = "0:1:2:3:4:5:1:2:3";
    for (int r = 1; r < 9; ++r) board += ";0:0:0:0:0:0:0:0:0";
    engine::Preferences::SetString(DataManager::BOARD, board);
    engine::Preferences::SetString(DataManager::BLOCK_SPAWN, "1|1:1|1\n1");
    engine::Preferences::Flush();
    backend = std::make_unique<engine::SdlBackend>(
        engine::SdlOptions{.width = kWidth,
                           .height = kHeight,
                           .audio = false,
                           .renderer = renderer,
                           .checkPartialRedraws = true,
                           .dropFirstDirtyRectForTests = dropOne});
    ASSERT_TRUE(backend->ok());
    AppOptions options;
    options.headless = true;  // addresses are only recorded
    options.dataDir = data.string();
    options.seed = 21;
    options.ads = "simulated";
    StartSession(options);
    Run(2.2f);
    ASSERT_EQ(engine::SceneManager::ActiveSceneName(), "BrixaGame");
  }

  static bool Press(const char* name) {
    for (engine::HitArea* area : engine::FindObjectsOfType<engine::HitArea>()) {
      auto* button = area->gameObject()->GetComponent<engine::Button>();
      if (button != nullptr && area->isActiveAndEnabled() && area->gameObject()->name() == name) {
        button->Press();
        return true;
      }
    }
    return false;
  }

  // Drags the hand piece of `slot` until its top-left cell is over (row, col), wandering over
  // the board on the way.
  void Drag(int slot, int row, int col) {
    BP_GameController* board = BP_GameController::Instance();
    BP_BlockController* piece = board->spawnedBlocks[static_cast<std::size_t>(slot)].Get();
    ASSERT_TRUE(piece != nullptr && piece->gameObject()->activeInHierarchy()) << slot;
    const float cs = board->_cellSize;
    const engine::Vector3 cell{board->paddingLeft + cs * static_cast<float>(col),
                               board->paddingTop - cs * static_cast<float>(row), 0.0f};
    const engine::Vector3 target = piece->PointerForTopLeftCell(cell, cs);
    const engine::Vector3 start = piece->gameObject()->position();
    const engine::Vector3 across{board->paddingLeft + cs * 7.0f, board->paddingTop - cs * 5.0f,
                                 0.0f};
    Mouse(SDL_MOUSEBUTTONDOWN, start);
    for (int i = 1; i <= 10; ++i) {
      Mouse(SDL_MOUSEMOTION, start + (across - start) * (static_cast<float>(i) / 10.0f));
    }
    for (int i = 1; i <= 10; ++i) {
      Mouse(SDL_MOUSEMOTION, across + (target - across) * (static_cast<float>(i) / 10.0f));
    }
    Mouse(SDL_MOUSEBUTTONUP, target);
  }

  // The whole session; with `untilCaught` it ends at the first frame found to differ.
  void PlaySession(bool untilCaught = false) {
    const auto caught = [&] { return untilCaught && backend->redrawChecks().mismatches > 0; };
    Press("AdClose");  // the app-open test ad over the menu
    Run(0.3f);
    ASSERT_TRUE(Press("ButtonPlay"));
    Run(0.6f);
    Drag(0, 0, 0);  // completes the top row: the clearing and its particles
    Run(0.8f);
    if (caught()) return;
    Drag(1, 4, 3);
    Run(0.4f);
    Drag(2, 6, 6);  // the last of the hand: a new one is dealt
    Run(2.5f);      // and the test banner arrives
    if (caught()) return;
    EXPECT_GT(BP_GameController::Instance()->_score, 10) << "the row was cleared";
    ASSERT_TRUE(Press("ButtonLightOnInGame"));
    Run(0.4f);
    ASSERT_TRUE(Press("ButtonPause"));
    Run(0.4f);
    ASSERT_TRUE(Press("ButtonResume"));
    Run(0.4f);
    ASSERT_TRUE(Press("ButtonItem1"));
    Run(0.4f);
    ASSERT_TRUE(Press("ButtonNo"));
    Run(0.4f);
    BP_SceneController* scene = engine::FindObjectOfType<BP_SceneController>();
    scene->ActivePanel(scene->panelContinue.Get());
    Run(0.4f);
    BP_GameController::Instance()->events.onEndGame();  // as the board reports a declined continue
    Run(1.5f);
  }

  bool GpuHere() const { return !backend->softwareRenderer(); }
};

}  // namespace

TEST_F(PartialRedrawTest, PartialRedrawsGiveTheVeryPixelsOfWholeOnes) {
  for (const SdlRenderer renderer : {SdlRenderer::Software, SdlRenderer::Gpu}) {
    const char* name = renderer == SdlRenderer::Software ? "software" : "gpu";
    SCOPED_TRACE(name);
    const IgnoreLeaksOfTheGpu ignore(renderer);
    Open(renderer, false);
    if (renderer == SdlRenderer::Gpu && !GpuHere()) {
      std::cout << "partial redraws: no OpenGL without a display here, the GPU run is skipped\n";
      continue;
    }
    PlaySession();
    const engine::SdlRedrawChecks& c = backend->redrawChecks();
    EXPECT_EQ(c.mismatches, 0) << c.firstMismatch;
    // Most drawn frames of a drag or an animation change a small part of the screen.
    EXPECT_GT(c.partialFrames, c.framesChecked / 2)
        << c.partialFrames << " of " << c.framesChecked << " frames drawn in part";
  }
}

TEST_F(PartialRedrawTest, ALostRectangleIsCaught) {
  for (const SdlRenderer renderer : {SdlRenderer::Software, SdlRenderer::Gpu}) {
    SCOPED_TRACE(renderer == SdlRenderer::Software ? "software" : "gpu");
    const IgnoreLeaksOfTheGpu ignore(renderer);
    Open(renderer, true);
    if (renderer == SdlRenderer::Gpu && !GpuHere()) continue;
    PlaySession(true);
    EXPECT_GT(backend->redrawChecks().mismatches, 0);
  }
}
