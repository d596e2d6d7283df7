#include "app/WindowMain.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/App.h"
#include "app/GameState.h"
#include "common/Context.h"
#include "common/ads/Admobs.h"
#include "common/ads/AdsManager.h"
#include "engine/Behaviour.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SdlBackend.h"
#include "engine/Time.h"
#include "scenes/Scenes.h"

namespace {
// Prints a state line once the game scene's main menu has settled, then after every release
// of the pointer: what an outside driver (the window's end-to-end test) reads to know the game.
class StatePrinter : public engine::Behaviour {
 public:
  void Update() override {
    const bool held = engine::Input::pointerHeld();
    if (_gameSceneAt < 0.0f && engine::SceneManager::ActiveSceneName() == GAME_SCENE) {
      _gameSceneAt = engine::Time::unscaledTime();
    }
    if (!_printedStart && _gameSceneAt >= 0.0f &&
        engine::Time::unscaledTime() - _gameSceneAt >= 0.3f) {
      _printedStart = true;
      Print();
    }
    if (_wasHeld && !held) _releasedAt = engine::Time::unscaledTime();
    // Half a second after a release: the drop, its clearing and any new deal have run.
    if (_releasedAt >= 0.0f && engine::Time::unscaledTime() - _releasedAt >= 0.5f) {
      _releasedAt = -1.0f;
      Print();
    }
    _wasHeld = held;
  }

 private:
  static void Print() {
    std::fputs(GameStateJson(true).c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  float _gameSceneAt = -1.0f;
  bool _printedStart = false;
  bool _wasHeld = false;
  float _releasedAt = -1.0f;
};

bool HasDisplay() {
  // A video driver chosen by hand (the dummy one of the tests, say) is taken as it is.
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  if (driver != nullptr && *driver != '\0') return true;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// --show-ad: brings up one test ad as soon as it has loaded (for screenshots and the window
// test; the game itself shows ads only where its flow asks for them).
class ShowAdWhenReady : public engine::Behaviour {
 public:
  std::string format;
  void Update() override {
    Admobs* a = Admobs::Existing();
    if (a == nullptr) return;
    AdsManager* policy = AdsManager::Instance();
    bool shown = true;
    if (format == "banner") {
      policy->ShowBanner();
    } else if (format == "interstitial" && a->IsInterstitialAdLoaded()) {
      policy->ForceShowInterstitial({});
    } else if (format == "rewarded" && a->IsRewardedAdLoaded()) {
      Context::ShowVideoAds("test", {}, {});
    } else if (format == "appopen" && a->appOpenAd) {
      a->ShowAppOpenAd();
    } else {
      shown = false;
    }
    if (shown) SetEnabled(false);
  }
};
}  // namespace

int RunWindow(const AppOptions& options) {
#ifdef __linux__
  // Without a display the window would open nowhere and the game would run unseen.
  if (!HasDisplay()) {
    std::fputs(
        "brixa: no display (DISPLAY and WAYLAND_DISPLAY are not set); use --headless to play "
        "without a window\n",
        stderr);
    return 1;
  }
#endif
  engine::SdlOptions sdl;
  sdl.width = options.width;
  sdl.height = options.height;
  sdl.fontPath = options.fontPath;
  sdl.screenshotPath = options.screenshotPath;
  sdl.screenshotAfter = options.screenshotAfter;
  int code = 1;
  {
    engine::SdlBackend backend(sdl);
    if (!backend.ok()) return 1;
    StartSession(options);
    if (options.printState) {
      engine::GameObject* printer = engine::GameObject::Create("StatePrinter");
      engine::DontDestroyOnLoad(printer);
      printer->AddComponent<StatePrinter>();
    }
    if (!options.showAd.empty()) {
      engine::GameObject* trigger = engine::GameObject::Create("ShowAdWhenReady");
      engine::DontDestroyOnLoad(trigger);
      trigger->AddComponent<ShowAdWhenReady>()->format = options.showAd;
    }
    code = backend.Run();
    engine::Engine::Reset();  // every object goes before the window and the audio device
  }
  return code;
}
