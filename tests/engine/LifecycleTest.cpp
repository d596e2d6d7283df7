/*
 * Pins down when the engine runs a behaviour's hooks and what creating, activating, copying,
 * parenting and destroying do to objects. Recorder behaviours add each hook to one shared list
 * under their tag, and tests compare that list after stepping frames. Awake, OnEnable and
 * OnDisable come at once from the call that causes them, while Start, Update and destruction wait
 * for a step. Later tests cover world transforms, the update order and the choice of main camera.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {
// Shared by all recorders and emptied in SetUp; tests also clear it midway to look at one stretch
// of frames.
std::vector<std::string> gCalls;

// Writes down each hook as it runs. The tag is read at that moment, so a hook that ran before the
// tag was set would show up as "r".
class Recorder : public Behaviour {
 public:
  ENGINE_CLONEABLE(Recorder)
  std::string tag = "r";
  Ref<GameObject> other;
  void Awake() override { gCalls.push_back(tag + ".Awake"); }
  void OnEnable() override { gCalls.push_back(tag + ".OnEnable"); }
  void Start() override { gCalls.push_back(tag + ".Start"); }
  void Update() override { gCalls.push_back(tag + ".Update"); }
  void OnDisable() override { gCalls.push_back(tag + ".OnDisable"); }
  void OnDestroy() override { gCalls.push_back(tag + ".OnDestroy"); }
  // Called for a copy so that a reference into the copied tree can be switched to the matching new
  // object. A field left out here would go on pointing into the template.
  void RemapReferences(const CloneMap& map) override { map.Remap(other); }
};

class LifecycleTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    gCalls.clear();
  }
};
}  // namespace

TEST_F(LifecycleTest, CreatedInactiveAwakesButWaitsForActivation) {
  GameObject* o = GameObject::Create("o");
  o->SetActive(false);
  // Awake runs although the object is inactive; OnEnable and everything after it wait for the
  // activation.
  o->AddComponent<Recorder>();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake"}));
  Step(2);
  EXPECT_EQ(gCalls.size(), 1u) << "no Start or Update while inactive";
  o->SetActive(true);
  Step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update"}));
  gCalls.clear();
  // Both hooks run inside these calls. No frame passes between them, yet the pair is still
  // reported and not cancelled out.
  o->SetActive(false);
  o->SetActive(true);
  Step();
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.OnDisable", "r.OnEnable", "r.Update"}))
      << "Start runs once only";
}

TEST_F(LifecycleTest, ParentActivityGovernsChildren) {
  GameObject* parent = GameObject::Create("p");
  GameObject* child = GameObject::Create("c");
  child->SetParent(parent);
  auto* r = child->AddComponent<Recorder>();
  parent->SetActive(false);
  EXPECT_FALSE(child->activeInHierarchy());
  // The child's own flag is untouched by its parent, so it becomes active again by itself when the
  // parent does.
  EXPECT_TRUE(child->activeSelf());
  EXPECT_FALSE(r->isActiveAndEnabled());
  parent->SetActive(true);
  EXPECT_TRUE(r->isActiveAndEnabled());
  EXPECT_EQ(gCalls,
            (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.OnDisable", "r.OnEnable"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredAndHandlesReadAsNone) {
  GameObject* o = GameObject::Create("o");
  GameObject* child = GameObject::Create("child");
  child->SetParent(o);
  auto* r = o->AddComponent<Recorder>();
  Ref<GameObject> handle(o);
  Ref<GameObject> childHandle(child);
  Ref<Recorder> behaviourHandle(r);
  // Gets Start out of the way, so the list below holds only what happens in the frame of the
  // destruction.
  Step();
  gCalls.clear();
  Destroy(o);
  EXPECT_TRUE(handle) << "still there until the end of the frame";
  Step();
  EXPECT_FALSE(handle);
  EXPECT_FALSE(childHandle);
  EXPECT_FALSE(behaviourHandle);
  // The doomed behaviour still updates in its last frame; the disable and destroy hooks follow at
  // the end of it.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Update", "r.OnDisable", "r.OnDestroy"}));
  // A handle taken before stays none even when the slot is reused by a new object.
  GameObject* reuse = GameObject::Create("reuse");
  EXPECT_FALSE(handle);
  EXPECT_NE(reuse->GetInstanceID(), handle.Get() ? handle->GetInstanceID() : -1);
}

TEST_F(LifecycleTest, AHookCannotTakeAChildOutOfATreeBeingDestroyed) {
  // Tries to save the child from inside the destruction of its parent. If the move were allowed,
  // the child could be left outside the tree while already marked for destruction.
  struct Rescuer : Behaviour {
    Ref<GameObject> child;
    void OnDestroy() override {
      if (GameObject* c = child.Get()) c->SetParent(nullptr);
    }
  };
  GameObject* parent = GameObject::Create("parent");
  GameObject* child = GameObject::Create("child");
  child->SetParent(parent);
  parent->AddComponent<Rescuer>()->child = child;
  Ref<GameObject> childHandle(child);
  Log::Capture log;
  Destroy(parent);
  Step();
  EXPECT_FALSE(childHandle) << "destroyed with its tree, not left half-destroyed";
  // The refused move is logged as well as ignored.
  EXPECT_TRUE(log.Contains("Cannot move 'child'"));
  SceneManager::RegisterScene("Next", [] {});
  SceneManager::LoadScene("Next");  // a scene change must not meet a stuck object
  EXPECT_EQ(SceneManager::ActiveSceneName(), "Next");
}

TEST_F(LifecycleTest, DestroyingOneBehaviourKeepsItsObject) {
  GameObject* o = GameObject::Create("o");
  auto* r = o->AddComponent<Recorder>();
  Ref<Recorder> handle(r);
  Destroy(r);
  Step();
  EXPECT_FALSE(handle);
  EXPECT_EQ(o->componentCount(), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "r.Start", "r.Update",
                                              "r.OnDisable", "r.OnDestroy"}))
      << "the destroyed behaviour still ran its frame";
}

TEST_F(LifecycleTest, BuildScopeSetsFieldsBeforeAnythingRuns) {
  Recorder* r = nullptr;
  {
    // Holds back the hooks of everything made inside it until the scope closes. Without it
    // AddComponent would run Awake before the tag is set, as "r.Awake".
    BuildScope scope;
    GameObject* o = GameObject::Create("o");
    r = o->AddComponent<Recorder>();
    r->tag = "built";
    EXPECT_TRUE(gCalls.empty());
  }
  // Closing the scope is enough to run both hooks; Start still waits for a step.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"built.Awake", "built.OnEnable"}));
  EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(LifecycleTest, InstantiateCopiesTreeAndRemapsInnerReferences) {
  GameObject* tmpl = GameObject::CreateTemplate("Piece");
  tmpl->SetLocalScale({2.0f, 2.0f, 1.0f});
  GameObject* inner = GameObject::CreateTemplate("Inner");
  // Passing false keeps the local values as they are instead of preserving the world position.
  inner->SetParent(tmpl, false);
  auto* r = tmpl->AddComponent<Recorder>();
  r->tag = "copy";
  // Points at an object within the template's own tree, the case in which a copy must be given its
  // own counterpart.
  r->other = inner;
  EXPECT_TRUE(gCalls.empty()) << "templates never run";
  EXPECT_FALSE(tmpl->activeInHierarchy());

  GameObject* a = Instantiate(*tmpl, {1.0f, 2.0f, 0.0f}, Rotation::Identity());
  EXPECT_NE(a->GetInstanceID(), tmpl->GetInstanceID());
  EXPECT_EQ(a->name(), "Piece");
  EXPECT_EQ(a->position(), (Vector3{1.0f, 2.0f, 0.0f}));
  EXPECT_EQ(a->localScale(), (Vector3{2.0f, 2.0f, 1.0f}));
  ASSERT_EQ(a->childCount(), 1);
  auto* copy = a->GetComponent<Recorder>();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->other.Get(), a->GetChild(0)) << "points at its own child, not the template's";
  // The copy reports as "copy", so the tag was carried over before Awake ran. Start is absent
  // because no frame has been stepped.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"copy.Awake", "copy.OnEnable"}));
}

TEST_F(LifecycleTest, TemplateWithBuilder) {
  // The builder sets the tag only after adding the recorder, yet Awake below reports "b": nothing
  // ran on the template in between.
  GameObject* tmpl = GameObject::CreateTemplate(
      "Built", [](GameObject& o) { o.AddComponent<Recorder>()->tag = "b"; });
  GameObject* a = Instantiate(*tmpl, {3.0f, 0.0f, 0.0f});
  ASSERT_NE(a->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
  EXPECT_EQ(a->position().x, 3.0f);
}

TEST_F(LifecycleTest, WorldTransformFollowsParent) {
  GameObject* parent = GameObject::Create("p");
  parent->SetPosition({1.0f, 1.0f, 0.0f});
  parent->SetLocalScale({2.0f, 2.0f, 1.0f});
  GameObject* child = GameObject::Create("c");
  child->SetPosition({3.0f, 1.0f, 0.0f});
  child->SetParent(parent);  // keeps the world position
  EXPECT_EQ(child->position(), (Vector3{3.0f, 1.0f, 0.0f}));
  // The offset from the parent is divided by its scale: (3 - 1) / 2 = 1 and (1 - 1) / 2 = 0. The
  // child's local scale is halved in the same way, so its world scale stays 1.
  EXPECT_EQ(child->localPosition(), (Vector3{1.0f, 0.0f, 0.0f}));
  EXPECT_EQ(child->lossyScale(), (Vector3{1.0f, 1.0f, 1.0f}));
  parent->SetPosition({0.0f, 0.0f, 0.0f});
  // The local position was not touched, so it is scaled afresh from the new parent position: 0 + 1
  // * 2 = 2.
  EXPECT_EQ(child->position(), (Vector3{2.0f, 0.0f, 0.0f}));
}

TEST_F(LifecycleTest, FindObjectOfTypeSeesOnlyActiveObjects) {
  GameObject* a = GameObject::Create("a");
  a->SetActive(false);
  a->AddComponent<Recorder>();
  // Being awake is not enough to be found; the object has to be active.
  EXPECT_EQ(FindObjectOfType<Recorder>(), nullptr);
  GameObject* b = GameObject::Create("b");
  auto* rb = b->AddComponent<Recorder>();
  EXPECT_EQ(FindObjectOfType<Recorder>(), rb);
  a->SetActive(true);
  EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
}

TEST_F(LifecycleTest, WorldPositionComposesEveryAncestorAtAnyDepth) {
  // What the world position is, ancestor by ancestor: the parent's position plus the local
  // position scaled by the parent's world scale and turned by the parent's world turn.
  const auto expected = [](const GameObject* o) {
    // Runs from the object itself up to the root, so a parent sits one place after its child.
    std::vector<const GameObject*> chain;
    for (const GameObject* g = o; g != nullptr; g = g->parent()) chain.push_back(g);
    Vector3 at = chain.back()->localPosition();
    // Goes from just below the root down to the object. The test comes before the decrement, so
    // the unsigned index cannot wrap below zero, and with a lone root the loop does not run at
    // all.
    for (std::size_t i = chain.size() - 1; i-- > 0;) {
      const GameObject* p = chain[i + 1];
      const Vector3 s = p->lossyScale();
      const Vector3 l = chain[i]->localPosition();
      at = at + Rotate(p->rotation(), {l.x * s.x, l.y * s.y, l.z * s.z});
    }
    return at;
  };
  for (const int depth : {1, 3, 32, 33, 40}) {
    GameObject* parent = nullptr;
    GameObject* last = nullptr;
    for (int i = 0; i < depth; ++i) {
      GameObject* g = GameObject::Create("g");
      if (parent != nullptr) g->SetParent(parent, false);
      g->SetLocalPosition({0.5f + 0.1f * static_cast<float>(i), -0.25f, 0.01f});
      // Every third object is turned, the x scale alternates between 1.1 and 0.9, and the y scale
      // between -1 and 1. Mirroring, turning and uneven scaling thus mix along the chain, and a
      // step skipped or taken in the wrong order would show in the result.
      g->SetLocalRotation({i % 3 == 0 ? 7.5f : 0.0f});
      g->SetLocalScale({i % 2 == 0 ? 1.1f : 0.9f, -1.0f + 2.0f * static_cast<float>(i % 2), 1.0f});
      parent = last = g;
    }
    EXPECT_EQ(last->position(), expected(last)) << "depth " << depth;
  }
}

namespace {
// Sits in the registry between behaviours that do update, so the update pass has to step over it.
class Quiet : public Behaviour {};  // nothing each frame
class Switcher : public Behaviour {
 public:
  // A plain pointer, not a handle: it must be cleared before the target is destroyed.
  Behaviour* target = nullptr;
  void Update() override {
    if (target != nullptr) target->SetEnabled(!target->enabled());
  }
};
}  // namespace

TEST_F(LifecycleTest, UpdatesReachEveryLiveBehaviourAcrossChangesOfTheRegistry) {
  GameObject* o = GameObject::Create("o");
  GameObject* gone = GameObject::Create("gone");
  gone->AddComponent<Recorder>()->tag = "gone";
  o->AddComponent<Quiet>();
  auto* switcher = o->AddComponent<Switcher>();
  auto* a = o->AddComponent<Recorder>();
  a->tag = "a";
  Step();
  gCalls.clear();
  // The switcher, earlier in the frame's order, turns a off and on in alternate frames: a
  // misses exactly the frames it is off in, from the frame it went off.
  switcher->target = a;
  // In the first frame the switcher turns a off before its turn comes, so only "gone" updates. In
  // the second it turns a on again and a still updates in that same frame. Frames three and four
  // repeat this.
  Step(4);
  EXPECT_EQ(gCalls, (std::vector<std::string>{
                        "gone.Update", "a.OnDisable", "gone.Update", "a.OnEnable", "a.Update",
                        "gone.Update", "a.OnDisable", "gone.Update", "a.OnEnable", "a.Update"}));
  switcher->target = nullptr;
  // Behaviours destroyed before it move a down the registry, past one that has no update.
  Destroy(gone);
  Destroy(switcher);
  // Carries out both destructions; the clear after it drops this frame's entries, so only updates
  // from the shortened registry are compared.
  Step();
  gCalls.clear();
  Step(2);
  // Exactly one update a frame: a was neither skipped nor run twice after moving.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Update", "a.Update"}));
}

TEST_F(LifecycleTest, TheMainCameraFollowsWhatIsLive) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* first = MakeCamera();
  Camera* second = MakeCamera();
  // With two live cameras the one made first is the main one.
  EXPECT_EQ(Camera::main(), first);
  first->SetEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  first->SetEnabled(true);
  // Turned on again, the first camera takes its place back from the second; the order of enabling
  // does not count.
  EXPECT_EQ(Camera::main(), first);
  Destroy(first->gameObject());
  Step();
  EXPECT_EQ(Camera::main(), second);
  // Deactivating the object rules its camera out just as disabling the camera does, and with none
  // left the result is null.
  second->gameObject()->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}
