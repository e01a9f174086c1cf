/*
 * Helpers the account screens share to mark input fields, show messages and raise the waiting
 * overlay. A mark is just the colour of a field's background, with white as the unmarked state, so
 * no list of marked fields has to be kept. Popup and Say both store their text in lastMessage, the
 * one piece of shared state.
 */
#include "ui/account/AccountFields.h"

#include "engine/core/StaticReset.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "ui/shell/HCUIManager.h"

namespace Orvane::Common::UI {

std::string AccountFields::lastMessage;

namespace {
// Stands after lastMessage in this file, so the string is constructed before anything here can
// clear it.
engine::StaticReset reset([] { AccountFields::lastMessage.clear(); });
constexpr engine::Color kWhite{1, 1, 1, 1};
}  // namespace

void AccountFields::Mark(engine::InputField* field, engine::Color color) {
  if (!field) return;
  if (auto* background = field->targetGraphic.get()) background->color = color;
}

void AccountFields::Unmark(engine::InputField* field) { Mark(field, kWhite); }

bool AccountFields::IsMarked(const engine::InputField* field) {
  if (!field) return false;
  auto* background = field->targetGraphic.get();
  return background && !(background->color == kWhite);
}

void AccountFields::Clear(engine::InputField* field) {
  if (!field) return;
  // Sets the text without notifying, so UnmarkOnChange's listener cannot be relied on here and the
  // mark is removed explicitly.
  field->SetTextWithoutNotify("");
  Unmark(field);
}

void AccountFields::UnmarkOnChange(engine::InputField* field) {
  if (!field) return;
  field->onValueChanged.AddListener(field, [field](const std::string&) { Unmark(field); });
}

void AccountFields::Popup(const std::string& title, const std::string& message) {
  lastMessage = message;
  if (auto* hc = HCUIManager::Instance) hc->ShowMessage(title, message, "OK", "");
}

void AccountFields::Waiting(bool show) {
  if (auto* hc = HCUIManager::Instance) hc->ShowWaitingScreen(show);
}

void AccountFields::Say(const engine::Ref<engine::Text>& line, const std::string& message) {
  lastMessage = message;
  if (auto* text = line.get()) text->text = message;
}

}  // namespace Orvane::Common::UI
