// A page that runs the engine's downloads in the browser against the test's local server and
// prints one JSON line of their outcomes to the console ("downloads: {...}"); the browser test
// checks them. Each case names a path the server answers in its own way.
#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Downloads.h"
#include "engine/Engine.h"
#include "engine/Files.h"
#include "engine/HeadlessBackend.h"

namespace {
// The name becomes the key of the case in the printed JSON, so it must be unique: a repeated one
// would keep gResults smaller than gExpected and nothing would be printed.
struct Case {
  const char* name;
  std::string address;
  engine::DownloadLimits limits;
};

engine::HeadlessBackend* gBackend = nullptr;
nlohmann::ordered_json gResults = nlohmann::ordered_json::object();
std::size_t gExpected = 0;
// Frame goes on being called after the line is out; this keeps it to one line.
bool gPrinted = false;

void Frame() {
  gBackend->Step();
  if (!gPrinted && gResults.size() == gExpected) {
    gPrinted = true;
    // The results hold raw downloaded bytes, which need not be UTF-8. With the replace handler
    // dump substitutes such bytes, where the default one would throw.
    std::printf(
        "downloads: %s\n",
        gResults.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
    std::fflush(stdout);
  }
}
}  // namespace

int main() {
  // Never deleted, since Frame uses it after main has returned.
  gBackend = new engine::HeadlessBackend(64, 64);
  const std::string origin = emscripten_run_script_string("window.location.origin");
  engine::Files::SetPersistentDataPath("/data");
  const std::vector<std::uint8_t> local{'l', 'o', 'c', 'a', 'l'};
  // The file has to exist before the "file" case starts; the blank in its name also tests
  // FileAddress.
  engine::Files::WriteAllBytes(engine::Files::PersistentDataPath() / "local file.txt", local);

  engine::DownloadLimits settings;
  engine::DownloadLimits picture;
  picture.maxBytes = engine::DownloadLimits::kImageBytes;
  picture.decodeImage = true;
  engine::DownloadLimits impatient;
  impatient.connectTimeoutMs = 300;
  const std::vector<Case> cases = {
      {"ok", origin + "/dl/ok", settings},
      {"missing", origin + "/dl/missing", settings},
      {"large", origin + "/dl/large", settings},
      {"largeStreamed", origin + "/dl/large-streamed", settings},
      {"silent", origin + "/dl/silent", impatient},
      {"picture", origin + "/dl/picture", picture},
      {"notPicture", origin + "/dl/ok", picture},
      {"file", engine::Downloads::FileAddress("/data/local file.txt"), settings},
      {"refused", "ftp://127.0.0.1/x", settings},
  };
  gExpected = cases.size();
  for (const Case& c : cases) {
    // The callback may run after main has returned and cases is gone, so it owns a copy of the
    // name.
    const std::string name = c.name;
    engine::Downloads::Start(c.address, c.limits, [name](engine::DownloadResult r) {
      nlohmann::ordered_json out;
      out["error"] = r.error;
      // Only the first 16 bytes are printed; "size" carries the full length.
      out["bytes"] = std::string(r.bytes.begin(), r.bytes.end()).substr(0, 16);
      out["size"] = r.bytes.size();
      if (r.image) out["image"] = {r.image->width, r.image->height};
      gResults[name] = out;
    });
  }
  // The last 0 makes this call return instead of simulating an endless loop; the browser then
  // calls Frame at its own frame rate.
  emscripten_set_main_loop(Frame, 0, 0);
  return 0;
}
