#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/HitArea.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
std::vector<std::string> gEvents;

class Probe : public Behaviour {
 public:
  void OnPointerDown() override { gEvents.push_back(gameObject()->name() + ".down"); }
  void OnPointerDrag() override { gEvents.push_back(gameObject()->name() + ".drag"); }
  void OnPointerUp() override { gEvents.push_back(gameObject()->name() + ".up"); }
};

class InputTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    gEvents.clear();
    MakeCamera();
  }
  HitArea* Area(const char* name, Vector3 at, int layer = 0) {
    GameObject* o = GameObject::Create(name);
    o->SetPosition(at);
    o->AddComponent<Probe>();
    auto* area = o->AddComponent<HitArea>();
    area->size = {2.0f, 2.0f};
    area->layer = layer;
    return area;
  }
};
}  // namespace

TEST_F(InputTest, PressGoesToTheTopmostEnabledArea) {
  struct Case {
    const char* what;
    int layerA, layerB;
    float zA, zB;
    bool disableB;
    const char* winner;
  };
  const Case cases[] = {
      {"higher layer wins", 1, 0, 0.0f, -5.0f, false, "A"},
      {"nearer z wins", 0, 0, 0.0f, -1.0f, false, "B"},
      {"the later made wins a tie", 0, 0, 0.0f, 0.0f, false, "B"},
      {"a disabled area takes nothing", 0, 0, 0.0f, -1.0f, true, "A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gEvents.clear();
    HitArea* a = Area("A", {0.0f, 0.0f, c.zA}, c.layerA);
    HitArea* b = Area("B", {0.5f, 0.0f, c.zB}, c.layerB);
    b->SetEnabled(!c.disableB);
    PointerDown({0.2f, 0.0f, 0.0f});
    PointerUp();
    EXPECT_EQ(gEvents, (std::vector<std::string>{std::string(c.winner) + ".down",
                                                 std::string(c.winner) + ".up"}));
    Destroy(a->gameObject());
    Destroy(b->gameObject());
    Step();
  }
}

TEST_F(InputTest, HeldAreaIsDraggedEveryFrameAndGetsTheReleaseWherever) {
  Area("A", {0.0f, 0.0f, 0.0f});
  Area("Other", {3.0f, 0.0f, 0.0f});
  PointerDown({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(gEvents, (std::vector<std::string>{"A.down"})) << "no drag in the press frame";
  Step(2);  // held still: a drag each frame all the same
  PointerMove({3.0f, 0.0f, 0.0f});
  backend->PointerDown(HeadlessBackend::WorldToScreen({3.0f, 0.0f, 0.0f}));  // a second press
  Step();
  PointerUp();  // over the other area
  EXPECT_EQ(gEvents,
            (std::vector<std::string>{"A.down", "A.drag", "A.drag", "A.drag", "A.drag", "A.up"}));
}

TEST_F(InputTest, ButtonPressesOnlyWhenReleasedOverIt) {
  GameObject* o = GameObject::Create("Button");
  o->AddComponent<HitArea>()->size = {2.0f, 1.0f};
  auto* button = o->AddComponent<Button>();
  int presses = 0;
  button->AddListener([&presses] { ++presses; });
  Drag({0.0f, 0.0f, 0.0f}, {0.3f, 0.1f, 0.0f});
  EXPECT_EQ(presses, 1);
  Drag({0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f});
  EXPECT_EQ(presses, 1) << "slid off before the release";
  button->interactable = false;
  Drag({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
  EXPECT_EQ(presses, 1) << "not interactable";
}
