#include <gtest/gtest.h>

#include "brixa/pieces/BP_BlockCellController.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "support/EngineFixture.h"

namespace {

class BP_BlockCellControllerTest : public EngineFixture {
 protected:
  BP_BlockCellController* MakeCell(float timeScaleUp, float timeScaleDown, float speedScaleUp,
                                   float speedScaleDown) {
    engine::GameObject* object = engine::GameObject::Create("Cell");
    object->SetLocalScale({0.3f, 0.3f, 1.0f});
    auto* cell = object->AddComponent<BP_BlockCellController>();
    cell->timeScaleUp = timeScaleUp;
    cell->timeScaleDown = timeScaleDown;
    cell->speedScaleUp = speedScaleUp;
    cell->speedScaleDown = speedScaleDown;
    cell->Init();
    return cell;
  }
};

TEST_F(BP_BlockCellControllerTest, GrowsForTimeScaleDownThenShrinksForTimeScaleUp) {
  // Grow for about 0.1 s at 3 a second, then shrink for about 0.2 s at 1 a second: each
  // field is used as the scene sets it, although the names read the other way. The times
  // fall between frames (1/60 s), so the phases last 7 and 13 frames.
  BP_BlockCellController* cell = MakeCell(0.205f, 0.105f, 3.0f, 1.0f);
  engine::Ref<engine::GameObject> object(cell->gameObject());
  EXPECT_EQ(cell->_originScale, (engine::Vector3{0.3f, 0.3f, 1.0f}));
  object->SetLocalScale({2.0f, 2.0f, 2.0f});
  cell->Scaling();
  EXPECT_EQ(object->localScale(), cell->_originScale) << "starts again from the made scale";
  Step(7);
  EXPECT_NEAR(object->localScale().x, 0.3f + 7 * 0.05f, 1e-4);
  EXPECT_NEAR(object->localScale().z, 1.0f + 7 * 0.05f, 1e-4);
  Step(13);
  EXPECT_NEAR(object->localScale().x, 0.65f - 13.0f / 60.0f, 1e-4);
  ASSERT_TRUE(object);
  Step();
  EXPECT_FALSE(object) << "destroyed, not given back to the pool";
}

TEST_F(BP_BlockCellControllerTest, ZeroTimesDestroyInTheFirstFrame) {
  BP_BlockCellController* cell = MakeCell(0.0f, 0.0f, 1.0f, 1.0f);
  engine::Ref<engine::GameObject> object(cell->gameObject());
  cell->Scaling();
  Step();
  EXPECT_FALSE(object);
}

TEST_F(BP_BlockCellControllerTest, WithoutScalingNothingHappens) {
  BP_BlockCellController* cell = MakeCell(0.0f, 0.0f, 1.0f, 1.0f);
  engine::Ref<engine::GameObject> object(cell->gameObject());
  Step(30);
  ASSERT_TRUE(object);
  EXPECT_EQ(object->localScale(), (engine::Vector3{0.3f, 0.3f, 1.0f}));
  EXPECT_FALSE(cell->_isScaling);
}

}  // namespace
