// Every screen of the game, in both themes and on four screen shapes, read through the real
// program's `layout` command: each text keeps inside the button, card or panel that holds it
// and on the screen, nothing a player reads or presses overlaps something else, and every
// button is big enough for a thumb.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "support/LoopbackHttpServer.h"
#include "support/ProgramRun.h"
#include "support/TempFolder.h"
#include "support/TestImages.h"

namespace {

using Json = nlohmann::ordered_json;

struct Shape {
  const char* name;
  int width;
  int height;
};
constexpr Shape kShapes[] = {
    {"9:16", 540, 960}, {"9:19.5", 540, 1170}, {"9:21", 540, 1260}, {"3:4", 768, 1024}};

// The screens, in the order the scripts print them.
// With the simulated ad networks: the test ads as the player sees them.
const char* const kSimulatedScreens[] = {
    "loading",   "app-open ad",     "app-open ad finished", "menu",          "game with bar",
    "pause",     "use-item popup",  "rewarded ad",          "reward earned", "continue offer",
    "end panel", "interstitial ad", "menu after a game"};
const char* const kSimulatedScript =
    "setpref ShowCross int 1\n"
    "frames 3\n"
    "layout\n"
    "wait 2\n"
    "layout\n"
    "wait 6\n"
    "layout\n"
    "click AdClose\n"
    "wait 1\n"
    "layout\n"
    "click ButtonPlay\n"
    "wait 1\n"
    "layout\n"
    "click ButtonPause\n"
    "wait 0.3\n"
    "layout\n"
    "click ButtonResume\n"
    "click ButtonItem1\n"
    "wait 0.3\n"
    "layout\n"
    "click ButtonYes\n"
    "wait 1\n"
    "layout\n"
    "wait 6\n"
    "layout\n"
    "click AdClose\n"
    "wait 1\n"
    "autoplay 500\n"
    "wait 2\n"
    "layout\n"
    "click ButtonNoThanks\n"
    "wait 0.3\n"
    "layout\n"
    "wait 2\n"
    "layout\n"
    "click AdClose\n"
    "click ButtonEndHome\n"
    "wait 0.5\n"
    "layout\n";

// With the scripted ad networks: every notice the popup gives.
const char* const kScriptedScreens[] = {"video-not-ready popup", "video-skipped popup",
                                        "video-failed popup"};
const char* const kScriptedScript =
    "wait 2.5\n"
    "click ButtonPlay\n"
    "wait 1\n"
    "click ButtonItem1\n"
    "wait 0.3\n"
    "click ButtonYes\n"
    "wait 0.3\n"
    "layout\n"
    "click ButtonYes\n"
    "ad a init\n"
    "wait 0.5\n"
    "ad a rewarded loaded\n"
    "click ButtonItem1\n"
    "wait 0.3\n"
    "click ButtonYes\n"
    "wait 0.3\n"
    "ad a rewarded opened\n"
    "ad a rewarded closed\n"
    "wait 0.5\n"
    "layout\n"
    "click ButtonYes\n"
    "ad a rewarded loaded\n"
    "click ButtonItem1\n"
    "wait 0.3\n"
    "click ButtonYes\n"
    "wait 0.3\n"
    "ad a rewarded failed\n"
    "wait 0.5\n"
    "layout\n";

// The cross-promotion: its icon on the menu and its panel in the game, once their pictures
// have come (without ads, which would cover them).
const char* const kPromotionScreens[] = {"menu with the promotion icon", "promotion panel"};
const char* const kPromotionScript =
    "setpref ShowCross int 1\n"
    "wait 300\n"
    "layout\n"
    "click ButtonPlay\n"
    "wait 300\n"
    "layout\n";

using Ran = ProgramRun;

struct Box {
  float x, y, w, h;
  static Box Of(const Json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()};
  }
  // Inside `outer`, to within a pixel's rounding.
  bool Within(const Box& outer) const {
    constexpr float e = 1.0f;
    return x >= outer.x - e && y >= outer.y - e && x + w <= outer.x + outer.w + e &&
           y + h <= outer.y + outer.h + e;
  }
  // Overlap by more than a pixel each way.
  bool Overlaps(const Box& o) const {
    const float ox = std::min(x + w, o.x + o.w) - std::max(x, o.x);
    const float oy = std::min(y + h, o.y + o.h) - std::max(y, o.y);
    return ox > 1.0f && oy > 1.0f;
  }
};

std::string Describe(const Json& item) {
  std::string s = item["kind"].get<std::string>() + " " + item["name"].get<std::string>();
  if (item.contains("text")) s += " '" + item["text"].get<std::string>() + "'";
  const Box b = Box::Of(item["box"]);
  std::ostringstream at;
  at << " [" << b.x << "," << b.y << " " << b.w << "x" << b.h << "]";
  return s + at.str();
}

// The faults of one screen's layout, one line each.
std::vector<std::string> Faults(const Json& layout) {
  std::vector<std::string> faults;
  const float width = layout["screen"][0].get<float>();
  const float height = layout["screen"][1].get<float>();
  const Box screen{0.0f, 0.0f, width, height};
  const Json& items = layout["items"];
  auto holder = [](const Json& item) { return item["in"]["name"].get<std::string>(); };
  auto reachableButton = [](const Json& item) {
    return item["kind"] == "button" && item["reachable"].get<bool>();
  };
  auto pressable = [](const Json& item) {
    return item["kind"] != "text" && item["reachable"].get<bool>();
  };
  for (const Json& item : items) {
    const Box box = Box::Of(item["box"]);
    const Box in = Box::Of(item["in"]["box"]);
    if (!box.Within(screen)) faults.push_back(Describe(item) + " runs off the screen");
    if (holder(item) != "screen" && !box.Within(in)) {
      faults.push_back(Describe(item) + " runs out of " + holder(item));
    }
    if (item["kind"] == "button" && std::min(box.w, box.h) < 0.07f * width) {
      faults.push_back(Describe(item) + " is smaller than 0.07 of the screen's width");
    }
  }
  // The tray that holds the hand: on the screen, and clear of every button a press can reach
  // while the hand can be played (a panel over the game covers the tray too).
  bool trayChecked = false;
  for (const Json& piece : items) {
    if (piece["kind"] != "piece") continue;
    if (holder(piece) == "screen") {
      faults.push_back(Describe(piece) + " has no tray under it");
      continue;
    }
    if (trayChecked || !piece["reachable"].get<bool>()) continue;
    trayChecked = true;  // one tray holds the whole hand
    const std::string tray = "the hand's tray in " + holder(piece);
    const Box box = Box::Of(piece["in"]["box"]);
    if (!box.Within(screen)) faults.push_back(tray + " runs off the screen");
    for (const Json& other : items) {
      if (reachableButton(other) && box.Overlaps(Box::Of(other["box"]))) {
        faults.push_back(tray + " overlaps " + Describe(other));
      }
    }
  }
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      const Json& a = items[i];
      const Json& b = items[j];
      const std::string ka = a["kind"], kb = b["kind"];
      bool compared = false;
      if (ka == "text" && kb == "text") {
        compared = holder(a) == holder(b);  // texts on one button, card or screen
      } else if (ka == "text" || kb == "text") {
        // A text against a button that does not hold it, on the same card. A text wholly on
        // a button reads as its label (a press on it presses the button): only a text that
        // crosses a button's edge is in its way.
        const Json& text = ka == "text" ? a : b;
        const Json& other = ka == "text" ? b : a;
        compared = reachableButton(other) && holder(text) != other["name"] &&
                   holder(text) == holder(other) &&
                   !Box::Of(text["box"]).Within(Box::Of(other["box"]));
      } else {
        // Buttons and hand pieces that a press can reach, but for a button on a button (the
        // close button of a card that is a button itself).
        compared = pressable(a) && pressable(b) && holder(a) != b["name"] && holder(b) != a["name"];
      }
      if (compared && Box::Of(a["box"]).Overlaps(Box::Of(b["box"]))) {
        faults.push_back(Describe(a) + " overlaps " + Describe(b));
      }
    }
  }
  return faults;
}

class LayoutTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The walks through the game and its ads have nothing to promote: the promotion comes
    // with its pictures, at a moment no script can tell.
    server.Serve("/plain.json",
                 {200, Json{{"show_banner", 1}, {"DelayFullBanner", 1}}.dump(), "", false});
    // One promoted app, served here, so that its icon and panel come up.
    const Json app = {{"name", "Sky Tiles"},
                      {"link", "https://example.com/sky"},
                      {"image", server.Address("/sky.png")},
                      {"full_image", server.Address("/sky-full.png")},
                      {"id", "sky"},
                      {"package", "com.example.sky"},
                      {"score", 3},
                      {"active", true}};
    const Json config = {{"show_banner", 1}, {"DelayFullBanner", 1}, {"AppPromotion", {app}}};
    server.Serve("/config.json", {200, config.dump(), "", false});
    server.Serve("/sky.png", {200, Png(48, 48, 0xff2060d0u), "", false});
    server.Serve("/sky-full.png", {200, Png(120, 90, 0xffd06020u), "", false});
  }

  // Runs the script on every shape in both themes; the faults of each screen, by screen. With
  // `until`, a run whose screens do not each show the object named for it is made again (a
  // download that the frames ran past), a few times at most.
  void Walk(const std::string& ads, const char* script, const char* const* screens,
            std::size_t count, const char* config = "/plain.json",
            const std::vector<std::string>& until = {}) {
    for (const Shape& shape : kShapes) {
      for (const int light : {1, 0}) {
        const std::string where = std::string(shape.name) + (light != 0 ? " light" : " dark");
        SCOPED_TRACE(where);
        const std::string args = "--ads " + ads + " --seed 7 --size " +
                                 std::to_string(shape.width) + "x" + std::to_string(shape.height) +
                                 " --remote-config " + server.Address(config);
        Ran ran;
        std::filesystem::path folder;
        for (int attempt = 0;; ++attempt) {
          std::error_code ec;
          if (!folder.empty()) std::filesystem::remove_all(folder, ec);
          folder = MakeTempFolder("layout");
          ASSERT_FALSE(folder.empty());
          ran = RunProgram(folder, args,
                           "setpref LIGHT int " + std::to_string(light) + "\n" + script);
          ASSERT_EQ(ran.code, 0) << ran.err;
          ASSERT_EQ(ran.lines.size(), count) << ran.err;
          bool all = true;
          for (std::size_t i = 0; i < until.size() && i < count; ++i) {
            bool shown = false;
            // Compared as text: a comparison of the JSON value with a string trips g++ 12's
            // array-bounds warning at -O3, which stops the release build.
            for (const Json& item : ran.lines[i]["items"]) {
              shown |= item.value("name", std::string()) == until[i];
            }
            all &= shown;
          }
          if (all) break;
          ASSERT_LT(attempt, 9) << "the promotion's pictures never came";
        }
        for (std::size_t i = 0; i < count; ++i) {
          ASSERT_TRUE(ran.lines[i].is_object() && ran.lines[i].contains("items"));
          for (const std::string& fault : Faults(ran.lines[i])) {
            ADD_FAILURE() << where << ", " << screens[i] << ": " << fault;
          }
        }
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
      }
    }
  }

  LoopbackHttpServer server;
};

TEST_F(LayoutTableTest, EveryScreenWithTheTestAds) {
  Walk("simulated", kSimulatedScript, kSimulatedScreens, std::size(kSimulatedScreens));
}

TEST_F(LayoutTableTest, TheCrossPromotion) {
  Walk("off", kPromotionScript, kPromotionScreens, std::size(kPromotionScreens), "/config.json",
       {"ButtonPromotionIcon", "ButtonPromotion"});
}

TEST_F(LayoutTableTest, EveryNoticeOfThePopup) {
  Walk("scripted", kScriptedScript, kScriptedScreens, std::size(kScriptedScreens));
}

// The check itself, on small made-up screens: each fault it must see, and a clean screen.
TEST(LayoutFaults, SeesEachKindOfFault) {
  auto text = [](const char* name, Json box, const char* in, Json inBox) {
    return Json{{"name", name},
                {"kind", "text"},
                {"text", name},
                {"box", box},
                {"in", {{"name", in}, {"box", inBox}}}};
  };
  auto button = [](const char* name, Json box, bool reachable) {
    return Json{{"name", name},
                {"kind", "button"},
                {"box", box},
                {"in", {{"name", "screen"}, {"box", {0, 0, 100, 200}}}},
                {"reachable", reachable}};
  };
  auto piece = [](const char* name, Json box, Json trayBox) {
    return Json{{"name", name},
                {"kind", "piece"},
                {"box", box},
                {"in", {{"name", "HandTray"}, {"box", trayBox}}},
                {"reachable", true}};
  };
  const Json card = {10, 10, 80, 80};
  const Json tray = {5, 120, 90, 40};
  struct Case {
    const char* what;
    Json items;
    std::size_t faults;
  } cases[] = {
      {"clean",
       {text("A", {20, 20, 30, 10}, "Card", card), button("B", {20, 100, 40, 20}, true)},
       0},
      {"text out of its card", {text("A", {5, 20, 30, 10}, "Card", card)}, 1},
      {"text off the screen", {text("A", {90, 20, 30, 10}, "screen", {0, 0, 100, 200})}, 1},
      {"two texts on one card",
       {text("A", {20, 20, 30, 10}, "Card", card), text("B", {30, 25, 30, 10}, "Card", card)},
       1},
      {"buttons that overlap",
       {button("A", {20, 100, 40, 20}, true), button("B", {50, 110, 40, 20}, true)},
       1},
      {"a covered button is not pressed",
       {button("A", {20, 100, 40, 20}, true), button("B", {50, 110, 40, 20}, false)},
       0},
      {"a small button", {button("A", {20, 100, 6, 20}, true)}, 1},
      {"a hand in its tray",
       {piece("P", {20, 125, 20, 20}, tray), button("B", {20, 170, 40, 20}, true)},
       0},
      {"a piece out of its tray", {piece("P", {20, 110, 20, 20}, tray)}, 1},
      {"a tray over a button",
       {piece("P", {20, 125, 20, 20}, tray), button("B", {20, 150, 40, 20}, true)},
       1},
  };
  for (const Case& c : cases) {
    const Json layout = {{"screen", {100, 200}}, {"items", c.items}};
    EXPECT_EQ(Faults(layout).size(), c.faults) << c.what;
  }
}

}  // namespace
