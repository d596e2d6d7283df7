#include <gtest/gtest.h>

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
