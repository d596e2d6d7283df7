#include "app/WindowMain.h"

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "app/App.h"
#include "app/GameState.h"
#include "app/ReplayRun.h"
#include "brixa/replay/BP_ReplayPlayer.h"
#include "common/Context.h"
#include "common/ShellSession.h"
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
// A state line is due: printed once the window is at rest (nothing drawn, nothing scheduled).
bool gStateDue = false;

void PrintStateAtRest() {
  if (!gStateDue) return;
  gStateDue = false;
  std::fputs(GameStateJson(true).c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

// Asks for a state line once the game scene's main menu has come, then after every release of
// the pointer and every Enter or Space: what an outside driver (the window's end-to-end test)
// reads to know the game. Each line is printed when the window is next at rest, so the drop,
// its clearing, any new deal and whatever runs on a timer have run and are on the screen.
class StatePrinter : public engine::Behaviour {
 public:
  void Update() override {
    if (!_sawGameScene && engine::SceneManager::ActiveSceneName() == GAME_SCENE) {
      _sawGameScene = true;
      gStateDue = true;
    }
    // A drop by keys is a release too.
    const bool dropKey = engine::Input::GetKeyDown(engine::Key::Return) ||
                         engine::Input::GetKeyDown(engine::Key::Space);
    if (engine::Input::pointerReleased() || dropKey) gStateDue = true;
  }

 private:
  bool _sawGameScene = false;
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
// Plays a replay file once the game scene is up, at the pace asked for; with --print-state it
// prints a state line when half of its events have played and one when it has played out. A replay
// the game refuses ends the program with its one line and exit code 2.
class StartReplayWhenReady : public engine::Behaviour {
 public:
  std::string text;
  float speed = 1.0f;
  bool printState = false;
  engine::SdlBackend* backend = nullptr;
  static inline bool refused = false;

  void Update() override {
    BP_ReplayPlayer* player = _player.Get();
    if (player == nullptr) {
      if (engine::SceneManager::ActiveSceneName() != GAME_SCENE) return;
      player = engine::FindObjectOfType<BP_ReplayPlayer>();
      if (player == nullptr) return;
      _player = player;
      player->speed = speed;
      std::string error;
      if (!player->Load(text, error) || !player->Play(error)) {
        std::fprintf(stderr, "brixa: %s\n", error.c_str());
        refused = true;
        if (backend != nullptr) backend->RequestQuit();
        SetEnabled(false);
      }
      return;
    }
    if (printState && !_printedHalf && player->played() * 2 >= player->replay().events.size()) {
      _printedHalf = true;
      Print();
    }
    if (!player->Finished()) return;
    if (_finishedAt < 0.0f) _finishedAt = engine::Time::unscaledTime();
    // The last drop's clearing and the end of the game play out before the last line.
    const float left = 2.0f - (engine::Time::unscaledTime() - _finishedAt);
    if (left > 0.0f) {
      engine::Engine::UpdateWithin(left);
      return;
    }
    if (printState) Print();
    SetEnabled(false);
  }

 private:
  static void Print() {
    std::fputs(GameStateJson(true).c_str(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }
  bool _printedHalf = false;
  engine::Ref<BP_ReplayPlayer> _player;
  float _finishedAt = -1.0f;
};

// The heap-allocation counter of a benchmark's preloaded library, when there is one.
std::uint64_t (*HeapCounter())() {
  return reinterpret_cast<std::uint64_t (*)()>(dlsym(RTLD_DEFAULT, "brixa_heap_allocations"));
}

// steady_clock microseconds at which this process was started: from the launcher's note of
// the wall clock just before it started us (BRIXA_LAUNCH_NS, nanoseconds since the epoch) when
// it left one, else from the kernel's start time (to a hundredth of a second).
std::int64_t ExecMicros() {
  using namespace std::chrono;
  const std::int64_t steadyNow =
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
  if (const char* launch = std::getenv("BRIXA_LAUNCH_NS"); launch != nullptr) {
    long long ns = 0;
    const char* end = launch + std::strlen(launch);
    if (auto [p, ec] = std::from_chars(launch, end, ns); ec == std::errc() && p == end) {
      const std::int64_t realNow =
          duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
      return steadyNow - (realNow - ns / 1000);
    }
  }
  // Field 22 of /proc/self/stat, after the command name in parentheses.
  std::FILE* f = std::fopen("/proc/self/stat", "r");
  if (f == nullptr) return steadyNow;
  char line[1024] = {};
  const std::size_t n = std::fread(line, 1, sizeof line - 1, f);
  std::fclose(f);
  const char* close = std::strrchr(line, ')');
  if (n == 0 || close == nullptr) return steadyNow;
  const char* p = close + 2;  // field 3
  for (int field = 3; field < 22 && p != nullptr; ++field) {
    p = std::strchr(p, ' ');
    if (p != nullptr) ++p;
  }
  if (p == nullptr) return steadyNow;
  const unsigned long long ticks = std::strtoull(p, nullptr, 10);
  timespec boot{};
  clock_gettime(CLOCK_BOOTTIME, &boot);
  const double sinceBoot =
      static_cast<double>(boot.tv_sec) + static_cast<double>(boot.tv_nsec) / 1e9;
  const double age =
      sinceBoot - static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return steadyNow - static_cast<std::int64_t>(age * 1e6);
}

void PrintTimings(const engine::SdlBackend& backend, std::int64_t execMicros) {
  const std::int64_t present = backend.firstPresentMicros();
  if (present != 0) {
    std::fprintf(stderr, "timings: first frame presented %.1f ms after exec (%s renderer)\n",
                 static_cast<double>(present - execMicros) / 1000.0,
                 backend.softwareRenderer() ? "software" : "gpu");
  }
  const engine::SdlFrameFigures& d = backend.dragFigures();
  if (d.framesDrawn > 0) {
    std::fprintf(stderr, "timings: %lld frames drawn while dragging, %.3f ms CPU each",
                 static_cast<long long>(d.framesDrawn),
                 static_cast<double>(d.cpuMicros) / 1000.0 / static_cast<double>(d.framesDrawn));
    if (HeapCounter() != nullptr) {
      std::fprintf(stderr, ", %.2f heap allocations each",
                   static_cast<double>(d.heapAllocations) / static_cast<double>(d.framesDrawn));
    }
    std::fputc('\n', stderr);
  }
}
}  // namespace

int RunWindow(const AppOptions& options) {
  const std::int64_t execMicros = options.printTimings ? ExecMicros() : 0;
#ifdef __GLIBC__
  // Pictures (textures of the software renderer, a closed panel's art) are large blocks that
  // come and go; with a fixed threshold each is mapped on its own and given back to the
  // system when freed, where glibc's moving threshold would keep them in the heap for good.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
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
  switch (options.renderer) {
    case AppOptions::Renderer::Auto:
      sdl.renderer = engine::SdlRenderer::Auto;
      break;
    case AppOptions::Renderer::Gpu:
      sdl.renderer = engine::SdlRenderer::Gpu;
      break;
    case AppOptions::Renderer::Software:
      sdl.renderer = engine::SdlRenderer::Software;
      break;
  }
  sdl.heapAllocations = HeapCounter();
  sdl.width = options.width;
  sdl.height = options.height;
  sdl.fontPath = options.fontPath;
  sdl.screenshotPath = options.screenshotPath;
  sdl.screenshotAfter = options.screenshotAfter;
  if (options.printState) sdl.atRest = PrintStateAtRest;
  int code = 1;
  std::string replayText;
  if (!options.replay.empty()) {
    std::string error;
    if (!ReadReplayFile(options.replay, replayText, error)) {
      std::fprintf(stderr, "brixa: %s\n", error.c_str());
      return 2;
    }
  }
  {
    engine::SdlBackend backend(sdl);
    if (!backend.ok()) return 1;
    // The shell's state for this run; it goes after every object, before the window.
    ShellSession session;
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
    if (!options.replay.empty()) {
      engine::GameObject* starter = engine::GameObject::Create("StartReplayWhenReady");
      engine::DontDestroyOnLoad(starter);
      auto* start = starter->AddComponent<StartReplayWhenReady>();
      start->text = replayText;
      start->speed = options.replaySpeed;
      start->printState = options.printState;
      start->backend = &backend;
    }
    code = backend.Run();
    if (StartReplayWhenReady::refused) code = 2;
    if (options.printTimings) PrintTimings(backend, execMicros);
    engine::Engine::Reset();  // every object goes before the window and the audio device
  }
  return code;
}
