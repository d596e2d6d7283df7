// The floor under the game window's figures: a bare SDL2 program that opens a window of the
// game's size with the game's hints and renderer choice, clears, presents and idles. It draws
// a new frame (clear and present, nothing else) for every pointer movement while the button is
// held, as the game does while a piece is dragged, and for every window event; otherwise it
// sleeps in the event queue. With a sound device it opens one after the first present, as the
// game does, and plays silence. bench/window_bench.py runs it beside the game's builds.
//
//   bare_window [--size WxH] [--renderer auto|gpu|software] [--print-timings] [other words]
//
// Words it does not know (the game's own options) are ignored, so that one command line
// serves every build.
#include <SDL.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::int64_t SteadyMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// As the game decides it: software when OpenGL here could only be a software rasteriser.
bool OnlySoftwareOpenGl() {
  const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (forced != nullptr && *forced != '\0' && std::strcmp(forced, "0") != 0) return true;
  const char* video = SDL_GetCurrentVideoDriver();
  if (video == nullptr) return false;
  if (std::strcmp(video, "dummy") == 0 || std::strcmp(video, "offscreen") == 0) return true;
  for (int n = 128; n < 192; ++n) {
    const std::string node = "/dev/dri/renderD" + std::to_string(n);
    if (::access(node.c_str(), R_OK | W_OK) == 0) return false;
  }
  return true;
}

void Silence(void*, Uint8* stream, int len) { std::memset(stream, 0, static_cast<size_t>(len)); }

}  // namespace

int main(int argc, char** argv) {
  int width = 540;
  int height = 960;
  std::string renderer = "auto";
  bool timings = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--size" && i + 1 < argc) {
      std::sscanf(argv[++i], "%dx%d", &width, &height);
    } else if (a == "--renderer" && i + 1 < argc) {
      renderer = argv[++i];
    } else if (a == "--print-timings") {
      timings = true;
    }
  }
  const std::int64_t started = SteadyMicros();
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
  SDL_SetHint(SDL_HINT_WINDOWS_DPI_AWARENESS, "permonitorv2");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  const bool software = renderer == "software" || (renderer == "auto" && OnlySoftwareOpenGl());
  if (software) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  }
  SDL_Window* window =
      SDL_CreateWindow("brixa", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window == nullptr) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Renderer* r =
      SDL_CreateRenderer(window, -1, software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED);
  if (r == nullptr) {
    std::fprintf(stderr, "bare_window: %s\n", SDL_GetError());
    return 1;
  }
  const auto frame = [r] {
    SDL_SetRenderDrawColor(r, 40, 44, 52, 255);
    SDL_RenderClear(r);
    SDL_RenderPresent(r);
  };
  frame();
  if (timings) {
    std::fprintf(stderr, "timings: first frame presented %.1f ms after start of main\n",
                 static_cast<double>(SteadyMicros() - started) / 1000.0);
  }
  SDL_AudioDeviceID audio = 0;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 4096;
    want.callback = Silence;
    audio = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (audio != 0) {
      SDL_PauseAudioDevice(audio, 0);
    } else {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);  // as the game does: no device-watching thread left
    }
  }
  bool held = false;
  for (;;) {
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, 1000) == 0) continue;
    bool draw = false;
    do {
      if (e.type == SDL_QUIT) {
        if (audio != 0) SDL_CloseAudioDevice(audio);
        if (audio != 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_DestroyRenderer(r);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return 0;
      }
      if (e.type == SDL_MOUSEBUTTONDOWN) held = true;
      if (e.type == SDL_MOUSEBUTTONUP) held = false;
      if (e.type == SDL_WINDOWEVENT || (held && e.type == SDL_MOUSEMOTION)) draw = true;
    } while (SDL_PollEvent(&e) != 0);
    if (draw) frame();
  }
}
