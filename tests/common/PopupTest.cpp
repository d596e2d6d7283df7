/*
 * Builds a confirmation popup template by hand, registers it as a resource and drives it through
 * Init, a show call and pointer presses. Init hands out one copy, reused while it lives, and puts
 * it on the static stack of BasePopup unless it is already shown; the show call then sets texts,
 * callbacks and visible buttons. Closing takes the top entry off, runs the close callback, hides
 * the popup and brings back the one below. A hidden popup is kept for the next Init, while one
 * destroyed with its scene leaves a stack entry that reads as null.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/BasePopup.h"
#include "common/ConfirmPopup.h"
#include "engine/Button.h"
#include "engine/GameObject.h"
#include "engine/HitArea.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/TextLabel.h"
#include "support/EngineFixture.h"

using namespace engine;

namespace {

// Makes a template object under the parent, with `at` as the offset from it. The local position is
// set after attaching, so it holds whatever the attachment did to it.
GameObject* TemplateChild(GameObject* parent, const char* name, Vector3 at) {
  GameObject* o = GameObject::CreateTemplate(name);
  o->SetParent(parent, false);
  o->SetLocalPosition(at);
  return o;
}

TextLabel* TemplateLabel(GameObject* parent, const char* name, Vector3 at) {
  return TemplateChild(parent, name, at)->AddComponent<TextLabel>();
}

// The label sits on a child of the button, and the popup has a separate reference for each, so
// both are handed back.
struct TemplateButton {
  Button* button;
  TextLabel* label;
};

TemplateButton MakeTemplateButton(GameObject* parent, const char* name, Vector3 at) {
  GameObject* o = TemplateChild(parent, name, at);
  auto* area = o->AddComponent<HitArea>();
  // Yes and No stand 2.4 apart and the areas are 1.2 wide, so they cannot overlap and a press
  // reaches one button only.
  area->size = {1.2f, 0.6f};
  area->layer = 10;
  auto* button = o->AddComponent<Button>();
  return {button, TemplateLabel(o, "Label", {})};
}

// The confirmation popup as the game lays it out: a panel with a title, a message and the
// yes, no and close buttons, registered where Init looks for it.
GameObject* RegisterConfirmPopupTemplate() {
  GameObject* root = GameObject::CreateTemplate("ConfirmPopup");
  GameObject* panel = TemplateChild(root, "Panel", {});
  auto* popup = root->AddComponent<ConfirmPopup>();
  popup->mainPanel = panel;
  popup->textTitle = TemplateLabel(panel, "Title", {0.0f, 2.0f, 0.0f});
  popup->textMessage = TemplateLabel(panel, "Message", {0.0f, 1.0f, 0.0f});
  const TemplateButton yes = MakeTemplateButton(panel, "Yes", {-1.2f, -1.5f, 0.0f});
  const TemplateButton no = MakeTemplateButton(panel, "No", {1.2f, -1.5f, 0.0f});
  const TemplateButton close = MakeTemplateButton(panel, "Close", {2.0f, 3.0f, 0.0f});
  popup->buttonYes = yes.button;
  popup->textYes = yes.label;
  popup->buttonNo = no.button;
  popup->textNo = no.label;
  popup->buttonClose = close.button;
  // Init finds the template by this path; without the entry it logs the path and returns null.
  Resources::Register(ConfirmPopup::path, root);
  return root;
}

class PopupTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    MakeCamera();
    RegisterConfirmPopupTemplate();
  }

  // A press and release on the button through the real pointer path.
  void Press(const Ref<Button>& button) {
    // A failed ASSERT returns from Press only, and the calling test runs on, marked as failed. The
    // visibility check matters because the press is aimed at a position, not at the button itself.
    ASSERT_TRUE(button);
    ASSERT_TRUE(button->gameObject()->activeInHierarchy());
    PointerDown(button->gameObject()->position());
    PointerUp();
  }

  static bool Shown(const Ref<Button>& button) {
    // Looks at the whole parent chain, so a button that is switched on inside a hidden popup does
    // not count as shown. A destroyed button reads as not shown either.
    return button && button->gameObject()->activeInHierarchy();
  }

  // Counts entries whose popup has been destroyed too, so the size can be 1 while CurrentPopup is
  // null.
  static int StackSize() { return static_cast<int>(BasePopup::StackPopup().size()); }
};

}  // namespace

TEST_F(PopupTest, CloseWithAnEmptyStackDoesNothing) {
  BasePopup::CloseCurrentPopup();
  EXPECT_EQ(BasePopup::CurrentPopup(), nullptr);
  EXPECT_EQ(StackSize(), 0);
}

TEST_F(PopupTest, MissingTemplateGivesNoPopup) {
  // Removes the template that SetUp registered.
  Resources::Reset();
  Log::Capture log;
  EXPECT_EQ(ConfirmPopup::Init(), nullptr);
  EXPECT_TRUE(log.Contains("Popup/ConfirmPopup"));
  // A failed Init must not leave an entry behind.
  EXPECT_EQ(StackSize(), 0);
}

// A press closes the popup first (taken off the stack, its close callback runs while it is still
// up), and only then runs the pressed button's own callback, with the popup hidden.
TEST_F(PopupTest, PressClosesFirstThenRunsItsCallback) {
  // Each expected entry reads as callback, then shown or hidden, then stacked or unstacked, as
  // found at the moment the callback ran.
  struct Case {
    const char* press;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"yes", {"close:shown:unstacked", "yes:hidden:unstacked"}},
      {"no", {"close:shown:unstacked", "no:hidden:unstacked"}},
      {"close", {"close:shown:unstacked"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.press);
    std::vector<std::string> calls;
    ConfirmPopup* popup = ConfirmPopup::Init();
    ASSERT_NE(popup, nullptr);
    const Ref<ConfirmPopup> ref(popup);
    auto record = [&calls, ref](const char* what) {
      calls.push_back(std::string(what) + (ref->gameObject()->activeSelf() ? ":shown" : ":hidden") +
                      (BasePopup::StackPopup().empty() ? ":unstacked" : ":stacked"));
    };
    // The callbacks refer to locals of this round, so the press that runs them has to come before
    // the round ends. The next round's call replaces them on the same popup.
    popup->ShowPopupYesNoWithClose(
        "USE ITEM", "Watch a small video to use this item?", [&record] { record("yes"); },
        [&record] { record("no"); }, "", "", [&record] { record("close"); });
    Step();
    EXPECT_EQ(BasePopup::CurrentPopup(), popup);

    const std::string press = c.press;
    Press(press == "yes" ? popup->buttonYes : press == "no" ? popup->buttonNo : popup->buttonClose);
    EXPECT_EQ(calls, c.expected);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    // Reads the button's own switch: the parent is hidden by now, so Shown would be false even if
    // the button had been left on.
    EXPECT_FALSE(popup->buttonYes->gameObject()->activeSelf()) << "hiding hides yes and no";
    EXPECT_FALSE(popup->buttonNo->gameObject()->activeSelf());
    EXPECT_EQ(BasePopup::CurrentPopup(), nullptr);
    EXPECT_EQ(StackSize(), 0);
  }
}

// The cases run one after another on the one reused popup, so a lone Yes moved to the middle
// must go back across from No when No shows again.
TEST_F(PopupTest, ShorthandsChooseButtonsAndLabelsDefault) {
  enum class Form { YesNoWithClose, ConfirmWithClose, ConfirmBox };
  struct Case {
    Form form;
    std::string stringYes;
    std::string stringNo;
    bool closeShown;
    bool noShown;
    std::string yesLabel;
    std::string noLabel;
    float yesX;  // No is at 1.2 in the template
  };
  // The order of the rows matters. Yes starts at -1.2, moves to 0 in the second row and must be
  // back at -1.2 in the last. The third row labels the hidden No as Later, and the empty strings
  // of the fourth must bring back Yes and No, not keep the labels left by the third.
  const Case cases[] = {
      {Form::YesNoWithClose, "", "", true, true, "Yes", "No", -1.2f},
      {Form::ConfirmWithClose, "OK", "", true, false, "OK", "No", 0.0f},
      {Form::ConfirmBox, "OK", "Later", false, false, "OK", "Later", 0.0f},
      {Form::ConfirmBox, "", "", false, false, "Yes", "No", 0.0f},
      {Form::YesNoWithClose, "Go", "Stay", true, true, "Go", "Stay", -1.2f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.yesLabel + "/" + c.noLabel);
    ConfirmPopup* popup = ConfirmPopup::Init();
    ASSERT_NE(popup, nullptr);
    switch (c.form) {
      case Form::YesNoWithClose:
        popup->ShowPopupYesNoWithClose("T", "M", {}, {}, c.stringYes, c.stringNo, {});
        break;
      case Form::ConfirmWithClose:
        popup->ShowPopupConfirmWithClose("T", "M", {}, {}, c.stringYes, c.stringNo, {});
        break;
      case Form::ConfirmBox:
        popup->ShowConfirmBox("T", "M", {}, {}, c.stringYes, c.stringNo, {});
        break;
    }
    EXPECT_TRUE(Shown(popup->buttonYes));
    EXPECT_EQ(Shown(popup->buttonClose), c.closeShown);
    EXPECT_EQ(Shown(popup->buttonNo), c.noShown);
    EXPECT_FLOAT_EQ(popup->buttonYes->gameObject()->localPosition().x, c.yesX);
    // Centring moves Yes along x only; its height stays as in the template.
    EXPECT_FLOAT_EQ(popup->buttonYes->gameObject()->localPosition().y, -1.5f);
    EXPECT_EQ(popup->textYes->text(), c.yesLabel);
    EXPECT_EQ(popup->textNo->text(), c.noLabel);
    EXPECT_EQ(popup->textTitle->text(), "T");
    EXPECT_EQ(popup->textMessage->text(), "M");
    Step();
    // Takes the popup down, so that the next Init shows it afresh and does not find it already up.
    BasePopup::CloseCurrentPopup();
  }
}

TEST_F(PopupTest, InitWhileShownReusesThePopupInPlace) {
  int firstYes = 0;
  int secondYes = 0;
  ConfirmPopup* popup = ConfirmPopup::Init();
  ASSERT_NE(popup, nullptr);
  popup->ShowPopupYesNoWithClose("First", "one", [&firstYes] { ++firstYes; }, {}, "", "", {});
  Step();
  // Serves as a mark: the enable step sets the scale back to one, so a surviving 0.2 proves that
  // it did not run.
  popup->mainPanel->SetLocalScale({0.2f, 0.2f, 1.0f});  // an opening animation midway

  EXPECT_EQ(ConfirmPopup::Init(), popup);
  EXPECT_EQ(StackSize(), 1) << "already shown: not stacked again";
  EXPECT_EQ(popup->mainPanel->localScale().x, 0.2f) << "no enable step ran";
  // Replaces texts, buttons and callbacks together. If the old yes callback were kept, the press
  // below would raise firstYes.
  popup->ShowConfirmBox("Second", "two", [&secondYes] { ++secondYes; }, {}, "OK", "", {});
  EXPECT_EQ(popup->textTitle->text(), "Second");
  EXPECT_EQ(popup->textMessage->text(), "two");
  EXPECT_FALSE(Shown(popup->buttonNo));
  EXPECT_FALSE(Shown(popup->buttonClose));

  Press(popup->buttonYes);
  EXPECT_EQ(firstYes, 0);
  EXPECT_EQ(secondYes, 1);
  // The search finds active objects only, so it returns none although Instance still holds the
  // hidden copy.
  EXPECT_EQ(FindObjectsOfType<ConfirmPopup>().size(), 0u) << "hidden, not destroyed";
  EXPECT_EQ(ConfirmPopup::Instance(), popup);

  // Shown again later: the same copy, its panel scale reset by the enable step.
  EXPECT_EQ(ConfirmPopup::Init(), popup);
  EXPECT_EQ(popup->mainPanel->localScale(), Vector3::One());
  EXPECT_EQ(StackSize(), 1);
}

// The item flow: the yes callback finds no video ready and opens the popup again as a notice.
TEST_F(PopupTest, CallbackMayShowThePopupAgainAtOnce) {
  int closes = 0;
  int noticeYes = 0;
  ConfirmPopup* popup = ConfirmPopup::Init();
  ASSERT_NE(popup, nullptr);
  popup->ShowPopupYesNoWithClose(
      "USE ITEM", "Watch a small video to use this item?",
      [&noticeYes] {
        // Runs inside the yes callback, when the popup is already hidden and unstacked, so Init
        // shows and stacks it again. The call also replaces the stored yes callback while that one
        // is still running. Were the popup hidden after the callback, the notice would vanish at
        // once.
        ConfirmPopup::Init()->ShowConfirmBox(
            "Notice", "Video not available now. Wait a second and Try again!",
            [&noticeYes] { ++noticeYes; });
      },
      {}, "", "", [&closes] { ++closes; });
  Step();
  Press(popup->buttonYes);

  EXPECT_EQ(closes, 1);
  EXPECT_TRUE(popup->gameObject()->activeSelf());
  EXPECT_EQ(BasePopup::CurrentPopup(), popup);
  EXPECT_EQ(StackSize(), 1);
  EXPECT_EQ(popup->textTitle->text(), "Notice");
  EXPECT_TRUE(Shown(popup->buttonYes));
  EXPECT_FALSE(Shown(popup->buttonNo));
  EXPECT_FALSE(Shown(popup->buttonClose));

  Press(popup->buttonYes);
  // One in total: the first press did not also run the callback that was set during it.
  EXPECT_EQ(noticeYes, 1);
  EXPECT_EQ(closes, 1) << "the notice has no close callback";
  EXPECT_EQ(StackSize(), 0);
}

TEST_F(PopupTest, CoveringPopupHidesTheOneBelowAndClosingBringsItBack) {
  int confirmCloses = 0;
  ConfirmPopup* confirm = ConfirmPopup::Init();
  ASSERT_NE(confirm, nullptr);
  confirm->ShowConfirmBox("Notice", "below", {}, {}, "", "", [&confirmCloses] { ++confirmCloses; });

  // A second kind of popup, kept hidden in the scene until shown.
  GameObject* otherObject = GameObject::Create("OtherPopup");
  // Switched off before the component is added, so that the popup first comes up through Show.
  otherObject->SetActive(false);
  auto* other = otherObject->AddComponent<BasePopup>();
  Step();

  other->Show();
  EXPECT_EQ(confirmCloses, 1) << "covered: hidden, its close callback ran";
  EXPECT_FALSE(confirm->gameObject()->activeSelf());
  // The stack lists the bottom popup first: confirm at index 0, other on top.
  ASSERT_EQ(StackSize(), 2);
  EXPECT_EQ(BasePopup::StackPopup()[0], confirm) << "it stays in the stack";
  EXPECT_EQ(BasePopup::CurrentPopup(), other);

  // A scale of zero makes the reset visible: coming back from under another popup must run the
  // enable step, which sets it to one.
  confirm->mainPanel->SetLocalScale({0.0f, 0.0f, 0.0f});
  BasePopup::CloseCurrentPopup();
  EXPECT_FALSE(otherObject->activeSelf());
  EXPECT_TRUE(confirm->gameObject()->activeSelf());
  EXPECT_EQ(confirm->mainPanel->localScale(), Vector3::One());
  EXPECT_EQ(BasePopup::CurrentPopup(), confirm);
  EXPECT_EQ(StackSize(), 1);

  // The popup below goes away while covered: closing the top skips it.
  other->Show();
  Destroy(confirm->gameObject());
  Step();
  // Destroying a covered popup does not take its entry out, so the dead one still counts.
  EXPECT_EQ(StackSize(), 2);
  // A single close removes two entries, the top popup and the dead one under it, and has nothing
  // to bring back.
  BasePopup::CloseCurrentPopup();
  EXPECT_EQ(StackSize(), 0);
  EXPECT_EQ(BasePopup::CurrentPopup(), nullptr);
  EXPECT_FALSE(otherObject->activeSelf());
}

TEST_F(PopupTest, SceneChangeLeavesAStaleEntryThatClosingSkips) {
  SceneManager::RegisterScene("First", [this] { MakeCamera(); });
  SceneManager::RegisterScene("Second", [this] { MakeCamera(); });
  SceneManager::LoadScene("First");
  ConfirmPopup* first = ConfirmPopup::Init();
  ASSERT_NE(first, nullptr);
  // Noted while the popup is alive, since `first` must not be read after the scene change. An id
  // is also a surer test than the address, which a new object could reuse.
  const int firstId = first->GetInstanceID();
  first->ShowConfirmBox("Notice", "first scene");
  Step();

  SceneManager::LoadScene("Second");
  Step();
  EXPECT_EQ(ConfirmPopup::Instance(), nullptr) << "gone with its scene";
  // The stack is static, so it outlives the scene while the popup does not.
  EXPECT_EQ(StackSize(), 1);
  EXPECT_EQ(BasePopup::CurrentPopup(), nullptr) << "the entry reads as none";
  BasePopup::CloseCurrentPopup();  // nothing to close

  ConfirmPopup* second = ConfirmPopup::Init();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second->GetInstanceID(), firstId) << "a fresh copy";
  second->ShowConfirmBox("Notice", "second scene");
  EXPECT_EQ(BasePopup::CurrentPopup(), second);
  Step();
  Press(second->buttonYes);
  // Neither the second popup nor the stale entry from the first scene is left after one press.
  EXPECT_EQ(StackSize(), 0);
  EXPECT_FALSE(second->gameObject()->activeSelf());
}
