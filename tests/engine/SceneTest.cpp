#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
std::vector<std::string> gBuilt;

class Marker : public Behaviour {};

class SceneTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    gBuilt.clear();
    for (const char* name : {"A", "B"}) {
      SceneManager::RegisterScene(name, [name] {
        gBuilt.emplace_back(name);
        GameObject::Create(std::string("in ") + name)->AddComponent<Marker>();
      });
    }
  }
};
}  // namespace

TEST_F(SceneTest, LoadReplacesTheSceneButKeepsSurvivors) {
  SceneManager::LoadScene("A");
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
  GameObject* survivor = GameObject::Create("survivor");
  DontDestroyOnLoad(survivor);
  Ref<GameObject> fromA(FindObjectOfType<Marker>()->gameObject());
  SceneManager::LoadScene("B");
  EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
  EXPECT_FALSE(fromA) << "the old scene's objects are gone";
  EXPECT_EQ(FindObjectOfType<Marker>()->gameObject()->name(), "in B");
  EXPECT_TRUE(Ref<GameObject>(survivor));
}

TEST_F(SceneTest, BackgroundLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  SceneManager::LoadScene("A");
  SceneManager::SetBackgroundLoadFrames(4);
  auto load = SceneManager::LoadSceneAsync("B");
  load->allowSceneActivation = false;
  float last = load->progress();
  for (int i = 0; i < 4; ++i) {
    Step();
    EXPECT_GE(load->progress(), last) << "progress only climbs";
    last = load->progress();
  }
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  Step(20);
  EXPECT_FLOAT_EQ(load->progress(), 0.9f) << "held";
  EXPECT_FALSE(load->isDone());
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
  EXPECT_EQ(gBuilt, (std::vector<std::string>{"A"})) << "nothing of B exists yet";

  load->allowSceneActivation = true;
  Step();
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
  EXPECT_EQ(gBuilt, (std::vector<std::string>{"A", "B"}));
}

TEST_F(SceneTest, LoadDuringAFrameHappensAtItsEnd) {
  struct Loader : Behaviour {
    void Update() override {
      SceneManager::LoadScene("B");
      sawName = SceneManager::ActiveSceneName();
    }
    std::string sawName;
  };
  SceneManager::LoadScene("A");
  GameObject* keep = GameObject::Create("loader");
  DontDestroyOnLoad(keep);
  auto* loader = keep->AddComponent<Loader>();
  Step();
  EXPECT_EQ(loader->sawName, "A") << "still the old scene within the frame";
  EXPECT_EQ(SceneManager::ActiveSceneName(), "B");
}

TEST_F(SceneTest, UnknownSceneIsLoggedAndChangesNothing) {
  SceneManager::LoadScene("A");
  Log::Capture capture;
  SceneManager::LoadScene("Nowhere");
  EXPECT_TRUE(capture.Contains("Scene 'Nowhere' couldn't be loaded"));
  EXPECT_EQ(SceneManager::ActiveSceneName(), "A");
}
