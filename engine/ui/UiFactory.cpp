/*
 * Assembles ready-made controls out of plain objects and components. Each builder makes a rect
 * under the given parent, adds the control component, builds the child objects the control shows,
 * and links them to the control's fields. The child objects have fixed names such as "Text",
 * "Label" and "Content", by which scripts can find them. Builders share the helpers for placed,
 * stretched and labelled objects, and return the control component, not its object.
 */
#include "engine/ui/UiFactory.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/VerticalLayoutGroup.h"

namespace engine {

namespace {
GameObject* Child(Transform* parent, const std::string& name) {
  return parent->world().CreateGameObject(name, parent);
}

// Gives black, centred text that fills the parent. Callers that want another alignment or colour
// change it on the returned text, as the toggle and the input field do.
Text* Label(Transform* parent, const std::string& name, const std::string& text, float fontSize) {
  GameObject* go = Child(parent, name);
  RectTransform::Ensure(go)->Stretch();
  auto* t = go->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = Color::Black();
  t->alignment = TextAnchor::MiddleCenter;
  return t;
}
}  // namespace

Canvas* UiFactory::CreateCanvas(World& world, const std::string& name, int sortingOrder) {
  // No parent is passed, so the canvas becomes a root object, which is where UiDrawList starts its
  // walk.
  GameObject* go = world.CreateGameObject(name);
  RectTransform::Ensure(go);
  auto* c = go->AddComponent<Canvas>();
  c->sortingOrder = sortingOrder;
  return c;
}

RectTransform* UiFactory::CreateRect(Transform* parent, const std::string& name, Vector2 position, Vector2 size) {
  auto* rt = RectTransform::Ensure(Child(parent, name));
  // The size delta equals the real size only while both anchors lie on one point. Moving the
  // anchors apart later turns it into a difference from the parent's size.
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return rt;
}

RectTransform* UiFactory::CreateStretched(Transform* parent, const std::string& name) {
  auto* rt = RectTransform::Ensure(Child(parent, name));
  rt->Stretch();
  return rt;
}

Image* UiFactory::CreateImage(Transform* parent, const std::string& name, Vector2 position, Vector2 size,
                              Color color) {
  auto* img = CreateRect(parent, name, position, size)->gameObject()->AddComponent<Image>();
  img->color = color;
  return img;
}

Image* UiFactory::CreatePanel(Transform* parent, const std::string& name, Color color) {
  auto* img = CreateStretched(parent, name)->gameObject()->AddComponent<Image>();
  img->color = color;
  return img;
}

Text* UiFactory::CreateText(Transform* parent, const std::string& name, const std::string& text, Vector2 position,
                            Vector2 size, float fontSize) {
  auto* t = CreateRect(parent, name, position, size)->gameObject()->AddComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = Color::Black();
  return t;
}

Button* UiFactory::CreateButton(Transform* parent, const std::string& name, const std::string& label,
                                Vector2 position, Vector2 size) {
  GameObject* go = CreateRect(parent, name, position, size)->gameObject();
  auto* img = go->AddComponent<Image>();
  auto* b = go->AddComponent<Button>();
  // The target graphic is the image on the button's own object, not the label, so the label keeps
  // its colour whatever is done to the target.
  b->targetGraphic = img;
  Label(go->transform(), "Text", label, 40);
  return b;
}

Toggle* UiFactory::CreateToggle(Transform* parent, const std::string& name, const std::string& label,
                                Vector2 position, Vector2 size, ToggleGroup* group) {
  GameObject* go = CreateRect(parent, name, position, size)->gameObject();
  auto* t = go->AddComponent<Toggle>();
  // The box is a square of 80% of the height, flush with the left edge. At 400 x 100 it is 80 wide
  // and centred at x = -200 + 40 = -160, so it covers -200 to -120, and the checkmark inside it is
  // 56 wide.
  float box = size.y * 0.8f;
  auto* background = CreateImage(go->transform(), "Background", {-size.x / 2 + box / 2, 0}, {box, box});
  auto* check = CreateImage(background->transform(), "Checkmark", {0, 0}, {box * 0.7f, box * 0.7f},
                            Color::Black());
  t->targetGraphic = background;
  t->checkmark = check;
  Text* text = Label(go->transform(), "Label", label, 36);
  text->alignment = TextAnchor::MiddleLeft;
  auto* lrt = text->rectTransform();
  // The label fills the toggle, so raising its left offset keeps it clear of the box: with a box
  // of 80 it starts at 96, leaving a gap of 16.
  lrt->SetOffsetMin({box * 1.2f, 0});
  // Joining comes last because SetGroup may register the toggle and, if it is on, turn others off
  // at once; by then the checkmark is linked.
  if (group) t->SetGroup(group);
  return t;
}

InputField* UiFactory::CreateInputField(Transform* parent, const std::string& name, const std::string& placeholder,
                                        Vector2 position, Vector2 size) {
  GameObject* go = CreateRect(parent, name, position, size)->gameObject();
  auto* img = go->AddComponent<Image>();
  auto* f = go->AddComponent<InputField>();
  f->targetGraphic = img;
  Text* hint = Label(go->transform(), "Placeholder", placeholder, 36);
  hint->alignment = TextAnchor::MiddleLeft;
  // Half-transparent dark grey sets the hint apart from typed text, which stays opaque black.
  hint->color = {0.2f, 0.2f, 0.2f, 0.5f};
  Text* shown = Label(go->transform(), "Text", "", 36);
  shown->alignment = TextAnchor::MiddleLeft;
  // What a player types is shown as typed, never read as mark-up.
  shown->richText = false;
  // The field works with two separate texts, the hint and the typed one. Swapping these links
  // would show typed text in the hint's style, with mark-up read.
  f->placeholder = hint;
  f->textComponent = shown;
  return f;
}

Dropdown* UiFactory::CreateDropdown(Transform* parent, const std::string& name,
                                    const std::vector<std::string>& options, Vector2 position, Vector2 size) {
  GameObject* go = CreateRect(parent, name, position, size)->gameObject();
  auto* img = go->AddComponent<Image>();
  auto* d = go->AddComponent<Dropdown>();
  d->targetGraphic = img;
  Text* caption = Label(go->transform(), "Label", "", 36);
  caption->alignment = TextAnchor::MiddleLeft;
  d->captionText = caption;
  d->AddOptions(options);
  return d;
}

Slider* UiFactory::CreateSlider(Transform* parent, const std::string& name, Vector2 position, Vector2 size) {
  GameObject* go = CreateRect(parent, name, position, size)->gameObject();
  auto* s = go->AddComponent<Slider>();
  // Creation order counts here: later siblings are drawn over earlier ones, so the fill covers the
  // background and the handle lies on top of both.
  auto* background = CreatePanel(go->transform(), "Background", {0.8f, 0.8f, 0.8f, 1});
  auto* fillArea = CreateStretched(go->transform(), "Fill Area");
  auto* fill = CreatePanel(fillArea->transform(), "Fill", {0.3f, 0.6f, 1, 1});
  auto* handleArea = CreateStretched(go->transform(), "Handle Slide Area");
  // The handle is as wide as the slider is high, 60 at the default size.
  auto* handle = CreateImage(handleArea->transform(), "Handle", {0, 0}, {size.y, 0});
  s->targetGraphic = background;
  s->fillRect = fill->rectTransform();
  s->handleRect = handle->rectTransform();
  s->SetValueWithoutNotify(0);
  return s;
}

ScrollRect* UiFactory::CreateScrollList(Transform* parent, const std::string& name, Vector2 position, Vector2 size,
                                        float spacing) {
  GameObject* go = CreateRect(parent, name, position, size)->gameObject();
  go->AddComponent<Image>()->color = {1, 1, 1, 0.2f};
  auto* scroll = go->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  auto* viewport = CreateStretched(go->transform(), "Viewport");
  // The mask sits on the viewport, so it clips the content below it but not the list's own
  // background image.
  viewport->gameObject()->AddComponent<RectMask2D>();
  auto* content = RectTransform::Ensure(Child(viewport->transform(), "Content"));
  // Both anchors lie on the viewport's top edge, from its left to its right end. With a size delta
  // of zero the content is exactly as wide as the viewport and has no height until the fitter
  // gives it one.
  content->SetAnchors({0, 1}, {1, 1});
  // With the pivot at the top, added height extends downwards and the first row stays in place.
  content->SetPivot({0.5f, 1});
  content->SetSizeDelta({0, 0});
  auto* layout = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  layout->spacing = spacing;
  layout->childControlWidth = true;
  // Rows are not stretched to fill spare height; the fitter below sizes the content to the rows
  // instead.
  layout->childForceExpandHeight = false;
  auto* fitter = content->gameObject()->AddComponent<ContentSizeFitter>();
  fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  scroll->viewport = viewport;
  scroll->content = content;
  return scroll;
}

}  // namespace engine
