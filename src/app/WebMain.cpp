// brixa in a web page: the game on the page's canvas, saved in the browser's storage.
#include <emscripten/emscripten.h>

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>

#include "app/App.h"
#include "app/CommandLine.h"
#include "app/GameState.h"
#include "app/ScreenLayout.h"
#include "common/ShellSession.h"
#include "engine/Log.h"
#include "engine/WebBackend.h"

namespace {
// The backend lives as long as the page: main returns while the animation frames go on.
engine::WebBackend* gBackend = nullptr;

// The seed from the page's address (`?seed=N`), for a repeatable game.
std::optional<std::uint64_t> AddressSeed() {
  const std::optional<std::string> text = engine::WebBackend::AddressParameter("seed");
  if (!text || text->empty()) return std::nullopt;
  std::uint64_t seed = 0;
  const char* end = text->data() + text->size();
  const auto [p, ec] = std::from_chars(text->data(), end, seed);
  if (ec != std::errc() || p != end) return std::nullopt;
  return seed;
}
}  // namespace

// The game's state as the window's --print-state gives it (scene, board, hand, score, where
// the cells and pieces are on the canvas), for whatever drives the page from outside.
// What `layout` prints in a script, with the texts measured by the page's canvas.
extern "C" EMSCRIPTEN_KEEPALIVE const char* brixa_web_layout() {
  static std::string layout;
  layout = ScreenLayoutJson(&engine::WebBackend::MeasureText);
  return layout.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* brixa_web_state() {
  static std::string state;
  state = GameStateJson(true);
  return state.c_str();
}

// The build this wasm is of (the page's html and js carry theirs).
extern "C" EMSCRIPTEN_KEEPALIVE const char* brixa_web_build_id() { return BRIXA_BUILD_ID; }

int main() {
  // As on the desktop: info lines and the ad networks' commentary only when asked for
  // (`?verbose=1`), errors always.
  engine::Log::SetVerbose(engine::WebBackend::AddressParameter("verbose").has_value());
  engine::WebOptions web;
  gBackend = new engine::WebBackend(web);
  if (!gBackend->ok()) return 1;
  AppOptions options;
  options.dataDir = web.dataFolder;
  options.seed = AddressSeed();
  // The shell's state lives as long as the page, like the backend.
  new ShellSession();
  // The loading scene is drawn in the page's first animation frame, before the rest of the
  // start-up and the scene's first frame (WebBackend::Step).
  StartSessionSceneFirst(options);
  gBackend->Run();
  return 0;
}
