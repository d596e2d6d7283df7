/*
 * Runs the promotion icon and the full promotion panel against a loopback server of small PNG
 * pictures and checks what the player can see and press. The fixture serves the pictures, puts a
 * pressable button of the game underneath and counts its presses. Some tests build the two views
 * alone under one root; others load the whole game scene, where the keys and the phone screen
 * sizes matter. The usual order is to fill the list of apps, bring the view up, run frames until
 * the downloads end and only then look at pictures, sizes and buttons. Presses go in at world
 * positions, so what lies on top decides who receives them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_KeyboardController.h"
#include "common/Analytics.h"
#include "common/DataManager.h"
#include "common/FocusRing.h"
#include "common/promotion/AppPromotionController.h"
#include "common/promotion/GetAppPromotion.h"
#include "common/promotion/LoadAppController.h"
#include "common/promotion/PanelPromotion.h"
#include "engine/Button.h"
#include "engine/Downloads.h"
#include "engine/HitArea.h"
#include "engine/Image.h"
#include "engine/ImageWidget.h"
#include "engine/OpenAddress.h"
#include "engine/Scene.h"
#include "engine/TextLabel.h"
#include "scenes/GeneratedArt.h"
#include "scenes/PromotionViews.h"
#include "scenes/Scenes.h"
#include "scenes/Theme.h"
#include "support/DrawnSizes.h"
#include "support/EngineFixture.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestImages.h"

namespace {

// The colour of the icons this file serves.
constexpr std::uint32_t kIconColour = 0xff3050e0u;

// Searches depth first, the root included, and returns the first exact match or null. Active state
// is not looked at, so hidden parts are found too, and callers check visibility themselves.
// "ButtonPromotion" does not match "ButtonPromotionClose", because whole names are compared.
engine::GameObject* Find(engine::GameObject* root, const std::string& name) {
  if (root->name() == name) return root;
  for (int i = 0; i < root->childCount(); ++i) {
    if (engine::GameObject* found = Find(root->GetChild(i), name)) return found;
  }
  return nullptr;
}

class PromotionViewsTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    MakeCamera();
    Analytics::UseFileInDataFolder();
    // Each app has a square icon and a full picture, one wide and one tall, so the panel's shape
    // check holds for whichever app is chosen.
    server.Serve("/a.png", {200, Png(64, 64, kIconColour), "", false});
    server.Serve("/a-full.png", {200, Png(160, 90, kIconColour), "", false});
    server.Serve("/b.png", {200, Png(64, 64, kIconColour), "", false});
    server.Serve("/b-full.png", {200, Png(90, 160, kIconColour), "", false});
    // A button of the game under the panel: it must not be reached while the panel is up.
    below = engine::GameObject::Create("Below");
    below->SetPosition({0.0f, 0.2f, 0.0f});
    below->AddComponent<engine::HitArea>()->size = {8.0f, 8.0f};
    below->AddComponent<engine::Button>()->AddListener([this] { ++belowPresses; });
  }

  // A negative showAfter builds the panel without the loader that would switch it on, and the test
  // must then activate it itself.
  void Build(float showAfter = 10.0f) {
    const Theme& theme = LightTheme();
    hud = engine::GameObject::Create("Hud");
    icon = BuildPromotionIcon(hud, {2.2f, 4.36f, -1.0f}, theme, MakeGameSprites());
    panel = BuildPromotionPanel(hud, theme, MakeGameSprites(), showAfter);
  }

  // The id forms the picture paths: "a" gives "/a.png" and "/a-full.png", the two served in SetUp.
  // A new id here needs its own two pictures there.
  void FillList() {
    auto record = [this](const std::string& id) {
      return AppPromotionData(id, "App " + id, "p." + id, server.Address("/" + id + ".png"),
                              server.Address("/" + id + "-full.png"), "https://example.com/" + id,
                              1);
    };
    // Assigned, not appended, so a test that calls this once per round still has two records.
    GetAppPromotion::Instance()->listAppData = {record("a"), record("b")};
  }

  // The first step gives new views a frame in which to start their downloads; without it the count
  // could be zero before anything was asked for. Two more frames follow the last download before
  // the caller looks at the views.
  void RunUntilDownloadsEnd() {
    // Real time, not game time, because the pictures come over a real socket. Running out of time
    // is not reported here: the loop just ends, and the caller's check for a sprite fails.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    Step();
    while (engine::Downloads::InFlight() > 0 && std::chrono::steady_clock::now() < until) Step();
    Step(2);
  }

  // Goes through the pointer at the object's centre instead of calling the button, so anything
  // covering that point can take the press.
  void Press(engine::GameObject* o) {
    PointerDown(o->position());
    PointerUp();
  }

  LoopbackHttpServer server;
  engine::GameObject* below = nullptr;
  // A running total that is not reset between presses; expectations compare with the sum so far.
  int belowPresses = 0;
  engine::GameObject* hud = nullptr;
  engine::GameObject* icon = nullptr;
  engine::GameObject* panel = nullptr;
};

// Without a promotion the views stay out of sight and out of the way, even once the panel's
// time has come.
TEST_F(PromotionViewsTest, WithoutPicturesNothingShowsAndNothingIsInTheWay) {
  Build();
  EXPECT_FALSE(panel->activeSelf()) << "the panel waits for its time";
  // Slightly past the default delay of 10 seconds, so the loader has had its turn.
  RunSeconds(10.2f);
  EXPECT_TRUE(panel->activeSelf()) << "LoadAppPromotion switched it on";
  for (engine::GameObject* root : {icon, panel}) {
    for (const char* part : {"Icon", "ButtonPromotionIcon", "ButtonPromotion", "Picture"}) {
      // The same part names are tried in both trees, so a tree that lacks one is passed over.
      if (engine::GameObject* o = Find(root, part)) {
        EXPECT_FALSE(o->activeInHierarchy()) << root->name() << " " << part;
      }
    }
  }
  Press(below);
  EXPECT_EQ(belowPresses, 1) << "an empty panel keeps no press from the game";
}

TEST_F(PromotionViewsTest, TheIconButtonFollowsShowCrossAndTheRoundedIconKeepsItsCentre) {
  for (const int showCross : {0, 1}) {
    SCOPED_TRACE("ShowCross " + std::to_string(showCross));
    // The name and picture must show in both rounds; only the button depends on this value.
    DataManager::SetShowCross(showCross);
    FillList();
    Build();
    RunSeconds(0.1f);
    RunUntilDownloadsEnd();
    auto* view = icon->GetComponent<AppPromotionController>();
    ASSERT_NE(view->icon->sprite, nullptr);
    EXPECT_TRUE(Find(icon, "Icon")->activeInHierarchy());
    // Compared with the view's own record, since the test does not fix which of the two apps is
    // chosen.
    EXPECT_EQ(view->textName->text(), view->appData.name);
    EXPECT_EQ(Find(icon, "ButtonPromotionIcon")->activeSelf(), showCross == 1);
    // Corners cut away smoothly, the middle and the middle of each side untouched.
    const engine::Texture& t = *view->icon->sprite->texture;
    // Pixels are stored row by row with alpha in the top eight bits. In a 64 wide icon (4, 3) is
    // index 3 * 64 + 4 = 196. The served colour is opaque, 0xff in those bits, so a lower value
    // comes from the rounding.
    auto alpha = [&t](int x, int y) {
      return t.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.width) +
                      static_cast<std::size_t>(x)] >>
             24;
    };
    for (const auto& [x, y] :
         {std::pair{0, 0}, std::pair{63, 0}, std::pair{0, 63}, std::pair{63, 63}}) {
      EXPECT_EQ(alpha(x, y), 0u) << x << "," << y;
    }
    EXPECT_EQ(alpha(32, 32), 255u);
    EXPECT_EQ(alpha(32, 0), 255u);
    EXPECT_EQ(alpha(0, 32), 255u);
    const std::uint32_t edge = alpha(4, 3);  // on the rounded outline
    EXPECT_GT(edge, 0u);
    EXPECT_LT(edge, 255u);
    // Clears away this round's views before the next round builds its own; Build then overwrites
    // the old pointers.
    engine::Destroy(hud);
    Step();
  }
}

TEST_F(PromotionViewsTest, ThePanelKeepsThePictureShapeTakesEveryPressAndCloses) {
  FillList();
  Build(/*showAfter=*/-1.0f);
  EXPECT_EQ(Find(hud, "LoadAppPromotion"), nullptr) << "no loader when asked for none";
  panel->SetActive(true);
  auto* view = panel->GetComponent<PanelPromotion>();
  // Read before the picture arrives, while the size is still the whole box; afterwards the same
  // field holds the fitted size.
  const engine::Vector2 box = view->icon->size;
  RunUntilDownloadsEnd();
  ASSERT_NE(view->icon->sprite, nullptr);
  engine::GameObject* card = Find(panel, "ButtonPromotion");
  EXPECT_TRUE(card->activeInHierarchy()) << "the card comes with the picture";
  EXPECT_EQ(OversizedCopies(backend->ScreenWidth(), backend->ScreenHeight()),
            std::vector<std::string>{});
  // 160 by 90 or 90 by 160: as large as the box allows, in the picture's own proportions.
  const engine::Vector2 size = view->icon->size;
  // 160 / 90 is about 1.78 and 90 / 160 is 0.5625.
  const float aspect =
      static_cast<float>(view->icon->sprite->w) / static_cast<float>(view->icon->sprite->h);
  EXPECT_NEAR(size.x / size.y, aspect, 1e-4f);
  EXPECT_LE(size.x, box.x + 1e-4f);
  EXPECT_LE(size.y, box.y + 1e-4f);
  // One side must reach the box, or a picture that is merely small would pass. In a box of 4 by 4
  // the wide picture would be 4 by 2.25.
  EXPECT_TRUE(std::abs(size.x - box.x) < 1e-4f || std::abs(size.y - box.y) < 1e-4f);

  // The shade takes presses anywhere off the card: the game below gets none.
  PointerDown({0.0f, -4.6f, 0.0f});
  PointerUp();
  EXPECT_EQ(belowPresses, 0);
  // Copied before the press, so the comparison does not depend on what the press does to the
  // view's record.
  const std::string link = view->appData.link;
  Press(card);
  // Stops the test here if nothing was opened, as back() needs an element.
  ASSERT_FALSE(engine::OpenAddress::Opened().empty());
  EXPECT_EQ(engine::OpenAddress::Opened().back(), link);
  EXPECT_EQ(belowPresses, 0);

  Press(Find(panel, "ButtonPromotionClose"));
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(engine::OpenAddress::Opened().size(), 1u) << "the x opens nothing";
  Press(below);
  EXPECT_EQ(belowPresses, 1) << "with the panel closed the game takes presses again";
}

// Keys reach the panel's buttons alone while it covers the board: the ring goes round its card
// and its x, and pressing the x closes it.
TEST_F(PromotionViewsTest, KeysReachThePanelsButtonsInTheGameScene) {
  FreshSession();
  RegisterScenes();
  engine::SceneManager::LoadScene(GAME_SCENE);
  Step();
  FillList();
  RunSeconds(10.2f);
  RunUntilDownloadsEnd();
  PanelPromotion* view = nullptr;
  // Stays null if no panel is found, which the next check reports as a panel that has not come on.
  for (auto* v : engine::FindObjectsOfType<PanelPromotion>()) view = v;
  ASSERT_NE(view, nullptr) << "switched on after 10 s";
  ASSERT_TRUE(view->button->activeInHierarchy());
  auto* keys = engine::FindObjectOfType<BP_KeyboardController>();
  ASSERT_NE(keys, nullptr);
  keys->OnKey(engine::Key::Tab);  // the first key shows the ring
  FocusRing* ring = keys->focusRing.Get();
  ASSERT_NE(ring, nullptr);
  EXPECT_EQ(ring->scope(), view->gameObject());
  engine::GameObject* close = Find(view->gameObject(), "ButtonPromotionClose");
  ASSERT_NE(ring->focused(), nullptr);
  // At most three more Tabs, so a ring that never reaches the x fails the check below instead of
  // looping for ever.
  for (int i = 0; i < 3 && ring->focused()->gameObject() != close; ++i) {
    keys->OnKey(engine::Key::Tab);
  }
  ASSERT_EQ(ring->focused()->gameObject(), close);
  keys->OnKey(engine::Key::Return);
  Step();
  EXPECT_FALSE(view->gameObject()->activeSelf());
}

// In the game scene on phones from 9:16 to 9:20 the icon and the panel's card and x fit the
// screen.
TEST_F(PromotionViewsTest, TheViewsFitTheScreensOfPhones) {
  for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{1080, 2400}, std::pair{720, 1600}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    FreshSession();
    backend->SetScreenSize(w, h);
    RegisterScenes();
    engine::SceneManager::LoadScene(GAME_SCENE);
    RunSeconds(0.5f);
    // The world is 10 units high, so half its width is 5 * w / h: 2.8125 for 1080x1920 and 2.25
    // for the two 9:20 screens.
    const float halfWidth = 5.0f * static_cast<float>(w) / static_cast<float>(h);
    auto* view = engine::FindObjectOfType<AppPromotionController>();
    ASSERT_NE(view, nullptr);
    const engine::Vector3 at = view->gameObject()->position();
    const engine::Vector2 side = view->icon->size;
    EXPECT_LE(at.x + side.x * 0.5f, halfWidth);
    EXPECT_LE(view->icon->gameObject()->position().y + side.y * 0.5f, 5.0f);
    // The icon sits at the main menu's top right, its name (with room for descenders) above
    // the menu's mark.
    EXPECT_GT(at.x - side.x * 0.5f, 1.0f);
    const engine::TextLabel& name = *view->textName;
    EXPECT_GT(name.gameObject()->position().y - name.fontSize, 3.5f);

    engine::GameObject* loader = nullptr;
    // The panel is not due after half a second, so it is reached through the loader that holds it.
    for (auto* l : engine::FindObjectsOfType<LoadAppController>()) loader = l->gameObject();
    ASSERT_NE(loader, nullptr);
    engine::GameObject* panelObject = loader->GetComponent<LoadAppController>()->app.Get();
    ASSERT_NE(panelObject, nullptr);
    EXPECT_EQ(panelObject->name(), "PanelPromotion");
    const auto* card = Find(panelObject, "ButtonPromotion")->GetComponent<engine::HitArea>();
    // Leaves at least 0.2 units on each side: at a half width of 2.25 the card may be 4.1 wide.
    EXPECT_LE(card->size.x * 0.5f, halfWidth - 0.2f);
    const engine::GameObject* close = Find(panelObject, "ButtonPromotionClose");
    EXPECT_LE(close->position().x + 0.31f, halfWidth);
  }
}

}  // namespace
