/*
 * Drives the static SimplePool calls on one template and checks which object comes out, in what
 * order and in what state. A new copy is named after its template with a number counting from 1,
 * so the name tells a new copy from a reused one. Objects given back are switched off and wait in
 * a queue that hands out the oldest first; GetStackCount reads its length. Spawn takes from that
 * queue and makes a copy only when nothing usable is left in it. Pools are static and found by
 * template, and ClearPool forgets them, which also restarts the numbering.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/SimplePool.h"
#include "engine/Behaviour.h"
#include "engine/Expect.h"
#include "engine/Log.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
class Cell : public Behaviour {
 public:
  ENGINE_CLONEABLE(Cell)
  int colour = 0;
};

// Gives its own object back when it is switched off, as the small behaviours of effects do.
class GivesBack : public Behaviour {
 public:
  ENGINE_CLONEABLE(GivesBack)
  void OnDisable() override { SimplePool::Despawn(gameObject()); }
};

class PoolTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    cell = GameObject::CreateTemplate("Cell");
    // Differs from the default 0, so a copy that shows 4 must have taken it from the template.
    cell->AddComponent<Cell>()->colour = 4;
  }
  GameObject* cell = nullptr;
};
}  // namespace

TEST_F(PoolTest, ReusesFreeObjectsOldestFirstAtTheNewPlace) {
  GameObject* a = SimplePool::Spawn(cell, {1.0f, 2.0f, 0.0f}, Rotation::Identity());
  GameObject* b = SimplePool::Spawn(cell);
  EXPECT_EQ(a->name(), "Cell (1)");
  EXPECT_EQ(b->name(), "Cell (2)");
  EXPECT_EQ(a->position(), (Vector3{1.0f, 2.0f, 0.0f}));
  // The pool exists now, but both of its copies are out, so none is free.
  EXPECT_EQ(SimplePool::GetStackCount(cell), 0);

  SimplePool::Despawn(a);
  SimplePool::Despawn(b);
  EXPECT_FALSE(a->activeSelf());
  EXPECT_EQ(SimplePool::GetStackCount(cell), 2);

  // The queue holds a, then b, so a comes out first; last in, first out would give b here. The new
  // places and the rotation differ from the first spawn, so a leftover value would show.
  EXPECT_EQ(SimplePool::Spawn(cell, {3.0f, 0.0f, 0.0f}, Rotation{90.0f}), a);
  EXPECT_EQ(SimplePool::Spawn(cell, {4.0f, 0.0f, 0.0f}, Rotation::Identity()), b);
  EXPECT_EQ(a->name(), "Cell (1)");
  EXPECT_EQ(b->name(), "Cell (2)");
  EXPECT_EQ(a->position(), (Vector3{3.0f, 0.0f, 0.0f}));
  EXPECT_EQ(a->rotation(), Rotation{90.0f});
  EXPECT_EQ(b->position(), (Vector3{4.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(a->activeInHierarchy());
  EXPECT_TRUE(b->activeInHierarchy());
  EXPECT_EQ(SimplePool::GetStackCount(cell), 0);
}

TEST_F(PoolTest, GivingBackTwiceQueuesOnce) {
  GameObject* a = SimplePool::Spawn(cell);
  SimplePool::Despawn(a);
  // The object is already free. A second entry would make the count 2 and let the next two spawns
  // return the same object.
  SimplePool::Despawn(a);
  EXPECT_EQ(SimplePool::GetStackCount(cell), 1);
  EXPECT_EQ(SimplePool::Spawn(cell), a);
  GameObject* second = SimplePool::Spawn(cell);
  EXPECT_NE(second, a);
  EXPECT_EQ(second->name(), "Cell (2)");
}

TEST_F(PoolTest, StackCountIsZeroWithoutPoolOrTemplate) {
  EXPECT_EQ(SimplePool::GetStackCount(cell), 0);
  EXPECT_EQ(SimplePool::GetStackCount(nullptr), 0);
  SimplePool::Spawn(cell);
  // A pool exists by now, but for another template, so the count has to come from the pool of the
  // template asked for.
  EXPECT_EQ(SimplePool::GetStackCount(GameObject::CreateTemplate("Other")), 0);
}

TEST_F(PoolTest, ObjectsFromNoPoolAreLoggedAndDestroyed) {
  Log::Capture log;
  // A Ref reads as false once its object is destroyed, which makes the check after the Step
  // possible; a raw pointer would dangle there.
  Ref<GameObject> stray = GameObject::Create("Stray");
  SimplePool::Despawn(stray.Get());  // no pool exists at all yet

  Ref<GameObject> old = SimplePool::Spawn(cell);
  // Forgets the pools but leaves the copy that is out alive, so giving it back now takes the same
  // path as the stray object.
  SimplePool::ClearPool();
  SimplePool::Despawn(old.Get());
  EXPECT_EQ(log.Count("Object 'Stray' wasn't spawned from a pool. Destroying it instead."), 1);
  EXPECT_EQ(log.Count("Object 'Cell (1)' wasn't spawned from a pool. Destroying it instead."), 1);
  Step();
  EXPECT_FALSE(stray);
  EXPECT_FALSE(old);

  GameObject* fresh = SimplePool::Spawn(cell);
  EXPECT_EQ(fresh->name(), "Cell (1)") << "a new pool counts from 1 again";
  SimplePool::Despawn(fresh);
  EXPECT_EQ(SimplePool::GetStackCount(cell), 1);
}

TEST_F(PoolTest, PreloadLeavesFreeObjectsUnderTheParent) {
  GameObject* board = GameObject::Create("Board");
  // Off the origin, so that world and local positions differ: a child at world 0 has local x -10,
  // while one that kept its local 0 would stand at world x 10.
  board->SetPosition({10.0f, 0.0f, 0.0f});
  const std::vector<GameObject*> made = SimplePool::Preload(cell, 5, board);
  ASSERT_EQ(made.size(), 5u);
  EXPECT_EQ(SimplePool::GetStackCount(cell), 5);
  for (int i = 0; i < 5; ++i) {
    const GameObject* o = made[static_cast<std::size_t>(i)];
    EXPECT_EQ(o->name(), "Cell (" + std::to_string(i + 1) + ")");
    EXPECT_EQ(o->parent(), board);
    EXPECT_EQ(o->position(), Vector3::Zero()) << "world position kept when attached";
    EXPECT_FALSE(o->activeSelf());
  }
  // Handed out in the order they were made, still under the parent.
  GameObject* first = SimplePool::Spawn(cell, {1.0f, 1.0f, 0.0f}, Rotation::Identity());
  EXPECT_EQ(first, made[0]);
  EXPECT_EQ(first->parent(), board);
  EXPECT_EQ(first->position(), (Vector3{1.0f, 1.0f, 0.0f}));

  // Preloading fewer than are free makes nothing new.
  SimplePool::Despawn(first);
  // The queue is 2, 3, 4, 5, 1 at this point. Preload takes out 2 and 3 and gives them back,
  // leaving 4, 5, 1, 2, 3, so the count stays 5 and the next spawn is number 4.
  SimplePool::Preload(cell, 2, nullptr);
  EXPECT_EQ(SimplePool::GetStackCount(cell), 5);
  EXPECT_EQ(SimplePool::Spawn(cell)->name(), "Cell (4)") << "oldest free first, through preload";
}

TEST_F(PoolTest, DestroyedFreeObjectIsNeverHandedOutAgain) {
  GameObject* a = SimplePool::Spawn(cell);
  GameObject* b = SimplePool::Spawn(cell);
  SimplePool::Despawn(a);
  SimplePool::Despawn(b);
  // Destroyed while it waits at the head of the queue, so the next spawn has to pass over its
  // entry and reach b.
  Destroy(a);
  Step();
  EXPECT_EQ(SimplePool::Spawn(cell), b);
  GameObject* c = SimplePool::Spawn(cell);
  // Two copies were made before, and the number of the destroyed one is not used again.
  EXPECT_EQ(c->name(), "Cell (3)");
}

TEST_F(PoolTest, TypedSpawnReturnsTheCopysComponent) {
  Cell* templateCell = cell->GetComponent<Cell>();
  Cell* spawned = SimplePool::Spawn(templateCell, {2.0f, 0.0f, 0.0f}, Rotation::Identity());
  ASSERT_NE(spawned, nullptr);
  EXPECT_NE(spawned, templateCell);
  EXPECT_EQ(spawned->colour, 4);
  EXPECT_EQ(spawned->gameObject()->name(), "Cell (1)");
  SimplePool::Despawn(spawned->gameObject());
  // Spawning through the component draws on the same pool as its game object, so the returned copy
  // is the one just given back.
  EXPECT_EQ(SimplePool::Spawn(templateCell), spawned);
}

TEST_F(PoolTest, QueueGrowsPastItsCapacityKeepingOrder) {
  std::vector<GameObject*> out;
  for (int i = 0; i < 10; ++i) out.push_back(SimplePool::Spawn(cell));
  for (int round = 0; round < 3; ++round) {  // wrap the ring a few times
    for (GameObject* o : out) SimplePool::Despawn(o);
    EXPECT_EQ(SimplePool::GetStackCount(cell), 10);
    // The order must survive growth and wrapping: a ring copied from the start of its storage, not
    // from its oldest entry, would come out shuffled.
    for (GameObject* o : out) EXPECT_EQ(SimplePool::Spawn(cell), o);
  }
}

TEST_F(PoolTest, EveryWayBackQueuesAnObjectOnce) {
  GameObject* selfReturning = GameObject::CreateTemplate("Effect");
  // Despawn switches the object off, which runs OnDisable, which calls Despawn again before the
  // outer call has returned. Only one entry may result.
  selfReturning->AddComponent<GivesBack>();
  struct Case {
    const char* name;
    GameObject* templateObject;
    void (*giveBack)(GameObject*);
  };
  const std::vector<Case> cases = {
      {"given back twice", cell,
       [](GameObject* o) {
         SimplePool::Despawn(o);
         SimplePool::Despawn(o);
       }},
      {"switched off directly, then given back", cell,
       [](GameObject* o) {
         // The object is now inactive but not queued, so being inactive cannot be taken to mean it
         // was already given back.
         o->SetActive(false);
         SimplePool::Despawn(o);
       }},
      {"given back, switched on directly, given back", cell,
       [](GameObject* o) {
         SimplePool::Despawn(o);
         // The reverse: active again while still queued, so being active cannot be taken to mean
         // it is out.
         o->SetActive(true);
         SimplePool::Despawn(o);
       }},
      {"its OnDisable gives it back while the pool switches it off", selfReturning,
       [](GameObject* o) { SimplePool::Despawn(o); }},
      {"switched off directly, its OnDisable gives it back", selfReturning,
       [](GameObject* o) { o->SetActive(false); }},
      {"switched off directly, its OnDisable and then we give it back", selfReturning,
       [](GameObject* o) {
         o->SetActive(false);
         SimplePool::Despawn(o);
         SimplePool::Despawn(o);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restarts the numbering, so that the fourth copy in each case is number 4.
    SimplePool::ClearPool();
    // Three out; the middle one goes back by the path under test, between two plain ones.
    GameObject* first = SimplePool::Spawn(c.templateObject);
    GameObject* middle = SimplePool::Spawn(c.templateObject);
    GameObject* last = SimplePool::Spawn(c.templateObject);
    SimplePool::Despawn(first);
    c.giveBack(middle);
    SimplePool::Despawn(last);
    EXPECT_FALSE(middle->activeSelf());
    EXPECT_EQ(SimplePool::GetStackCount(c.templateObject), 3);
    EXPECT_EQ(SimplePool::Spawn(c.templateObject), first);
    EXPECT_EQ(SimplePool::Spawn(c.templateObject), middle);
    EXPECT_EQ(SimplePool::Spawn(c.templateObject), last);
    // The three entries are used up, so this must be a new copy; a doubled entry for the middle
    // object would come out earlier and break the order.
    EXPECT_EQ(SimplePool::Spawn(c.templateObject)->name(), c.templateObject->name() + " (4)")
        << "nothing handed out twice";
  }
}

TEST_F(PoolTest, SpawningWithoutATemplateIsAWiringFault) {
  // The setting is static and outlives this test, so it is kept here and put back at the end.
  const bool stops = Expect::StopsOnFault();
  if (stops) {
    // In this style the child process runs the test binary again from the start instead of only
    // forking.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(SimplePool::Spawn(static_cast<GameObject*>(nullptr)),
                 "SimplePool::Spawn was given no template");
    EXPECT_DEATH(SimplePool::Spawn(static_cast<Cell*>(nullptr)), "given no template");
  }
  // A release build reports it and hands out nothing; so does a pool whose template went.
  Expect::SetStopOnFault(false);
  Log::Capture log;
  EXPECT_EQ(SimplePool::Spawn(static_cast<GameObject*>(nullptr)), nullptr);
  EXPECT_EQ(SimplePool::Spawn(static_cast<Cell*>(nullptr)), nullptr);
  EXPECT_TRUE(SimplePool::Preload(nullptr, 3).empty());
  // One report for each of the two spawns and one for Preload, which stops at the first and does
  // not report three times.
  EXPECT_EQ(log.Count("SimplePool::Spawn was given no template."), 3);
  GameObject* gone = GameObject::CreateTemplate("Gone");
  Pool pool(gone, 1);
  // This copy is never given back, so the next spawn finds nothing free and needs the template.
  EXPECT_NE(pool.Spawn({}, Rotation::Identity()), nullptr);
  Destroy(gone);
  Step();
  EXPECT_EQ(pool.Spawn({}, Rotation::Identity()), nullptr);
  EXPECT_TRUE(
      log.Contains("The pool of 'Gone' cannot make an object: its template was destroyed."));
  Expect::SetStopOnFault(stops);
}
