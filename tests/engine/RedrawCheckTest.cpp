/*
 * Checks when a frame has to be drawn again. RedrawCheck::Begin answers for one frame and
 * remembers what it saw, so each call is judged against the one before. The first test feeds it
 * sizes, revision bumps and lost pictures directly; the second changes a live scene and expects a
 * draw only where the visible result differs.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/Assets.h"
#include "engine/Behaviour.h"
#include "engine/DrawRevision.h"
#include "engine/RedrawCheck.h"
#include "engine/Sprite.h"
#include "engine/SpriteDisplay.h"
#include "support/EngineFixture.h"

using namespace engine;

TEST(RedrawCheck, DrawsWhenTheRevisionTheSizeOrThePictureChangedOrWhenForced) {
  struct Case {
    const char* what;
    int width;
    int height;
    bool bump;
    bool invalidate;
    bool force;
    bool due;
  };
  // Each row starts from the size the previous one left: "taller" keeps 101 wide so that the
  // height alone differs, and later rows stay at 101 by 201 so that size can't cause their draws.
  const Case cases[] = {
      {"nothing changed", 100, 200, false, false, false, false},
      {"a visible change", 100, 200, true, false, false, true},
      {"wider", 101, 200, false, false, false, true},
      {"taller", 101, 201, false, false, false, true},
      {"the picture was lost", 101, 201, false, true, false, true},
      {"forced", 101, 201, false, false, true, true},
      {"the same again", 101, 201, false, false, false, false},
  };
  RedrawCheck check;
  EXPECT_TRUE(check.Begin(100, 200)) << "the first frame is always drawn";
  for (const Case& c : cases) {
    if (c.bump) DrawRevision::Bump();
    if (c.invalidate) check.Invalidate();
    EXPECT_EQ(check.Begin(c.width, c.height, c.force), c.due) << c.what;
    // A second call with nothing new must say no, even after a forced draw: the first call used up
    // the change.
    EXPECT_FALSE(check.Begin(c.width, c.height)) << c.what << ": then drawn";
  }
}

namespace {
class RedrawCheckScene : public EngineFixture {};

// A behaviour that draws nothing (a panel's controller, a timer).
class Quiet : public Behaviour {};
}  // namespace

// Only a change of what the screen shows draws a frame: a panel switched on while everything
// it would show is still off, or a behaviour that draws nothing, leaves the picture as it was.
TEST_F(RedrawCheckScene, OnlyAChangeThatShowsSomethingDrawsAFrame) {
  Camera* camera = MakeCamera();
  const Texture* texture = Assets::CreateTexture("redraw", 2, 2);
  const Sprite* sprite = Assets::CreateSprite("redraw", texture, 100.0f);
  GameObject* panel = GameObject::Create("panel");
  panel->SetActive(false);
  Quiet* controller = panel->AddComponent<Quiet>();
  GameObject* card = GameObject::Create("card");
  card->SetParent(panel);
  card->SetActive(false);
  card->AddComponent<SpriteDisplay>()->sprite = sprite;
  GameObject* blank = GameObject::Create("blank");
  blank->SetActive(false);
  blank->AddComponent<SpriteDisplay>();  // no sprite yet
  GameObject* tile = GameObject::Create("tile");
  auto* tileSprite = tile->AddComponent<SpriteDisplay>();
  tileSprite->sprite = sprite;

  struct Case {
    const char* what;
    std::function<void()> change;
    bool due;
  };
  // Rows build on the state earlier ones left. The card shows only once panel and card are both
  // on, so the panel's first row is not due, while switching the panel off later hides a visible
  // card and is. The tint comes before the tile goes off, and the camera goes last.
  const Case cases[] = {
      {"a panel switched on with its card still off", [&] { panel->SetActive(true); }, false},
      {"a behaviour that draws nothing switched off", [&] { controller->SetEnabled(false); },
       false},
      {"and on again", [&] { controller->SetEnabled(true); }, false},
      {"a sprite with no picture switched on", [&] { blank->SetActive(true); }, false},
      {"the card switched on", [&] { card->SetActive(true); }, true},
      {"the panel switched off, and the card with it", [&] { panel->SetActive(false); }, true},
      {"the card switched off under the panel that is off", [&] { card->SetActive(false); }, false},
      {"a sprite's tint",
       [&] {
         tileSprite->color = Color{1.0f, 0.0f, 0.0f, 1.0f};
       },
       true},
      {"a sprite switched off", [&] { tile->SetActive(false); }, true},
      {"the camera's background",
       [&] {
         camera->backgroundColor = Color{0, 0, 0, 1};
       },
       true},
      {"the camera switched off", [&] { camera->SetEnabled(false); }, true},
  };
  RedrawCheck check;
  // Building the scene changed the picture too; this call absorbs that, so the first row starts
  // level.
  EXPECT_TRUE(check.Begin(100, 200));
  for (const Case& c : cases) {
    c.change();
    EXPECT_EQ(check.Begin(100, 200), c.due) << c.what;
  }
}
