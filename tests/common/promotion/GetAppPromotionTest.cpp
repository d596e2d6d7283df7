/*
 * Checks how the promotion text becomes a list of apps and a folder of cached icons.
 * PromotionText::Parse is tested alone on small JSON texts; GetAppPromotion is tested as a whole,
 * with icons fetched from a loopback server, decoded and written as PNG files under Apps in the
 * data folder. Conversion fills the list at once, while the icons arrive over later frames, so
 * tests run the downloads to their end before they look at the files. The last test covers the
 * rule for which ids may name a cache file.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <set>

#include "common/promotion/GetAppPromotion.h"
#include "common/promotion/PromotionText.h"
#include "engine/Downloads.h"
#include "engine/Files.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestImages.h"

namespace {

// The colour of the icons this file serves.
constexpr std::uint32_t kIconColour = 0xff00ff00u;

// An app element of the promotion text; `extra` members are appended as they are.
std::string App(const std::string& id, const std::string& extra,
                const std::string& image = "https://127.0.0.1:1/none.png") {
  // The id goes into the name, link and package too: "a" gives "App a" and "p.a". It is inserted
  // unescaped, so an id may carry JSON escapes, and `extra` has to bring its own leading comma.
  return R"({"name": "App )" + id + R"(", "link": "https://example.com/)" + id +
         R"(", "image": ")" + image + R"(", "id": ")" + id + R"(", "package": "p.)" + id + "\"" +
         extra + "}";
}

std::vector<std::string> Names(const std::vector<AppPromotionData>& list) {
  std::vector<std::string> names;
  for (const auto& r : list) names.push_back(r.name);
  return names;
}

// An app is listed when it is active and its package is not installed, but its icon counts either
// way. stoppedAt is the index of the element that ended the reading; it is -1 when none did, which
// includes text that is not an array at all.
TEST(PromotionTextTest, MemberRulesDecideWhatIsListed) {
  const auto installed = [](const std::string& p) { return p == "p.installed"; };
  struct Case {
    std::string text;
    std::vector<std::string> listed;
    int icons;
    int stoppedAt;
  };
  // A score may be a number or text holding one, and active is read in any letter case. A missing
  // active merely keeps the app off the list, whereas a value that cannot be read ends the
  // reading: "yes", a null full_image, 2.5, or 99999999999, which is beyond 32 bits.
  const Case cases[] = {
      {"[]", {}, 0, -1},
      {"{}", {}, 0, -1},
      {"not json", {}, 0, -1},
      {"[" + App("a", R"(, "score": "7", "active": "TRUE")") + "," +
           App("b", R"(, "score": 7, "active": true)") + "]",
       {"App a", "App b"},
       2,
       -1},
      {"[" + App("a", R"(, "score": 1, "active": false)") + "," +
           App("installed", R"(, "score": 1, "active": true)") + "," + App("c", R"(, "score": 1)") +
           "]",
       {},
       3,
       -1},
      // A bad element ends the reading there; what came before stands.
      {"[" + App("a", R"(, "score": 1, "active": "true")") + R"(, {"name": "no link", "image":
        "x", "id": "n", "package": "p", "score": 1, "active": true}, )" +
           App("c", R"(, "score": 1, "active": true)") + "]",
       {"App a"},
       1,
       1},
      {"[" + App("a", R"(, "score": "many", "active": true)") + "]", {}, 0, 0},
      {"[" + App("a", R"(, "score": 1, "active": "yes")") + "]", {}, 0, 0},
      {"[" + App("a", R"(, "score": 1, "active": true, "full_image": null)") + "]", {}, 0, 0},
      {"[" + App("a", R"(, "score": 2.5, "active": true)") + "]", {}, 0, 0},
      {"[" + App("a", R"(, "score": 99999999999, "active": true)") + "]", {}, 0, 0},
      {"[1, " + App("a", R"(, "score": 1, "active": true)") + "]", {}, 0, 0},
  };
  for (const Case& c : cases) {
    const PromotionText::Read read = PromotionText::Parse(c.text, installed);
    EXPECT_EQ(Names(read.listed), c.listed) << c.text;
    EXPECT_EQ(static_cast<int>(read.icons.size()), c.icons) << c.text;
    EXPECT_EQ(read.stoppedAt, c.stoppedAt) << c.text;
  }
  // Members read through their text form: a numeric id, no large picture.
  const auto read = PromotionText::Parse(
      R"([{"name": "N", "link": "L", "image": "I", "id": 42, "package": "P", "score": " -3 ",
           "active": " False "}, {"name": "M", "link": "L", "image": "I", "id": "7",
           "package": "Q", "score": "+5", "active": "tRuE", "other": [1]}])",
      installed);
  // The first element's " False " is read despite its spaces and keeps it off the list, so
  // listed[0] is the second element, with "+5" read as 5. The first still has its icon, which is
  // why icons[0] holds id 42.
  ASSERT_EQ(read.listed.size(), 1u);
  EXPECT_EQ(read.listed[0].id, "7");
  EXPECT_EQ(read.listed[0].score, 5);
  EXPECT_EQ(read.listed[0].fullImage, "");
  EXPECT_EQ(read.icons[0].id, "42");
}

class GetAppPromotionTest : public EngineFixture {
 protected:
  // InFlight also counts downloads waiting for their turn, so the loop covers the whole queue. The
  // 10 s limit is real time and keeps a stuck download from hanging the test; reaching it is not
  // reported here, so the checks that follow have to notice. The last two frames let the work that
  // follows a finished download run.
  void RunUntilDownloadsEnd() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Step();
    while (engine::Downloads::InFlight() > 0 && std::chrono::steady_clock::now() < until) Step();
    Step(2);
  }
  // Every file under the data folder, relative to it.
  std::set<std::string> Files() const {
    // A set makes the result independent of the order in which the directory is walked. Folders
    // themselves are left out.
    std::set<std::string> out;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dataDir)) {
      if (e.is_regular_file()) out.insert(std::filesystem::relative(e.path(), dataDir).string());
    }
    return out;
  }
  LoopbackHttpServer server;
  engine::Log::Capture log;
};

TEST_F(GetAppPromotionTest, EveryElementsIconIsCachedAsPng) {
  server.Serve("/a.png", {200, Png(4, 4, kIconColour), "", false});
  server.Serve("/b.png", {200, Png(2, 3, kIconColour), "", false});
  GetAppPromotion* p = GetAppPromotion::Instance();
  // With p.b installed, app b is missing from the list, yet its icon is still fetched and saved.
  GetAppPromotion::SetInstalledPackages({"p.b"});
  p->ConvertDataToAppData(
      "[" + App("a", R"(, "score": 1, "active": true)", server.Address("/a.png")) + "," +
      App("b", R"(, "score": 1, "active": true)", server.Address("/b.png")) + "]");
  EXPECT_EQ(Names(p->listAppData), std::vector<std::string>{"App a"});
  EXPECT_TRUE(log.Contains(" ********LaunchOtherApp "));
  RunUntilDownloadsEnd();
  EXPECT_TRUE(log.Contains("Download done: a"));
  EXPECT_EQ(Files(), (std::set<std::string>{"Apps/a.png", "Apps/b.png"}));
  // Decoding the saved file shows that it holds a real picture: b.png was served 2 wide and 3
  // high, and the width must come back as 2.
  const auto bytes = engine::Files::ReadAllBytes(dataDir / "Apps" / "b.png");
  ASSERT_TRUE(bytes.has_value());
  std::string error;
  const auto image = engine::Image::Decode(*bytes, error);
  ASSERT_TRUE(image.has_value()) << error;
  EXPECT_EQ(image->width, 2);

  // The next conversion leaves only its own apps, in the same list object.
  const auto* list = &p->listAppData;
  // Code that holds a reference to the list must see the new content, so the conversion refills
  // the same object instead of replacing it.
  p->ConvertDataToAppData("[" + App("c", R"(, "score": 1, "active": true)") + "]");
  EXPECT_EQ(&p->listAppData, list);
  EXPECT_EQ(Names(p->listAppData), std::vector<std::string>{"App c"});
  // An empty array empties it and downloads nothing; an empty text changes nothing.
  p->ConvertDataToAppData("[]");
  EXPECT_TRUE(p->listAppData.empty());
  p->ConvertDataToAppData("[" + App("c", R"(, "score": 1, "active": true)") + "]");
  // App c's own download has to finish first; otherwise the zero expected after the empty array
  // could not be told apart from its leftover.
  RunUntilDownloadsEnd();
  p->ConvertDataToAppData("[]");
  EXPECT_EQ(engine::Downloads::InFlight(), 0);
  p->ConvertDataToAppData(App("c", R"(, "score": 1, "active": true)"));  // not an array
  EXPECT_TRUE(p->listAppData.empty());
}

// A long list: only its first 100 apps are read, listed and fetched, and their icons come
// four at a time.
TEST_F(GetAppPromotionTest, ALongListIsCutToItsFirstHundredAppsFetchedFourAtATime) {
  // One picture serves all the apps, so its request count is the number of icons fetched, while
  // the differing ids still give each its own file.
  server.Serve("/i.png", {200, Png(2, 2, kIconColour), "", false});
  std::string text = "[";
  for (int i = 0; i < 150; ++i) {
    if (i > 0) text += ",";
    text += App(std::to_string(i), R"(, "score": 1, "active": true)", server.Address("/i.png"));
  }
  GetAppPromotion* p = GetAppPromotion::Instance();
  p->ConvertDataToAppData(text + "]");
  EXPECT_EQ(p->listAppData.size(), 100u);
  // Ids start at 0, so the hundredth app is "App 99".
  EXPECT_EQ(p->listAppData.back().name, "App 99");
  EXPECT_EQ(log.Count("Promotion text: only its first 100 apps are read"), 1);
  Step();
  // Running counts the transfers under way, InFlight those plus the ones still queued.
  EXPECT_EQ(engine::Downloads::Running(), engine::Downloads::kMaxInFlight);
  EXPECT_EQ(engine::Downloads::InFlight(), 100);
  RunUntilDownloadsEnd();
  EXPECT_EQ(server.requests("/i.png"), 100);
  EXPECT_EQ(Files().size(), 100u);
}

// Each entry spoils one thing only: the first seven have bad ids with a good picture, the other
// seven have good ids with a bad source. None may leave a file behind.
TEST_F(GetAppPromotionTest, BadIdsAndBadDownloadsWriteNothing) {
  const std::string png = Png(4, 4, kIconColour);
  server.Serve("/ok.png", {200, png, "", false});
  server.Serve("/garbage.png", {200, "<html>not a picture</html>", "", false});
  // Dropping the last 20 bytes keeps the start of the PNG intact, so it is recognised as an image
  // and fails as damaged, unlike the garbage entry.
  server.Serve("/truncated.png", {200, png.substr(0, png.size() - 20), "", false});
  // 5000 by 1 exceeds the 4096 limit in width alone.
  server.Serve("/huge.png", {200, Png(5000, 1, kIconColour), "", false});
  server.Redirect("/loop.png", "/loop.png");
  server.Redirect("/elsewhere.png", "file:///etc/hostname");
  std::string text = "[";
  int n = 0;
  // A path that starts with a slash is served by the loopback server and gets its address;
  // anything else is used as a full address.
  auto add = [&](const std::string& id, const std::string& path) {
    if (n++ > 0) text += ",";
    const std::string address = path[0] == '/' ? server.Address(path) : path;
    text += App(id, R"(, "score": 1, "active": true)", address);
  };
  // Two ids pass through two layers of escaping: the sixth reaches the parser's output as a\b with
  // one backslash, the seventh with a null character inside it.
  for (const char* id : {"../../prefs", "a/b", "..", ".", "", "a\\\\b", "nul\\u0000x"}) {
    add(id, "/ok.png");
  }
  add("missing", "/missing.png");
  add("garbage", "/garbage.png");
  add("truncated", "/truncated.png");
  add("huge", "/huge.png");
  add("loop", "/loop.png");
  add("elsewhere", "/elsewhere.png");
  add("local", "file:///etc/hostname");
  text += "]";
  const std::set<std::string> before = Files();
  GetAppPromotion::Instance()->ConvertDataToAppData(text);
  // Seven bad ids and seven bad downloads make 14: a failing icon does not take its app off the
  // list.
  EXPECT_EQ(GetAppPromotion::Instance()->listAppData.size(), 14u) << "listed all the same";
  RunUntilDownloadsEnd();
  EXPECT_EQ(Files(), before);
  // Files() skips folders, so the comparison above would miss an empty Apps folder.
  EXPECT_FALSE(std::filesystem::exists(dataDir / "Apps"));
  EXPECT_EQ(server.requests("/ok.png"), 0) << "an id that names no file is not fetched";
  EXPECT_EQ(log.Count("names no cache file"), 7);
  // The messages belong to the entries from "missing" to "elsewhere", in the same order.
  for (const char* error :
       {"HTTP status 404", "not an image", "damaged image", "larger than 4096 by 4096",
        "more than 5 redirects", "redirected to a scheme other than http or https"}) {
    EXPECT_TRUE(log.Contains(error)) << error;
  }
}

TEST(CacheFileNameTest, OnlyPlainFileNames) {
  // Three dots make an ordinary file name; only "." and ".." have a special meaning as paths.
  for (const char* id : {"a", "app-1", "42", "...", "a.b"}) {
    EXPECT_TRUE(GetAppPromotion::NamesCacheFile(id)) << id;
  }
  // The explicit length of 3 keeps the null character and the b after it; built from the literal
  // alone, the view would end at "a", which is a valid name.
  for (std::string_view id :
       {std::string_view(""), std::string_view("."), std::string_view(".."),
        std::string_view("a/b"), std::string_view("../../prefs"), std::string_view("a\\b"),
        std::string_view("a\0b", 3), std::string_view("/abs")}) {
    EXPECT_FALSE(GetAppPromotion::NamesCacheFile(id)) << id;
  }
  // Length is limited as well: 201 plain characters are too many.
  EXPECT_FALSE(GetAppPromotion::NamesCacheFile(std::string(201, 'x')));
}

}  // namespace
