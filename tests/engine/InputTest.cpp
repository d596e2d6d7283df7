/*
 * Drives pointer and key input through the headless backend and checks who receives it and in
 * which frame. Probe behaviours write each pointer hook into one shared list, so a test can
 * compare the whole sequence, including events that must not occur. The pointer tests cover the
 * choice of area, the hold until release and the button built on top; the key tests cover names
 * and the one-frame queue.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Button.h"
#include "engine/HitArea.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Shared by all probes, so the order between different objects is kept too; SetUp empties it for
// each test.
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
  // Makes an object with a probe and a 2 by 2 hit area. The probe sits on the same object as the
  // area because that is where the hooks are received.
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
  // The rules rank in this order: layer first, then the smaller z, then the later made. In the
  // first case A wins by its layer although B, at z -5, is nearer.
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
    // The two areas are half a unit apart and overlap at this point, so the press has to choose
    // between them.
    PointerDown({0.2f, 0.0f, 0.0f});
    PointerUp();
    EXPECT_EQ(gEvents, (std::vector<std::string>{std::string(c.winner) + ".down",
                                                 std::string(c.winner) + ".up"}));
    Destroy(a->gameObject());
    Destroy(b->gameObject());
    // Destruction waits for the end of a frame; without this step the areas would still be there
    // to compete in the next case.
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
  // Sent straight to the backend while the first press is still held. It lies over the other area,
  // yet neither that area nor A gets a second down.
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
  // The button is 1 high, so y 3 is well outside it.
  Drag({0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f});
  EXPECT_EQ(presses, 1) << "slid off before the release";
  button->interactable = false;
  // Press and release in place would count as a press if the button were interactable.
  Drag({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f});
  EXPECT_EQ(presses, 1) << "not interactable";
}

// Names as SDL gives them, in any letter case; other names for a key read as that key, and
// the name of a key is its first, lower-case one.
TEST(KeyNames, ReadInAnyCaseWithTheirOtherNames) {
  struct Case {
    const char* name;
    Key key;
  };
  // Names must match whole: "retur" and "returns" both read as no key, as do an empty name, a key
  // the engine does not use and a name with bytes outside ASCII.
  const Case cases[] = {
      {"1", Key::Digit1},
      {"2", Key::Digit2},
      {"3", Key::Digit3},
      {"tab", Key::Tab},
      {"Return", Key::Return},
      {"SPACE", Key::Space},
      {"escape", Key::Escape},
      {"Up", Key::Up},
      {"down", Key::Down},
      {"Left", Key::Left},
      {"right", Key::Right},
      {"W", Key::W},
      {"a", Key::A},
      {"s", Key::S},
      {"D", Key::D},
      {"Keypad Enter", Key::Return},
      {"AC Back", Key::Escape},
      {"", Key::None},
      {"4", Key::None},
      {"Enter", Key::Return},
      {"returns", Key::None},
      {"retur", Key::None},
      {"\xc3\x89scape", Key::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Input::KeyFromName(c.name), c.key);
  }
  EXPECT_EQ(Input::KeyName(Key::Return), "return");
  EXPECT_EQ(Input::KeyName(Key::Escape), "escape");
  EXPECT_EQ(Input::KeyName(Key::None), "");
  // Walks the values from 1 to Key::D, so the keys must be numbered without gaps and D must stay
  // last for all to be covered. A key without a name would give an empty string, read back as None
  // and fail here.
  for (int k = 1; k <= static_cast<int>(Key::D); ++k) {
    const Key key = static_cast<Key>(k);
    EXPECT_EQ(Input::KeyFromName(Input::KeyName(key)), key) << k;
  }
}

// Keys are read in the frame that delivered them, in the order pressed, and are gone in the
// next one; a burst past the queue's room loses its end, never what came first.
TEST_F(InputTest, KeysLastOneFrameInTheirOrder) {
  Input::PushKeyDown(Key::Digit2);
  // None is dropped when pushed, so three pushes leave two keys.
  Input::PushKeyDown(Key::None);
  Input::PushKeyDown(Key::Return);
  EXPECT_TRUE(Input::keysDown().empty()) << "not before the frame delivers them";
  Step();
  ASSERT_EQ(Input::keysDown().size(), 2u);
  EXPECT_EQ(Input::keysDown()[0], Key::Digit2);
  EXPECT_EQ(Input::keysDown()[1], Key::Return);
  EXPECT_TRUE(Input::GetKeyDown(Key::Return));
  EXPECT_FALSE(Input::GetKeyDown(Key::Escape));
  Step();
  EXPECT_TRUE(Input::keysDown().empty());

  // The first 16 fill the queue and the 24 after them are dropped. Had the queue overwritten its
  // oldest entries, Down would show up below.
  for (int i = 0; i < 40; ++i) Input::PushKeyDown(i < 16 ? Key::Up : Key::Down);
  Step();
  ASSERT_EQ(Input::keysDown().size(), 16u);
  for (const Key k : Input::keysDown()) EXPECT_EQ(k, Key::Up);

  Input::PushKeyDown(Key::Tab);
  Input::Reset();
  Step();
  EXPECT_TRUE(Input::keysDown().empty()) << "a reset forgets queued keys";
}
