// The cross-promotion end to end: the real program fetches its configuration from a server on
// 127.0.0.1, lists and shows the promoted apps, opens the tapped ones and writes the events; a
// second start without the server shows the same apps from what the first one stored.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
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

using Ran = ProgramRun;

std::vector<std::string> Events(const std::filesystem::path& file) {
  std::vector<std::string> events;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    const Json e = Json::parse(line, nullptr, false);
    events.push_back(e.is_object() ? e.value("event", "") : "not JSON: " + line);
  }
  return events;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
  std::sort(v.begin(), v.end());
  return v;
}

// The views switched on, by name.
std::map<std::string, Json> Views(const Json& state) {
  std::map<std::string, Json> views;
  for (const Json& v : state["promotion"]["views"]) views[v["view"].get<std::string>()] = v;
  return views;
}

class PromotionScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = MakeTempFolder("promotion");
    ASSERT_FALSE(folder.empty());
    auto app = [this](const std::string& id, const std::string& name, Json score, Json active) {
      Json a = {{"name", name},
                {"link", "https://example.com/" + id},
                {"image", server.Address("/" + id + ".png")},
                {"full_image", server.Address("/" + id + "-full.png")},
                {"id", id},
                {"package", "com.example." + id},
                {"score", score}};
      if (!active.is_null()) a["active"] = active;
      return a;
    };
    apps = Json::array({app("sky", "Sky Tiles", 3, true), app("leaf", "Leaf Merge", "1", "TRUE"),
                        app("here", "Installed", 1, true), app("quiet", "No Active", 1, nullptr)});
    const Json config = {{"show_banner", 1}, {"DelayFullBanner", 30}, {"AppPromotion", apps}};
    server.Serve("/config.json", {200, config.dump(), "", false});
    std::uint32_t colour = 0xff2060d0u;
    for (const char* id : {"sky", "leaf", "here", "quiet"}) {
      server.Serve("/" + std::string(id) + ".png", {200, Png(48, 48, colour), "", false});
      server.Serve("/" + std::string(id) + "-full.png", {200, Png(120, 90, colour), "", false});
      colour += 0x00301000u;
    }
  }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }

  std::string Args() const {
    return "--seed 7 --installed-apps com.example.here --remote-config " +
           server.Address("/config.json");
  }

  LoopbackHttpServer server;
  std::filesystem::path folder;
  Json apps;
};

TEST_F(PromotionScriptTest, FetchedAppsShowAreTappedAndStayForTheNextStartOffline) {
  // The icon's button comes on only with ShowCross 1. Each download is answered in the frame
  // after it started, so the wait only has to pass the panel's 10 seconds and a few of the
  // 3-second switches that bring the other app.
  const Ran first = RunProgram(folder, Args(),
                               "setpref ShowCross int 1\n"
                               "wait 20\n"
                               "prefs\n"
                               "state\n"
                               "click ButtonPromotion\n"
                               "click ButtonPromotionClose\n"
                               "click ButtonPromotionIcon\n"
                               "state\n"
                               "quit\n");
  ASSERT_EQ(first.code, 0) << first.err;
  ASSERT_EQ(first.lines.size(), 3u) << first.err;

  const Json& prefs = first.lines[0];
  ASSERT_TRUE(prefs.contains("APP_PROMOTION")) << prefs.dump();
  EXPECT_EQ(Json::parse(prefs["APP_PROMOTION"].get<std::string>()), apps)
      << "the promotion text is stored as it came";
  EXPECT_EQ(prefs["DelayFullBanner"], 30.0);
  EXPECT_EQ(prefs["PercentShowStart"], 0.75) << "absent from the configuration: its default";
  EXPECT_EQ(prefs["SHOW_BANNER"], 1);

  // Listed: active and not installed; the app without "active" never is.
  const Json& shown = first.lines[1];
  EXPECT_EQ(Sorted(shown["promotion"]["apps"].get<std::vector<std::string>>()),
            (std::vector<std::string>{"Leaf Merge", "Sky Tiles"}));
  auto views = Views(shown);
  ASSERT_EQ(views.size(), 2u) << shown.dump();
  for (const char* name : {"PromotionIcon", "PanelPromotion"}) {
    ASSERT_TRUE(views.count(name)) << name;
    EXPECT_TRUE(views[name]["button"].get<bool>()) << name;
    EXPECT_FALSE(views[name]["shown"].is_null()) << name;
  }

  // The panel's card opens its app, its x closes it, then the icon opens its app.
  const Json& after = first.lines[2];
  EXPECT_EQ(Views(after).count("PanelPromotion"), 0u) << "closed";
  const auto opened = after["opened"].get<std::vector<std::string>>();
  ASSERT_EQ(opened.size(), 2u) << after.dump();
  const std::map<std::string, std::string> linkOf = {
      {"CLICK_Sky_Tiles", "https://example.com/sky"},
      {"CLICK_Leaf_Merge", "https://example.com/leaf"}};
  std::vector<std::string> clicks;
  std::vector<std::string> shows;
  for (const std::string& e : Events(folder / "data" / "analytics.jsonl")) {
    if (e.rfind("CLICK_", 0) == 0) clicks.push_back(e);
    if (e.rfind("SHOW_", 0) == 0) shows.push_back(e);
  }
  ASSERT_EQ(clicks.size(), 2u);
  for (std::size_t i = 0; i < clicks.size(); ++i) {
    ASSERT_TRUE(linkOf.count(clicks[i])) << clicks[i];
    EXPECT_EQ(linkOf.at(clicks[i]), opened[i]) << "each tap names the app whose link it opened";
  }
  for (const char* e : {"SHOW_Sky_Tiles", "SHOW_Leaf_Merge"}) {
    EXPECT_NE(std::find(shows.begin(), shows.end(), e), shows.end()) << e;
  }
  for (const char* file :
       {"Apps/sky.png", "Apps/leaf.png", "AppsPromotion/sky.png", "AppsPromotion/leaf.png"}) {
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / file)) << file;
  }

  // The next start finds no server: the stored promotion and the cached pictures show.
  for (const char* path : {"/config.json", "/sky.png", "/leaf.png", "/sky-full.png",
                           "/leaf-full.png", "/here.png", "/quiet.png"}) {
    server.Serve(path, {404, "", "", false});
  }
  const Ran offline = RunProgram(folder, Args(), "wait 11\nstate\nquit\n");
  ASSERT_EQ(offline.code, 0) << offline.err;
  ASSERT_EQ(offline.lines.size(), 1u) << offline.err;
  EXPECT_EQ(Sorted(offline.lines[0]["promotion"]["apps"].get<std::vector<std::string>>()),
            (std::vector<std::string>{"Leaf Merge", "Sky Tiles"}));
  auto again = Views(offline.lines[0]);
  ASSERT_EQ(again.size(), 2u) << offline.lines[0].dump();
  for (auto& [name, view] : again) {
    EXPECT_TRUE(view["button"].get<bool>()) << name << ": its picture came from the cache";
  }
  EXPECT_GE(server.requests("/config.json"), 2);
}

}  // namespace

// The download library is loaded at the first download: where it cannot be (missing or
// damaged), the game plays on with its built-in configuration and says why once; the
// downloads asked for fail as they would offline.
TEST_F(PromotionScriptTest, WithoutTheDownloadLibraryTheGamePlaysAndSaysSoOnce) {
  const std::filesystem::path libs = folder / "libs";
  std::filesystem::create_directories(libs);
  { std::ofstream(libs / "libcurl.so.4") << "not a library"; }
  const Ran ran = RunProgram(folder, Args(),
                             "setpref ShowCross int 1\n"
                             "wait 30\n"
                             "click ButtonPlay\n"
                             "autoplay 12\n"
                             "state\n"
                             "quit\n",
                             "LD_LIBRARY_PATH='" + libs.string() + "'");
  ASSERT_EQ(ran.code, 0) << ran.err;
  ASSERT_EQ(ran.lines.size(), 1u) << ran.err;
  EXPECT_GT(ran.lines[0]["score"].get<int>(), 0) << ran.err;
  EXPECT_EQ(ran.lines[0]["promotion"]["apps"].size(), 0u);
  EXPECT_EQ(server.requests("/config.json"), 0);
  std::size_t lines = 0;  // that name the library
  std::istringstream err(ran.err);
  for (std::string line; std::getline(err, line);)
    lines += line.find("libcurl") != std::string::npos;
  EXPECT_EQ(lines, 1u) << ran.err;
  EXPECT_NE(
      ran.err.find("Downloads are off: the download library libcurl.so.4 could not be loaded"),
      std::string::npos)
      << ran.err;
  EXPECT_NE(ran.err.find("config.json\" failed: downloads are off (no download library)"),
            std::string::npos)
      << ran.err;
}
