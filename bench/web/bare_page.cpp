// The floor under the page's first frame (bench/web_page.cjs loads it beside the game): a page
// of our own stack, linked by the same emscripten with the game's runtime settings (its file
// system included) and started the way the game's page starts (the code fetched and compiled
// from the head), whose first animation frame fills the canvas and draws one line of text, as
// the trivial page does in plain script. What it takes over the trivial page is what the
// runtime costs before any of the game's code runs.
//
// Built with BARE_PAGE_SIZED, it also carries about as much code as the game's module (functions
// that never run, made by the build): what taking in the game's bytes adds.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace {

EM_JS(void, DrawFirstFrame, (), {
  var canvas = document.getElementById('canvas');
  canvas.width = 864;
  canvas.height = 1536;
  var c = canvas.getContext('2d');
  c.fillStyle = '#1b1d24';
  c.fillRect(0, 0, 864, 1536);
  c.fillStyle = '#c8ccd8';
  c.font = '40px sans-serif';
  c.textAlign = 'center';
  c.fillText('brixa', 432, 768);
  window.brixa.firstFrameMs = performance.now();
});

EM_BOOL Frame(double, void*) {
  DrawFirstFrame();
  return EM_FALSE;
}

}  // namespace

#ifdef BARE_PAGE_SIZED
// Made by the build (CMakeLists.txt beside this file).
extern unsigned (*const kBareFillers[])(unsigned);
extern const unsigned kBareFillerCount;
#endif

// Exported so that the linker keeps the filler; nothing calls it.
extern "C" EMSCRIPTEN_KEEPALIVE unsigned bare_page_filler(unsigned which, unsigned x) {
#ifdef BARE_PAGE_SIZED
  return kBareFillers[which % kBareFillerCount](x);
#else
  return which + x;
#endif
}

int main() {
  emscripten_request_animation_frame(&Frame, nullptr);
  return 0;
}
