#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Assets.h"
#include "engine/DrawList.h"
#include "engine/ImageWidget.h"
#include "engine/ParticleBurst.h"
#include "engine/SpriteDisplay.h"
#include "engine/TextLabel.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
class DrawListTest : public EngineFixture {
 protected:
  std::vector<std::string> Names(const DrawList& list) {
    std::vector<std::string> names;
    for (const DrawList::Item& item : list.items())
      names.push_back(item.what->gameObject()->name());
    return names;
  }
  const Texture* texture = Assets::CreateTexture("draw list", 2, 2);
  const Sprite* sprite = Assets::CreateSprite("draw list", texture, 100.0f);
};

// Records what the painter is handed, in order.
struct Recorder {
  std::string calls;
  void DrawSprite(const DrawList::Item&) { calls += 'S'; }
  void DrawImage(const DrawList::Item&) { calls += 'I'; }
  void DrawParticles(const DrawList::Item&) { calls += 'P'; }
  void DrawText(const DrawList::Item&) { calls += 'T'; }
};
}  // namespace

TEST_F(DrawListTest, OrderThenFurtherAwayThenCreationAndOnlyWhatShows) {
  MakeCamera();
  const auto display = [this](const char* name, int order, float z) {
    GameObject* go = GameObject::Create(name);
    go->SetPosition({0.0f, 0.0f, z});
    auto* sd = go->AddComponent<SpriteDisplay>();
    sd->sprite = this->sprite;
    sd->sortingOrder = order;
    return sd;
  };
  display("late, near", 1, 0.0f);
  display("first", 0, 0.0f);
  display("late, far", 1, 5.0f);
  display("late, near, made after", 1, 0.0f);
  display("no sprite", 0, 0.0f)->sprite = nullptr;
  auto* image = GameObject::Create("image")->AddComponent<ImageWidget>();
  image->sortingOrder = 2;
  GameObject::Create("empty image")->AddComponent<ImageWidget>()->fillAmount = 0.0f;
  auto* label = GameObject::Create("label")->AddComponent<TextLabel>();
  label->SetText("12");
  label->sortingOrder = 3;
  GameObject::Create("empty label")->AddComponent<TextLabel>();
  auto* burst = GameObject::Create("burst")->AddComponent<ParticleBurst>();
  burst->playOnEnable = false;
  burst->sortingOrder = -1;
  GameObject* idle = GameObject::Create("idle burst");
  idle->SetActive(false);
  idle->AddComponent<ParticleBurst>()->playOnEnable = false;
  idle->SetActive(true);
  display("hidden", 0, 0.0f)->gameObject()->SetActive(false);
  Step();
  burst->Play();

  DrawList list;
  ASSERT_TRUE(list.Collect(1080, 1920));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"burst", "first", "late, far", "late, near",
                                                   "late, near, made after", "image", "label"}));
  Recorder recorder;
  list.Paint(recorder);
  EXPECT_EQ(recorder.calls, "PSSSSIT");
  // The camera's projection: half-height 5 on 1920 pixels is 192 pixels a unit.
  EXPECT_FLOAT_EQ(list.pixelsPerUnit(), 192.0f);
  EXPECT_EQ(list.ToScreen({1.0f, 1.0f, 0.0f}), (Vector2{540.0f + 192.0f, 960.0f - 192.0f}));

  const std::size_t capacity = list.items().capacity();
  ASSERT_TRUE(list.Collect(1080, 1920));
  EXPECT_EQ(list.items().capacity(), capacity) << "the list is reused";
}

TEST_F(DrawListTest, WithoutACameraNothingShowsOnBlack) {
  GameObject::Create("sprite")->AddComponent<SpriteDisplay>()->sprite = sprite;
  Step();
  DrawList list;
  EXPECT_FALSE(list.Collect(100, 100));
  EXPECT_TRUE(list.items().empty());
  EXPECT_EQ(list.background(), (Color{0.0f, 0.0f, 0.0f, 1.0f}));
}

// A copy drawn at a sprite's on-screen size is made up to twice the screen each way (and 4096
// pixels a side); a larger sprite is mostly off screen and is drawn scaled instead.
TEST_F(DrawListTest, ASizedCopyIsWorthItUpToTwiceTheScreen) {
  MakeCamera();
  DrawList list;
  ASSERT_TRUE(list.Collect(540, 960));
  struct Case {
    int width, height;
    bool worth;
  };
  const Case cases[] = {
      {80, 40, true},      {1080, 1920, true}, {1081, 100, false}, {100, 1921, false},
      {7680, 7680, false}, {0, 10, false},     {10, -1, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.WorthASizedCopy(c.width, c.height), c.worth) << c.width << "x" << c.height;
  }
  ASSERT_TRUE(list.Collect(3000, 3000));
  EXPECT_FALSE(list.WorthASizedCopy(4097, 100)) << "never more than 4096 a side";
  EXPECT_TRUE(list.WorthASizedCopy(4096, 100));
}

// A box with rounded corners: its straight parts are filled on whole pixels and must meet each
// corner's copy (placed as an upright sprite is: its left edge rounded, then its size) on the
// very same pixel rows and columns, on screens whose pixels per unit are not whole, and reach
// under the corners so no pixel is left open between a corner and a straight part.
TEST_F(DrawListTest, ARoundedBoxMeetsItsCornersOnThePixel) {
  MakeCamera();
  struct Case {
    Vector3 at;
    Vector2 size;
    float radius;
    int width, height;  // the screen
  };
  const Case cases[] = {
      {{0.0f, 0.3f, 0.0f}, {4.37f, 4.37f}, 0.31f, 1079, 1917},
      {{0.13f, -2.71f, 0.0f}, {4.9f, 1.43f}, 0.22f, 864, 1536},
      {{-0.41f, 1.07f, 0.0f}, {1.0f, 3.3f}, 0.07f, 541, 1171},
      {{0.2f, 0.2f, 0.0f}, {0.8f, 0.5f}, 2.0f, 723, 1003},  // the radius held to half a side
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.size.x << "x" << c.size.y << " on " << c.width << "x" << c.height);
    GameObject* go = GameObject::Create("rounded");
    go->SetPosition(c.at);
    auto* box = go->AddComponent<ImageWidget>();
    box->size = c.size;
    box->cornerRadius = c.radius;
    box->cornerOverlap = 0.02f;
    box->corners = {sprite, sprite, sprite, sprite};
    DrawList list;
    ASSERT_TRUE(list.Collect(c.width, c.height));
    ASSERT_EQ(list.items().size(), 1u);
    RoundedBoxParts parts{};
    ASSERT_TRUE(list.RoundedParts(list.items()[0], parts));
    RoundedBoxParts::Rect corner[4];
    for (int i = 0; i < 4; ++i) {
      const int x0 = static_cast<int>(std::lround(parts.corner[i].x - parts.cornerSide * 0.5f));
      const int y0 = static_cast<int>(std::lround(parts.corner[i].y - parts.cornerSide * 0.5f));
      const int side = static_cast<int>(std::lround(parts.cornerSide));
      corner[i] = {x0, y0, x0 + side, y0 + side};
    }
    const RoundedBoxParts::Rect& upright = parts.band[0];
    const RoundedBoxParts::Rect& lying = parts.band[1];
    // The outline: corner, straight part and corner on one line on each side.
    EXPECT_EQ(upright.y0, corner[0].y0);
    EXPECT_EQ(upright.y0, corner[1].y0);
    EXPECT_EQ(upright.y1, corner[2].y1);
    EXPECT_EQ(upright.y1, corner[3].y1);
    EXPECT_EQ(lying.x0, corner[0].x0);
    EXPECT_EQ(lying.x0, corner[2].x0);
    EXPECT_EQ(lying.x1, corner[1].x1);
    EXPECT_EQ(lying.x1, corner[3].x1);
    // Each straight part reaches under the corners beside it.
    EXPECT_LT(upright.x0, corner[0].x1);
    EXPECT_GT(upright.x1, corner[1].x0);
    EXPECT_LT(lying.y0, corner[0].y1);
    EXPECT_GT(lying.y1, corner[2].y0);
    Destroy(go);
    Step();
  }
}

// Only an upright, whole box with all four corners' art is drawn rounded; anything else is
// drawn as it was, a plain box or its sprite.
TEST_F(DrawListTest, ARoundedBoxFallsBackToAPlainBox) {
  MakeCamera();
  struct Case {
    const char* what;
    float radius;
    float degrees;
    float fill;
    bool allCorners;
    bool ownSprite;
    bool rounded;
  };
  const Case cases[] = {
      {"rounded", 0.2f, 0.0f, 1.0f, true, false, true},
      {"square corners", 0.0f, 0.0f, 1.0f, true, false, false},
      {"turned", 0.2f, 10.0f, 1.0f, true, false, false},
      {"filled in part", 0.2f, 0.0f, 0.5f, true, false, false},
      {"a corner without art", 0.2f, 0.0f, 1.0f, false, false, false},
      {"a sprite of its own", 0.2f, 0.0f, 1.0f, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = GameObject::Create(c.what);
    go->SetRotation({c.degrees});
    auto* box = go->AddComponent<ImageWidget>();
    box->size = {2.0f, 1.0f};
    box->cornerRadius = c.radius;
    box->fillAmount = c.fill;
    box->corners = {sprite, sprite, c.allCorners ? sprite : nullptr, sprite};
    if (c.ownSprite) box->sprite = sprite;
    DrawList list;
    ASSERT_TRUE(list.Collect(540, 960));
    ASSERT_EQ(list.items().size(), 1u);
    RoundedBoxParts parts{};
    EXPECT_EQ(list.RoundedParts(list.items()[0], parts), c.rounded);
    Destroy(go);
    Step();
  }
}
