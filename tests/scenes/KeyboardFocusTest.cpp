#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "brixa/BP_SceneController.h"
#include "brixa/board/BP_GameController.h"
#include "brixa/pieces/BP_BlockController.h"
#include "brixa/pieces/BP_KeyboardController.h"
#include "common/ConfirmPopup.h"
#include "common/FocusRing.h"
#include "engine/Button.h"
#include "engine/Engine.h"
#include "engine/HitArea.h"
#include "engine/Input.h"
#include "engine/Scene.h"
#include "engine/SpriteDisplay.h"
#include "scenes/Scenes.h"
#include "support/EngineFixture.h"

namespace {

using engine::Key;

// The real game scene, a game on the board, with the question popup shown over it.
class KeyboardFocusTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    FreshSession();
    RegisterScenes();
    engine::SceneManager::LoadScene(GAME_SCENE);
    Step();
    engine::FindObjectOfType<BP_SceneController>()->Play();  // the main menu's Play
    RunSeconds(1.0f);
    keys = engine::FindObjectOfType<BP_KeyboardController>();
    ASSERT_NE(keys, nullptr);
    ring = keys->focusRing.Get();
    ASSERT_NE(ring, nullptr);
  }

  // The item question: yes, no and close.
  ConfirmPopup* AskYesNo() {
    ConfirmPopup* popup = ConfirmPopup::Init();
    popup->ShowPopupYesNoWithClose(
        "USE ITEM", "Watch a small video to use this item?", [this] { calls += "yes "; },
        [this] { calls += "no "; }, "", "", [this] { calls += "close "; });
    Step();
    return popup;
  }

  void Press(Key key) {
    engine::Input::PushKeyDown(key);
    Step();
  }

  std::string Focused() const {
    const engine::Button* b = ring->focused();
    return b != nullptr ? b->gameObject()->name() : "none";
  }

  engine::SpriteDisplay* RingDisplay() const {
    engine::GameObject* face = ring->gameObject()->FindChild("Ring");
    return face != nullptr ? face->GetComponent<engine::SpriteDisplay>() : nullptr;
  }

  BP_KeyboardController* keys = nullptr;
  FocusRing* ring = nullptr;
  std::string calls;
};

}  // namespace

// The ring starts on Yes, shows at the first key without moving, and then goes where the
// arrows point (the nearest button within 45 degrees, else the nearest on that side) and
// Tab leads (close, no, yes: the reading order), wrapping; a key towards nothing leaves it.
TEST_F(KeyboardFocusTest, FocusMovesOverThePopupsButtons) {
  AskYesNo();
  EXPECT_FALSE(ring->shown()) << "no key pressed yet";
  Press(Key::Down);
  EXPECT_TRUE(ring->shown());
  EXPECT_EQ(Focused(), "ButtonYes");

  struct Case {
    Key key;
    const char* focused;
  };
  const Case cases[] = {
      {Key::Left, "ButtonNo"},     {Key::Left, "ButtonNo"},  {Key::Right, "ButtonYes"},
      {Key::Down, "ButtonYes"},    {Key::Up, "ButtonClose"}, {Key::Up, "ButtonClose"},
      {Key::Right, "ButtonClose"}, {Key::Down, "ButtonYes"}, {Key::Right, "ButtonClose"},
      {Key::Left, "ButtonNo"},     {Key::W, "ButtonClose"},  {Key::S, "ButtonYes"},
      {Key::A, "ButtonNo"},        {Key::D, "ButtonYes"},    {Key::Tab, "ButtonClose"},
      {Key::Tab, "ButtonNo"},      {Key::Tab, "ButtonYes"},  {Key::Digit1, "ButtonYes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::Input::KeyName(c.key)) + " to " + c.focused);
    Press(c.key);
    EXPECT_EQ(Focused(), c.focused);
  }
  EXPECT_EQ(calls, "") << "moving presses nothing";
  EXPECT_EQ(keys->heldSlot(), -1) << "no piece is picked up under a popup";
}

// The ring is drawn above the popup, around the focused button's face with a margin, and is
// hidden again when the pointer is pressed.
TEST_F(KeyboardFocusTest, RingSurroundsTheFocusedFace) {
  ConfirmPopup* popup = AskYesNo();
  Press(Key::Tab);
  Press(Key::Tab);
  ASSERT_EQ(Focused(), "ButtonClose");
  const engine::SpriteDisplay* display = RingDisplay();
  ASSERT_NE(display, nullptr);
  ASSERT_TRUE(display->isActiveAndEnabled());
  const engine::GameObject* close = popup->buttonClose->gameObject();
  const auto* face = close->FindChild("Face")->GetComponent<engine::SpriteDisplay>();
  const engine::Vector2 faceHalf = face->boundsExtents();
  const engine::Vector2 ringHalf = display->boundsExtents();
  EXPECT_NEAR(display->gameObject()->position().x, close->position().x, 1e-4f);
  EXPECT_NEAR(display->gameObject()->position().y, close->position().y, 1e-4f);
  EXPECT_NEAR(ringHalf.x, faceHalf.x + ring->margin, 1e-4f);
  EXPECT_NEAR(ringHalf.y, faceHalf.y + ring->margin, 1e-4f);
  EXPECT_GT(display->sortingOrder, face->sortingOrder);
  EXPECT_GT(display->sortingOrder, popup->textTitle->sortingOrder);

  PointerDown({0.0f, -4.0f, 0.0f});
  PointerUp();
  EXPECT_FALSE(ring->shown());
  EXPECT_FALSE(display->gameObject()->activeSelf());
}

// Enter presses the focused button as a tap does: the popup closes, then its callback runs.
TEST_F(KeyboardFocusTest, EnterPressesTheFocusedButton) {
  struct Case {
    std::vector<Key> keys;
    const char* calls;
  };
  const Case cases[] = {
      {{Key::Return}, "close yes "},
      {{Key::Space}, "close yes "},
      {{Key::Left, Key::Left, Key::Return}, "close no "},
      {{Key::Up, Key::Up, Key::Return}, "close "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls);
    calls.clear();
    ConfirmPopup* popup = AskYesNo();
    for (const Key k : c.keys) Press(k);
    EXPECT_EQ(calls, c.calls);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_EQ(BasePopup::CurrentPopup(), nullptr);
  }
}

// Escape is No where the popup has one, else its close button, else it closes the popup:
// never Yes.
TEST_F(KeyboardFocusTest, EscapeIsNoOrClose) {
  struct Case {
    bool close, no;
    const char* calls;
  };
  const Case cases[] = {
      {true, true, "close no "},
      {false, true, "close no "},
      {true, false, "close "},
      {false, false, "close "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.calls);
    calls.clear();
    ConfirmPopup* popup = ConfirmPopup::Init();
    popup->ShowPopup(
        "Notice", "Video not available now. Wait a second and Try again!",
        [this] { calls += "yes "; }, [this] { calls += "no "; }, "", "",
        [this] { calls += "close "; }, c.close, c.no);
    Step();
    Press(Key::Escape);
    EXPECT_EQ(calls, c.calls);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
  }
  EXPECT_EQ(keys->heldSlot(), -1);
}

// Whatever covers the board and keeps taps off it takes the keys: its buttons get the ring,
// the hand cannot be picked up under it, and the board plays again once it is gone.
TEST_F(KeyboardFocusTest, WhatCoversTheBoardTakesTheKeys) {
  engine::GameObject* cover = engine::GameObject::Create("Cover");
  cover->SetPosition({0.0f, 0.0f, -8.0f});
  auto* shade = cover->AddComponent<engine::HitArea>();
  shade->size = {40.0f, 40.0f};
  shade->layer = 50;
  engine::GameObject* ok = engine::GameObject::Create("CoverOk");
  ok->SetParent(cover, false);
  ok->SetLocalPosition({0.0f, -1.0f, 0.0f});
  ok->AddComponent<engine::HitArea>()->layer = 51;
  int presses = 0;
  auto* button = ok->AddComponent<engine::Button>();
  button->AddListener([&presses, cover] {
    ++presses;
    cover->SetActive(false);
  });
  Step();

  Press(Key::Digit1);
  EXPECT_EQ(keys->heldSlot(), -1);
  EXPECT_EQ(Focused(), "CoverOk");
  EXPECT_TRUE(ring->shown());
  Press(Key::Return);
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(ring->shown()) << "gone with what it marked";
  Press(Key::Digit1);
  EXPECT_EQ(keys->heldSlot(), 0);
}

// A piece held by the keys goes back when a popup opens over it.
TEST_F(KeyboardFocusTest, HeldPieceGoesBackUnderAPopup) {
  Press(Key::Digit1);
  ASSERT_EQ(keys->heldSlot(), 0);
  AskYesNo();
  EXPECT_EQ(keys->heldSlot(), -1);
  BP_GameController* board = engine::FindObjectOfType<BP_GameController>();
  EXPECT_FALSE(board->currentBlock);
  EXPECT_TRUE(board->listCellSprite.empty()) << "no preview left on the board";
}
