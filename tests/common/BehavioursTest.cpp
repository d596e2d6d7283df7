#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "common/AutoDestroy.h"
#include "common/AutoInvisible.h"
#include "common/AutoVisible.h"
#include "common/BaseObject.h"
#include "common/Context.h"
#include "common/DataManager.h"
#include "common/MessageManager.h"
#include "common/SimplePool.h"
#include "common/promotion/AppPromotionController.h"
#include "common/promotion/LoadAppController.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

constexpr const char* kNotPooled = "wasn't spawned from a pool. Destroying it instead.";

class BehavioursTest : public EngineFixture {
 protected:
  // A pooled effect that gives itself back after a second.
  GameObject* EffectTemplate(float delTime = 1.0f) {
    GameObject* t = GameObject::CreateTemplate("Effect");
    t->AddComponent<AutoDestroy>()->DelTime = delTime;
    return t;
  }
};

}  // namespace

TEST_F(BehavioursTest, AutoDestroyGivesBackInTheFirstFrameAfterItsTime) {
  GameObject* tmpl = EffectTemplate();
  Step(5);
  GameObject* effect = SimplePool::Spawn(tmpl);
  const float armedAt = Time::time();
  bool returned = false;
  for (int frame = 0; frame < 120 && !returned; ++frame) {
    Step();
    if (Time::time() > armedAt + 1.0f) {
      EXPECT_FALSE(effect->activeSelf()) << "given back in the first frame past its time";
      returned = true;
    } else {
      ASSERT_TRUE(effect->activeSelf()) << "still out at " << Time::time();
    }
  }
  ASSERT_TRUE(returned);
  EXPECT_EQ(SimplePool::GetStackCount(tmpl), 1);

  // Spawned again it is armed again, from its new enable.
  EXPECT_EQ(SimplePool::Spawn(tmpl), effect);
  RunSeconds(0.5f);
  EXPECT_TRUE(effect->activeSelf());
  RunSeconds(0.6f);
  EXPECT_FALSE(effect->activeSelf());
  EXPECT_EQ(SimplePool::GetStackCount(tmpl), 1);
}

TEST_F(BehavioursTest, AutoDestroyDisabledEarlyGivesBackAtOnceAndOnlyOnce) {
  GameObject* tmpl = EffectTemplate();
  GameObject* holder = GameObject::Create("Holder");
  GameObject* effect = SimplePool::Spawn(tmpl);
  effect->SetParent(holder);
  Step(10);
  holder->SetActive(false);  // the effect goes with the panel it sits on
  EXPECT_FALSE(effect->activeSelf());
  EXPECT_EQ(SimplePool::GetStackCount(tmpl), 1);
  holder->SetActive(true);
  RunSeconds(2.0f);
  EXPECT_EQ(SimplePool::GetStackCount(tmpl), 1) << "queued once";
  EXPECT_EQ(SimplePool::Spawn(tmpl), effect);
  GameObject* next = SimplePool::Spawn(tmpl);
  EXPECT_NE(next, effect);
  EXPECT_EQ(next->name(), "Effect (2)");
}

TEST_F(BehavioursTest, AutoDestroySwitchedOffDirectlyIsNotLostToThePool) {
  GameObject* tmpl = EffectTemplate();
  GameObject* effect = SimplePool::Spawn(tmpl);
  Step();
  effect->SetActive(false);  // its own flag goes off before its OnDisable gives it back
  EXPECT_EQ(SimplePool::GetStackCount(tmpl), 1);
  SimplePool::Despawn(effect);
  EXPECT_EQ(SimplePool::GetStackCount(tmpl), 1) << "still queued once";
  EXPECT_EQ(SimplePool::Spawn(tmpl), effect) << "reused, not replaced by a new copy";
}

TEST_F(BehavioursTest, AutoDestroyOnAnObjectNoPoolMadeDestroysItOnce) {
  Log::Capture log;
  Ref<GameObject> handle;
  {
    BuildScope scope;
    GameObject* loose = GameObject::Create("Loose");
    loose->AddComponent<AutoDestroy>()->DelTime = 0.1f;
    handle = loose;
  }
  RunSeconds(0.5f);
  EXPECT_FALSE(handle);
  EXPECT_EQ(log.Count(std::string("Object 'Loose' ") + kNotPooled), 1);
}

TEST_F(BehavioursTest, AutoVisibleHidesWhenItsCountdownRunsOut) {
  struct Case {
    float timeOut;
    bool isAutoDestroy;
    int framesShown;  // frames it stays visible after it is enabled
  };
  // 1/60 s frames: 0.11 s lasts seven frames of countdown; the hide comes in the frame after.
  const Case cases[] = {{0.0f, false, 0}, {0.11f, false, 7}, {0.0f, true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.timeOut) + (c.isAutoDestroy ? " destroy" : " hide"));
    GameObject* banner = nullptr;
    {
      BuildScope scope;
      banner = GameObject::Create("Banner");
      auto* v = banner->AddComponent<AutoVisible>();
      v->timeOut = c.timeOut;
      v->isAutoDestroy = c.isAutoDestroy;
    }
    const Ref<GameObject> handle(banner);
    for (int round = 0; round < 2; ++round) {
      Step(c.framesShown);
      ASSERT_TRUE(handle);
      EXPECT_TRUE(banner->activeSelf()) << "round " << round;
      Step();
      if (c.isAutoDestroy) {
        EXPECT_FALSE(handle);
        break;
      }
      EXPECT_FALSE(banner->activeSelf()) << "round " << round;
      banner->SetActive(true);  // shown again: the countdown starts over
    }
    if (handle) Destroy(banner);
    Step();
  }
}

TEST_F(BehavioursTest, BaseObjectGivesItsObjectBackWhenDisabled) {
  GameObject* tmpl = GameObject::CreateTemplate("Mark");
  tmpl->AddComponent<BaseObject>();
  GameObject* mark = SimplePool::Spawn(tmpl);
  Step();

  // Disabled by a call: back in the pool and handed out again.
  mark->GetComponent<BaseObject>()->Disable();
  EXPECT_FALSE(mark->activeSelf());
  EXPECT_EQ(SimplePool::GetStackCount(tmpl), 1);
  EXPECT_EQ(SimplePool::Spawn(tmpl), mark);
  EXPECT_TRUE(mark->activeSelf());

  // Disabled with its parent: back in the pool too.
  GameObject* holder = GameObject::Create("Holder");
  mark->SetParent(holder);
  holder->SetActive(false);
  EXPECT_EQ(SimplePool::GetStackCount(tmpl), 1);

  // Objects no pool made are destroyed, with one line; Destroy destroys without one.
  Log::Capture log;
  GameObject* loose = GameObject::Create("Loose");
  loose->AddComponent<BaseObject>()->Disable();
  EXPECT_FALSE(loose->activeSelf());
  GameObject* gone = GameObject::Create("Gone");
  gone->AddComponent<BaseObject>()->Destroy();
  const Ref<GameObject> looseHandle(loose);
  const Ref<GameObject> goneHandle(gone);
  Step();
  EXPECT_FALSE(looseHandle);
  EXPECT_FALSE(goneHandle);
  EXPECT_EQ(log.Count(std::string("Object 'Loose' ") + kNotPooled), 1);
  EXPECT_EQ(log.Count(kNotPooled), 1);
}

TEST_F(BehavioursTest, PooledObjectThatGivesItselfBackIsQueuedOnce) {
  // The pool switches it off, its own OnDisable gives it back again: one place in the queue.
  GameObject* tmpl = GameObject::CreateTemplate("Mark");
  tmpl->AddComponent<BaseObject>();
  GameObject* effectTmpl = EffectTemplate();
  for (GameObject* t : {tmpl, effectTmpl}) {
    SCOPED_TRACE(t->name());
    GameObject* a = SimplePool::Spawn(t);
    Step();
    SimplePool::Despawn(a);
    EXPECT_EQ(SimplePool::GetStackCount(t), 1);
    EXPECT_EQ(SimplePool::Spawn(t), a);
    EXPECT_NE(SimplePool::Spawn(t), a) << "never handed out twice";
  }
}

TEST_F(BehavioursTest, AutoInvisibleHidesOnCall) {
  GameObject* panel = GameObject::Create("Panel");
  panel->AddComponent<AutoInvisible>()->Disable();
  EXPECT_FALSE(panel->activeSelf());
}

TEST_F(BehavioursTest, MessagesCarryTheStoredHighScore) {
  const auto& fresh = MessageManager::message();
  ASSERT_EQ(fresh.size(), 8u);
  EXPECT_EQ(fresh[0], "Return and clear all block now!!!");
  EXPECT_EQ(fresh[3], "Hello my dear ❤. \nLet's play Quibbix now!");
  EXPECT_EQ(fresh[5], "Your Hi-Score is 0. Play and break it");
  EXPECT_EQ(fresh[7], "Only 50% player can pass 1000 point in the first try.\nCan you pass them?");

  // A fresh run fills the table again from what is stored then.
  FreshSession();
  DataManager::SetHScore(1250);
  EXPECT_EQ(MessageManager::message()[5], "Your Hi-Score is 1250. Play and break it");
}

// Every behaviour that counts time in its updates asks for its next update in time, so a still
// window that sleeps between frames wakes for it: the asked time is what is left of its count.
TEST_F(BehavioursTest, BehavioursCountingTimeAskForTheirUpdateInTime) {
  struct Case {
    const char* label;
    float left;  // seconds still to count
    std::function<void(GameObject*)> add;
  };
  const Case cases[] = {
      {"AutoVisible", 3.0f, [](GameObject* o) { o->AddComponent<AutoVisible>()->timeOut = 3.0f; }},
      {"AutoDestroy", 2.0f, [](GameObject* o) { o->AddComponent<AutoDestroy>()->DelTime = 2.0f; }},
      {"LoadAppController", 10.0f,
       [](GameObject* o) {
         Context::timeStartGame = Time::time();
         o->AddComponent<LoadAppController>()->timeToShowAppPromotion = 10.0f;
       }},
      {"AppPromotionController", 2.5f,
       [](GameObject* o) { o->AddComponent<AppPromotionController>()->timeOutApp = 2.5f; }},
  };
  constexpr std::int64_t kLongest = 60000000;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Step();
    ASSERT_EQ(Engine::IdleMicros(kLongest), kLongest) << "nothing counting yet";
    GameObject* o = GameObject::Create(c.label);
    o->SetActive(false);  // set up first, as a scene does, then brought to life
    c.add(o);
    o->SetActive(true);
    Step(2);
    const std::int64_t idle = Engine::IdleMicros(kLongest);
    EXPECT_LE(idle, static_cast<std::int64_t>(c.left * 1e6f));
    EXPECT_GE(idle, static_cast<std::int64_t>((c.left - 0.1f) * 1e6f));
    Destroy(o);
    Step(2);
  }
}
