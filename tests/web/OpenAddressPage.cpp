// A page that hands addresses to the engine's OpenAddress in the browser and prints one JSON
// line to the console ("open: {...}"): what each call answered and every window.open call the
// page made, recorded by a stand-in for window.open so that no tab opens. The browser test
// checks them.
#include <emscripten/emscripten.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/OpenAddress.h"

int main() {
  // clang-format off
  EM_ASM({
    window.opened = [];
    window.open = function(address, target, features) {
      window.opened.push([address, target, features]);
      return null;
    };
  });
  // clang-format on
  engine::OpenAddress::SetSystemHandler("the browser");
  nlohmann::ordered_json answers = nlohmann::ordered_json::object();
  for (const char* address :
       {"https://example.com/app?id=1&x='\"", "HTTP://example.com/", "market://details?id=a.b",
        "javascript:alert(1)", "file:///etc/passwd", "https://example.com/with blank",
        "data:text/html,hi", ""}) {
    answers[address] = engine::OpenAddress::Open(address);
  }
  const std::string opened = emscripten_run_script_string("JSON.stringify(window.opened)");
  nlohmann::ordered_json out;
  out["answers"] = answers;
  out["opened"] = nlohmann::json::parse(opened, nullptr, false);
  std::printf("open: %s\n", out.dump().c_str());
  std::fflush(stdout);
  return 0;
}
