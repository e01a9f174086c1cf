// The controls' own rules: toggle groups, drop-downs, text fields with the
// keyboard focus, sliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/TouchScreenKeyboard.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "UiTestSupport.h"

using namespace engine;

namespace {

// Each test puts one kind of control under the fixture's root, drives it by taps, typed text or
// setters, and compares its state and the events its listeners stored in local vectors. A doubled
// or misordered notification therefore fails as surely as a missing one. Typed text and keys need
// a Frames(1) before their effect on a field is checked, while setters are checked at once.
class UiControls : public testing_support::UiTest {};

// Writes the changes of several toggles into one list, so the order between them can be checked.
// The listener holds `this`, so the log must stay at its address while a watched toggle may still
// raise an event.
struct ToggleLog {
  std::vector<std::string> events;
  void Watch(Toggle* t) {
    t->onValueChanged.AddListener([this, t](bool on) { events.push_back(t->name() + (on ? " on" : " off")); });
  }
};

TEST_F(UiControls, AToggleGroupKeepsExactlyOneOnUnlessItMaySwitchOff) {
  auto* group = UiFactory::CreateRect(root(), "Tabs", {0, 0}, {1080, 600})->gameObject()->AddComponent<ToggleGroup>();
  Toggle* a = UiFactory::CreateToggle(group->transform(), "A", "A", {0, 200}, {400, 100}, group);
  Toggle* b = UiFactory::CreateToggle(group->transform(), "B", "B", {0, 0}, {400, 100}, group);
  Toggle* c = UiFactory::CreateToggle(group->transform(), "C", "C", {0, -200}, {400, 100}, group);
  ToggleLog log;
  for (Toggle* t : {a, b, c}) log.Watch(t);
  Frames(1);
  // Nothing was on: the group turns its first toggle on.
  EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{a});

  log.events.clear();
  Tap(b->gameObject());
  EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{b});
  // One tap gives two events, and the toggle that gives way is heard before the one that takes
  // over.
  EXPECT_EQ(log.events, (std::vector<std::string>{"A off", "B on"}));

  log.events.clear();
  Tap(b->gameObject());
  EXPECT_TRUE(b->isOn()) << "the last one on stays on";
  EXPECT_TRUE(log.events.empty());

  c->SetIsOnWithoutNotify(true);
  EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{c});
  EXPECT_TRUE(log.events.empty()) << "without notify, nobody hears it; the group still switches";

  // The kind of tap that B ignored as the last one on now turns C off.
  group->allowSwitchOff = true;
  Tap(c->gameObject());
  EXPECT_FALSE(group->AnyTogglesOn());
  EXPECT_EQ(log.events, std::vector<std::string>{"C off"});
  EXPECT_EQ(c->checkmark->alphaMultiplier, 0.0f);
}

TEST_F(UiControls, ADropdownRaisesEachValueChangeOnce) {
  Dropdown* d = UiFactory::CreateDropdown(root(), "Topics", {"Animals", "Space", "Food"}, {0, 300});
  std::vector<int> changes;
  d->onValueChanged.AddListener([&](int v) { changes.push_back(v); });
  EXPECT_EQ(d->captionText->text, "Animals");

  // Only the first call moves the value, from 0 to 2; setting an equal value raises no event.
  d->SetValue(2);
  d->SetValue(2);
  d->SetValue(99);  // clamps to the last option, which it already is
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(d->captionText->text, "Food");
  d->SetValueWithoutNotify(0);
  EXPECT_EQ(changes, std::vector<int>{2});
  EXPECT_EQ(d->captionText->text, "Animals");

  // Through the list: pressing the control opens it; pressing an option picks it.
  Tap(d->gameObject());
  ASSERT_TRUE(d->IsExpanded());
  auto option = EventSystem::FindClickable("Space");
  ASSERT_TRUE(option.target) << option.problem;
  Tap(option.screenPosition);
  EXPECT_EQ(d->value(), 1);
  EXPECT_EQ(changes, (std::vector<int>{2, 1}));
  EXPECT_FALSE(d->IsExpanded());
  // The list counts as closed straight after the tap, but its object is looked for only after
  // another frame.
  Frames(1);
  EXPECT_EQ(world->Find("Dropdown List"), nullptr);

  // Picking the option already shown, or pressing beside the list, changes nothing.
  Tap(d->gameObject());
  Tap(EventSystem::FindClickable("Item 1: Space").screenPosition);
  Tap(d->gameObject());
  Tap(Vector2(20, 20));
  EXPECT_FALSE(d->IsExpanded());
  EXPECT_EQ(changes, (std::vector<int>{2, 1}));

  // The value falls from 1 to 0 without an event, and the first option added afterwards becomes
  // the caption just as silently.
  d->ClearOptions();
  EXPECT_EQ(d->value(), 0);
  EXPECT_EQ(d->captionText->text, "");
  d->AddOptions({"One"});
  EXPECT_EQ(d->captionText->text, "One");
  EXPECT_EQ(changes, (std::vector<int>{2, 1}));
}

TEST_F(UiControls, AFocusedFieldTakesTypingAndTheKeyboardTextStaysTheRaces) {
  // The race has the keyboard open with what the player typed so far.
  TouchScreenKeyboard::Open("the c");
  InputField* field = UiFactory::CreateInputField(root(), "Name", "Your name", {0, 500});
  std::vector<std::string> changes, ends;
  field->onValueChanged.AddListener([&](const std::string& t) { changes.push_back(t); });
  field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });

  Tap(field->gameObject());
  ASSERT_TRUE(field->isFocused());
  EXPECT_TRUE(TouchScreenKeyboard::visible());
  // False means that the text did not reach the on-screen keyboard; here the focused field takes
  // it. The calls build "Mia", then "Mi", then "Miä", and the last letter is two bytes in UTF-8.
  EXPECT_FALSE(TouchScreenKeyboard::Type("Mia"));
  EXPECT_TRUE(TouchScreenKeyboard::DeleteLast() == false);
  EXPECT_FALSE(TouchScreenKeyboard::Type("ä"));
  // Three edits made before this frame reach the listener as a single change that carries the
  // final text.
  Frames(1);
  EXPECT_EQ(field->text(), "Miä");
  EXPECT_EQ(field->textComponent->text, "Miä");
  EXPECT_FALSE(field->placeholder->enabled());
  EXPECT_EQ(changes, std::vector<std::string>{"Miä"});
  EXPECT_EQ(TouchScreenKeyboard::instance()->text, "the c");

  // A press elsewhere ends the edit; typing goes to the keyboard again.
  Tap(Vector2(20, 20));
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, std::vector<std::string>{"Miä"});
  EXPECT_TRUE(TouchScreenKeyboard::Type("a"));
  EXPECT_EQ(TouchScreenKeyboard::instance()->text, "the ca");
  EXPECT_TRUE(TouchScreenKeyboard::visible()) << "the race's keyboard is left as it was";
}

TEST_F(UiControls, ReturnEndsTheEditAndAHiddenFieldLetsGoOfTheKeyboard) {
  InputField* field = UiFactory::CreateInputField(root(), "Email", "E-mail", {0, 500});
  std::vector<std::string> submits, ends;
  field->onSubmit.AddListener([&](const std::string& t) { submits.push_back(t); });
  field->onEndEdit.AddListener([&](const std::string& t) { ends.push_back(t); });
  Tap(field->gameObject());
  TouchScreenKeyboard::Type("a@b.c");
  Input::PressKey(KeyCode::Return);
  // Return acts on its press: the checks below follow the release, but no frame runs in between to
  // handle it.
  Frames(1);
  Input::ReleaseKey(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(submits, std::vector<std::string>{"a@b.c"});
  EXPECT_EQ(ends, std::vector<std::string>{"a@b.c"});
  EXPECT_FALSE(TouchScreenKeyboard::visible()) << "no keyboard was up before the field";

  Tap(field->gameObject());
  ASSERT_TRUE(field->isFocused());
  // No frame follows, so losing the focus, raising the second onEndEdit and closing the keyboard
  // must all happen inside SetActive.
  field->gameObject()->SetActive(false);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends.size(), 2u);
  EXPECT_FALSE(TouchScreenKeyboard::visible());
  EXPECT_TRUE(TouchScreenKeyboard::Type("x") == false) << "closed keyboard, no field: the text goes nowhere";
  EXPECT_EQ(field->text(), "a@b.c");
}

TEST_F(UiControls, ContentTypesAndLimitsFilterWhatIsTyped) {
  // Each row gives the settings, the raw input, the text kept and the text displayed. A limit of 0
  // means no limit. The last two differ for Password and Pin, which show one asterisk per
  // character: "sécret" gives six, although é takes two bytes in UTF-8.
  struct Case {
    InputContentType type;
    int limit;
    const char* typed;
    const char* text;
    const char* shown;
  };
  // Refused characters are dropped and the rest kept: "-1a2-3" loses the letter and the second
  // minus, "a@@b..c d" the repeated @, the repeated dot and the space.
  const Case cases[] = {
      {InputContentType::Standard, 0, "Hi there!", "Hi there!", "Hi there!"},
      {InputContentType::Standard, 4, "abcdef", "abcd", "abcd"},
      {InputContentType::Password, 0, "sécret", "sécret", "******"},
      {InputContentType::IntegerNumber, 0, "-1a2-3", "-123", "-123"},
      {InputContentType::DecimalNumber, 0, "1.5.2", "1.52", "1.52"},
      {InputContentType::Pin, 0, "12ab34", "1234", "****"},
      {InputContentType::Alphanumeric, 0, "ab_c 9", "abc9", "abc9"},
      {InputContentType::EmailAddress, 0, "a@@b..c d", "a@b.cd", "a@b.cd"},
      {InputContentType::Name, 0, " Ann  Lee", "Ann Lee", "Ann Lee"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    InputField* f = UiFactory::CreateInputField(root(), "Field", "", {0, 500});
    f->contentType = c.type;
    f->characterLimit = c.limit;
    f->ActivateInputField();
    TouchScreenKeyboard::Type(c.typed);
    Frames(1);
    EXPECT_EQ(f->text(), c.text);
    EXPECT_EQ(f->textComponent->text, c.shown);
    f->DeactivateInputField();
    world->Destroy(f->gameObject());
    Frames(1);
  }
}

TEST_F(UiControls, ASliderTakesItsValueFromThePointerWithinItsRange) {
  Slider* s = UiFactory::CreateSlider(root(), "Music", {0, 0}, {600, 60});
  s->SetMinValue(0);
  s->SetMaxValue(10);
  s->SetWholeNumbers(true);
  std::vector<float> changes;
  s->onValueChanged.AddListener([&](float v) { changes.push_back(v); });
  // Whole numbers turn 3.4 into 3, and 42 is cut to the maximum of 10.
  s->SetValue(3.4f);
  EXPECT_EQ(s->value(), 3);
  s->SetValue(42);
  EXPECT_EQ(s->value(), 10);
  // 540 is the middle; the slider spans 240..840.
  Tap(Vector2(240 + 600 * 0.26f, 960));
  // The tap lies 26% along the slider, which is 2.6 of 10 and rounds to 3.
  EXPECT_EQ(s->value(), 3);
  EXPECT_EQ(changes, (std::vector<float>{3, 10, 3}));
  // The fill follows the rounded value, 3 / 10, and not the pointer's 0.26.
  EXPECT_FLOAT_EQ(s->fillRect->anchorMax().x, 0.3f);
}

}  // namespace
