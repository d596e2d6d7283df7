/*
 * Runs the two promotion views and the timed loader in the test engine, with pictures served by a
 * loopback server. Both views draw from and reorder the one list that GetAppPromotion holds, so a
 * test fills it before or after making a view, depending on the start it wants to see. View time
 * advances with stepped frames, while downloads also need wall-clock time, hence the separate wait
 * for them. Results are read from the views' public fields, the list, the analytics file, the log
 * and the server's request counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>

#include "common/Analytics.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "common/promotion/AppPromotionController.h"
#include "common/promotion/GetAppPromotion.h"
#include "common/promotion/LoadAppController.h"
#include "common/promotion/PanelPromotion.h"
#include "engine/Assets.h"
#include "engine/Button.h"
#include "engine/Downloads.h"
#include "engine/Files.h"
#include "engine/HitArea.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/OpenAddress.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestImages.h"

namespace {

// The colour is fixed because tests tell pictures apart by size alone. The leading :: is needed:
// inside this function the plain name would find only this two-argument version.
std::string Png(int w, int h) { return ::Png(w, h, 0xff00ff00u); }

class PromotionViewTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    MakeCamera();
    Analytics::UseFileInDataFolder();
  }

  // The id goes unescaped into both picture addresses, so "a" gets /a.png for its icon and
  // /a-full.png for its full picture. The score is the record's weight in the first pick.
  AppPromotionData Record(const std::string& id, int score, const std::string& name = "") {
    return AppPromotionData(
        id, name.empty() ? "App " + id : name, "p." + id, server.Address("/" + id + ".png"),
        server.Address("/" + id + "-full.png"), "https://example.com/" + id, score);
  }

  // A view as a scene lays it out: the view, its picture, its name and its button (off).
  template <class View>
  View* MakeView(AppPromotionData initial = {}, bool active = true) {
    engine::GameObject* o = engine::GameObject::Create("PromotionIcon");
    // The object stays off while it is put together: activation makes the view pick a record and
    // use its widgets, so the fields below must be set first.
    o->SetActive(false);
    auto* iconObject = engine::GameObject::Create("Icon");
    iconObject->SetParent(o);
    auto* nameObject = engine::GameObject::Create("Name");
    nameObject->SetParent(o);
    auto* buttonObject = engine::GameObject::Create("ButtonPromotion");
    buttonObject->SetParent(o);
    buttonObject->AddComponent<engine::HitArea>();
    buttonObject->SetActive(false);
    View* view = o->AddComponent<View>();
    view->appData = std::move(initial);
    view->icon = iconObject->AddComponent<engine::ImageWidget>();
    view->textName = nameObject->AddComponent<engine::TextLabel>();
    view->button = buttonObject;
    // The listener keeps a Ref and looks the view up at each press, so a press that finds no view
    // does nothing; a plain pointer could not tell.
    engine::Ref<View> self = view;
    buttonObject->AddComponent<engine::Button>()->AddListener([self] {
      if (View* v = self.Get()) v->OnClick();
    });
    if (active) o->SetActive(true);
    return view;
  }

  std::vector<AppPromotionData>& List() { return GetAppPromotion::Instance()->listAppData; }

  // The first Step comes before the count is read, because a count of zero ends the loop at once;
  // the last two let the views take up the results. The wait gives up silently after ten seconds,
  // leaving the caller's expectations to fail.
  void RunUntilDownloadsEnd() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Step();
    while (engine::Downloads::InFlight() > 0 && std::chrono::steady_clock::now() < until) Step();
    Step(2);
  }

  // Returns event names in the order written. The marker is 10 characters long, and 2 more are cut
  // from the end for the closing quote and brace, so the event must be the last field: for
  // {"event": "SHOW_"}, at is 1, the line has 18 characters, and 18 - 1 - 12 leaves the 5 of
  // SHOW_.
  std::vector<std::string> Events() const {
    std::vector<std::string> events;
    std::ifstream in(dataDir / "analytics.jsonl");
    std::string line;
    while (std::getline(in, line)) {
      const auto at = line.find("\"event\": \"");
      if (at != std::string::npos) events.push_back(line.substr(at + 10, line.size() - at - 12));
    }
    return events;
  }

  LoopbackHttpServer server;
  engine::Log::Capture log;
};

TEST_F(PromotionViewTest, TheFirstPickFollowsTheScores) {
  List() = {Record("a", 3), Record("b", 1), Record("z", 0)};
  auto* view = MakeView<AppPromotionController>();
  // Each position stands in the list as often as its record's score: 0 three times, 1 once, and no
  // 2 for the score of 0. A draw from these four entries gives "a" in 3 of 4 cases.
  EXPECT_EQ(view->listAppID, (std::vector<int>{0, 0, 0, 1}));
  std::map<std::string, int> picks;
  for (int i = 0; i < 800; ++i) {
    view->gameObject()->SetActive(false);
    view->gameObject()->SetActive(true);
    ++picks[view->appData.id];
  }
  EXPECT_EQ(picks["z"], 0) << "a score of 0 is never the first pick";
  // With 800 draws the standard deviation of the share is about 0.015, so the margin of 0.05 is
  // over three of them and a chance failure is rare.
  EXPECT_NEAR(static_cast<double>(picks["a"]) / 800.0, 0.75, 0.05);
  EXPECT_EQ(view->timeOutApp, 3.0f);
}

TEST_F(PromotionViewTest, EveryThreeSecondsTheViewSwitchesAndTheListTurns) {
  List() = {Record("a", 1), Record("b", 1), Record("c", 1)};
  auto* view = MakeView<AppPromotionController>();
  const AppPromotionData first = view->appData;
  const std::vector<std::string> before = {List()[0].id, List()[1].id, List()[2].id};
  // At 60 frames a second 179 frames fall one short of 3 seconds; the 3 further ones below go past
  // the limit with room for rounding.
  Step(179);
  EXPECT_EQ(view->appData.id, first.id) << "still within 3 seconds";
  Step(3);
  EXPECT_NE(view->appData.id, first.id);
  ASSERT_EQ(List().size(), 3u);
  EXPECT_EQ(List().back().id, first.id) << "the record shown before moves to the end";
  const auto events = Events();
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], "SHOW_") << "the first set-up names the scene's (empty) record";
  EXPECT_EQ(events[1], "SHOW_App_" + first.id) << "a switch names the record shown until then";
}

TEST_F(PromotionViewTest, OneRecordStaysAndAViewMadeBeforeTheListWaitsForTwo) {
  List() = {Record("a", 1)};
  auto* one = MakeView<AppPromotionController>();
  EXPECT_EQ(one->appData.id, "a");
  GetAppPromotion::Instance()->listAppData.clear();
  auto* early = MakeView<PanelPromotion>(Record("initial", 1));
  List() = {Record("a", 1)};
  // More than 6 seconds, time for two switches, yet one record is too few to switch to.
  Step(400);
  EXPECT_EQ(one->appData.id, "a");
  EXPECT_EQ(early->appData.id, "initial") << "made before the list: nothing shown";
  EXPECT_TRUE(early->listAppID.empty());

  List() = {Record("a", 1), Record("b", 1), Record("c", 1)};
  one->gameObject()->SetActive(false);
  // One frame is enough, since the view's 3 seconds ran out during the 400 frames before.
  Step();
  // Position 0 goes, a record of the rest shows, the view's own record joins the end.
  EXPECT_TRUE(early->appData.id == "b" || early->appData.id == "c") << early->appData.id;
  ASSERT_EQ(List().size(), 3u);
  EXPECT_EQ(List().back().id, "initial");
}

// Views that the scene gives no record of their own, made before the list arrived (the game
// scene's), take apps from the list without taking any out or putting blank ones in.
TEST_F(PromotionViewTest, ViewsWithoutARecordOfTheirOwnLeaveTheListAsItCame) {
  auto* icon = MakeView<AppPromotionController>();
  auto* panel = MakeView<PanelPromotion>();
  List() = {Record("a", 1), Record("b", 1)};
  Step();
  for (const PromotionView* view : std::initializer_list<const PromotionView*>{icon, panel}) {
    EXPECT_TRUE(view->appData.id == "a" || view->appData.id == "b") << view->appData.id;
  }
  ASSERT_EQ(List().size(), 2u);
  EXPECT_NE(List()[0].id, List()[1].id);
  // Later switches turn the list as before; it never holds a blank app.
  for (int i = 0; i < 10; ++i) {
    Step(181);
    ASSERT_EQ(List().size(), 2u);
    for (const AppPromotionData& app : List()) EXPECT_FALSE(app.id.empty());
    EXPECT_FALSE(icon->appData.id.empty());
    EXPECT_FALSE(panel->appData.id.empty());
  }
}

// Two views turn the one list: each takes out its own record wherever the other left it, so
// the list keeps every app once.
TEST_F(PromotionViewTest, TwoViewsTurningOneListKeepEveryAppOnce) {
  List() = {Record("a", 1), Record("b", 1), Record("c", 1)};
  MakeView<AppPromotionController>();
  Step(45);  // the second view switches a quarter of the way between the first one's switches
  MakeView<PanelPromotion>();
  // 40 rounds of 45 frames are 1800 frames, or 30 seconds: about ten switches by each view, with
  // the list checked along the way.
  for (int i = 0; i < 40; ++i) {
    Step(45);
    std::vector<std::string> ids;
    for (const AppPromotionData& app : List()) ids.push_back(app.id);
    std::sort(ids.begin(), ids.end());
    ASSERT_EQ(ids, (std::vector<std::string>{"a", "b", "c"})) << "after " << (i + 1) * 45;
  }
}

TEST_F(PromotionViewTest, PositionsPastAShortenedListAreSkipped) {
  List() = {Record("a", 1), Record("b", 1), Record("c", 1)};
  auto* view = MakeView<AppPromotionController>({}, /*active=*/false);
  EXPECT_EQ(view->listAppID, (std::vector<int>{0, 1, 2}));
  List() = {Record("x", 1)};  // a later conversion shortened the list
  // Positions 1 and 2 now point past the end. Twenty picks make it very unlikely that chance alone
  // hits 0 each time: (1/3)^20.
  for (int i = 0; i < 20; ++i) {
    view->gameObject()->SetActive(true);
    EXPECT_EQ(view->appData.id, "x");
    view->gameObject()->SetActive(false);
  }
  view->gameObject()->SetActive(true);
  // Position 2 is one past the end of the two-record list set next, and the zeroed timer makes the
  // coming frame switch without a 3-second wait.
  view->currentDataIndex = 2;
  List() = {Record("x", 1), Record("y", 1)};
  view->timeOutApp = 0.0f;
  Step();
  EXPECT_EQ(List().size(), 2u) << "nothing removed past the end, nothing put back";
  EXPECT_TRUE(view->currentDataIndex == 0 || view->currentDataIndex == 1);
}

TEST_F(PromotionViewTest, PicturesComeFromTheServerThenFromTheCache) {
  server.Serve("/a.png", {200, Png(8, 8), "", false});
  server.Serve("/a-full.png", {200, Png(16, 9), "", false});
  List() = {Record("a", 1)};
  DataManager::SetShowCross(0);
  auto* icon = MakeView<AppPromotionController>();
  auto* panel = MakeView<PanelPromotion>();
  RunUntilDownloadsEnd();
  ASSERT_NE(icon->icon->sprite, nullptr);
  EXPECT_EQ(icon->icon->sprite->w, 8);
  EXPECT_EQ(panel->icon->sprite->w, 16);
  EXPECT_FALSE(icon->button->activeSelf()) << "ShowCross 0: the icon's button stays off";
  EXPECT_TRUE(panel->button->activeSelf());
  EXPECT_EQ(icon->textName->text(), "App a");
  // Each view caches the bytes as they came, in its own folder.
  EXPECT_EQ(engine::Files::ReadAllBytes(dataDir / "Apps" / "a.png")->size(), Png(8, 8).size());
  EXPECT_TRUE(std::filesystem::exists(dataDir / "AppsPromotion" / "a.png"));
  EXPECT_TRUE(log.Contains("file Path :" + (dataDir / "Apps" / "a.png").string()));

  // A new view of the same app reads the cache; the server is not asked again.
  DataManager::SetShowCross(1);
  auto* again = MakeView<AppPromotionController>();
  RunUntilDownloadsEnd();
  EXPECT_EQ(server.requests("/a.png"), 1);
  ASSERT_NE(again->icon->sprite, nullptr);
  EXPECT_TRUE(again->button->activeSelf()) << "ShowCross 1: the button comes on";
  EXPECT_TRUE(log.Contains("file:///"));

  // A cached file that no longer reads is reported and fetched again.
  std::ofstream(dataDir / "Apps" / "a.png", std::ios::binary) << "damaged";
  // The temporary stream above is destroyed at the end of its statement, so the bad bytes are on
  // disk before this view looks for them.
  auto* mended = MakeView<AppPromotionController>();
  RunUntilDownloadsEnd();
  EXPECT_TRUE(log.Contains("not an image"));
  EXPECT_EQ(server.requests("/a.png"), 2);
  ASSERT_NE(mended->icon->sprite, nullptr);
  EXPECT_EQ(engine::Files::ReadAllBytes(dataDir / "Apps" / "a.png")->size(), Png(8, 8).size());
}

TEST_F(PromotionViewTest, ABadDownloadChangesNothingOnScreenOrOnDisk) {
  server.Serve("/a.png", {200, Png(8, 8), "", false});
  server.Serve("/b.png", {200, "not a picture", "", false});
  server.Serve("/c.png", {200, Png(4097, 2), "", false});
  List() = {Record("a", 1), Record("b", 1), Record("c", 1), Record("../../prefs", 1),
            Record("local", 1)};
  List()[4].image = "file:///etc/hostname";
  auto* view = MakeView<AppPromotionController>({}, false);
  view->listAppID = {0};
  view->gameObject()->SetActive(true);
  view->timeOutApp = 1e9f;  // no switch while the downloads run
  RunUntilDownloadsEnd();
  const engine::Sprite* shown = view->icon->sprite;
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(engine::Assets::ReleasableTextureCount(), 1);
  // Each record fails in its own way: 1 is not a picture, 2 is 4097 pixels wide, 3 is not served
  // and gives the 404, 4 has a file address.
  for (int record : {1, 2, 3, 4}) {
    view->SetupData(List()[static_cast<std::size_t>(record)]);
    RunUntilDownloadsEnd();
    EXPECT_EQ(view->icon->sprite, shown) << record;
  }
  EXPECT_FALSE(std::filesystem::exists(dataDir / "Apps" / "b.png"));
  EXPECT_FALSE(std::filesystem::exists(dataDir / "Apps" / "c.png"));
  EXPECT_FALSE(std::filesystem::exists(dataDir / "prefs.png"));
  // From Apps, ../../prefs.png leads to the folder above the data folder, so both places are
  // checked.
  EXPECT_FALSE(std::filesystem::exists(dataDir.parent_path() / "prefs.png"));
  EXPECT_EQ(view->textName->text(), "App local") << "the name changes all the same";
  EXPECT_TRUE(log.Contains("Picture address \"file:///etc/hostname\" refused"));
  EXPECT_TRUE(log.Contains("HTTP status 404"));
  EXPECT_TRUE(log.Contains("larger than 4096 by 4096"));

  // A new picture releases the old one; so does the view going away.
  view->SetupData(List()[0]);
  RunUntilDownloadsEnd();
  // One, not two: the texture shown until then was released when the new one took its place.
  EXPECT_EQ(engine::Assets::ReleasableTextureCount(), 1);
  engine::Destroy(view->gameObject());
  Step();
  EXPECT_EQ(engine::Assets::ReleasableTextureCount(), 0);
}

TEST_F(PromotionViewTest, ATapSendsTheEventAndOpensTheLink) {
  List() = {Record("a", 1, "Two Words")};
  auto* panel = MakeView<PanelPromotion>();
  panel->button->SetActive(true);
  panel->button->GetComponent<engine::Button>()->Press();
  ASSERT_EQ(engine::OpenAddress::Opened().size(), 1u);
  EXPECT_EQ(engine::OpenAddress::Opened()[0], "https://example.com/a");
  EXPECT_EQ(Events().back(), "CLICK_Two_Words");
  panel->Close();
  EXPECT_FALSE(panel->gameObject()->activeSelf());
}

TEST_F(PromotionViewTest, TheLoaderSwitchesItsObjectOnOnceAfterItsTime) {
  auto* target = engine::GameObject::Create("PromotionIcon");
  target->SetActive(false);
  auto* loader = engine::GameObject::Create("Loader")->AddComponent<LoadAppController>();
  loader->timeToShowAppPromotion = 10.0f;
  loader->app = target;
  // The limit is exclusive: at 10 seconds the target is still off, and the next frame switches it
  // on.
  RunSeconds(10.0f);
  EXPECT_FALSE(target->activeSelf()) << "not before 10 seconds have passed";
  Step();
  EXPECT_TRUE(target->activeSelf());
  EXPECT_TRUE(loader->isLoadApp);
  target->SetActive(false);
  Step(120);
  EXPECT_FALSE(target->activeSelf()) << "once per life of the loader";
}

}  // namespace
