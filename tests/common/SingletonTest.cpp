/*
 * Checks two ways for a singleton to be found. Service keeps the inherited creation step, so it
 * registers itself, drops duplicates and outlives scene changes; SceneController replaces that
 * step, so Instance has to search for it and it goes with its scene. The tests hold weak Ref
 * handles across frames and scene loads, because a raw pointer cannot tell that its object is
 * gone.
 */
#include <gtest/gtest.h>

#include "common/PersistentSingleton.h"
#include "engine/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Shared by all Service objects and longer-lived than a test, hence the reset in SetUp.
int gEnables = 0;

// Registered at creation and kept across scene changes.
class Service : public PersistentSingleton<Service> {
 public:
  static const char* SingletonName() { return "Service"; }
  void OnEnable() override { ++gEnables; }
};

// Has its own creation step: found by search, lives with its scene.
class SceneController : public PersistentSingleton<SceneController> {
 public:
  // Empty on purpose: overriding the base step is what leaves this type unregistered.
  void Awake() override {}
};

class SingletonTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    gEnables = 0;
    SceneManager::RegisterScene("Next", [] { GameObject::Create("Next"); });
  }
};
}  // namespace

TEST_F(SingletonTest, InstanceMakesOneOnANewEmptyObjectWhenNoneExists) {
  Service* s = Service::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->gameObject()->name(), "Service");
  EXPECT_EQ(s->gameObject()->componentCount(), 1);
  EXPECT_EQ(Service::Instance(), s);
  EXPECT_EQ(FindObjectsOfType<Service>().size(), 1u);
}

TEST_F(SingletonTest, DuplicateLosesItsBehaviourAndTheFirstStays) {
  GameObject* first = GameObject::Create("First");
  Service* registered = first->AddComponent<Service>();
  GameObject* second = GameObject::Create("Second");
  second->AddComponent<Service>();
  Ref<GameObject> secondHandle = second;
  // The duplicate is gone once this frame has run.
  Step();
  EXPECT_EQ(Service::Instance(), registered);
  EXPECT_TRUE(secondHandle) << "only the duplicate behaviour goes, not its object";
  EXPECT_EQ(second->componentCount(), 0);
  EXPECT_EQ(gEnables, 1) << "the duplicate never acted";
}

TEST_F(SingletonTest, RegisteredInstanceSurvivesSceneChanges) {
  Service* s = GameObject::Create("Keeper")->AddComponent<Service>();
  Ref<Service> handle = s;
  // A plain object for comparison: its loss proves that the load really cleared the old scene.
  Ref<GameObject> plain = GameObject::Create("Plain");
  SceneManager::LoadScene("Next");
  EXPECT_FALSE(plain);
  ASSERT_TRUE(handle);
  EXPECT_EQ(Service::Instance(), s);
}

TEST_F(SingletonTest, InstanceMadeWhileASceneIsBuiltSurvivesToo) {
  SceneManager::RegisterScene("Loading", [] { Service::Instance(); });
  SceneManager::LoadScene("Loading");
  // Existing does not create anything. Instance would make a new service here and hide the loss of
  // the old one.
  Ref<Service> handle = Service::Existing();
  ASSERT_TRUE(handle);
  SceneManager::LoadScene("Next");
  EXPECT_TRUE(handle);
  EXPECT_EQ(Service::Instance(), handle.Get());
  EXPECT_EQ(FindObjectsOfType<Service>().size(), 1u);
}

TEST_F(SingletonTest, OwnCreationStepIsFoundBySearchAndLivesWithItsScene) {
  SceneController* c = GameObject::Create("Controller")->AddComponent<SceneController>();
  EXPECT_EQ(SceneController::Existing(), nullptr) << "not registered at creation";
  EXPECT_EQ(SceneController::Instance(), c);
  Ref<SceneController> handle = c;
  SceneManager::LoadScene("Next");
  EXPECT_FALSE(handle);
  // Nothing is left to find, so Instance makes a new one; the name shows that it does not sit on
  // the old object.
  SceneController* fresh = SceneController::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_NE(fresh->gameObject()->name(), "Controller");
}
