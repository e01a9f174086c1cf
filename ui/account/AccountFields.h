#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {
class InputField;
class Text;
}  // namespace engine

namespace Orvane::Common::UI {

// What the account screens share: marking a field, the one popup, the
// waiting overlay, and the line each screen shows under its title (the
// inspector's "/account/message").
class AccountFields {
 public:
  // Tints the field's background with `color` (white un-marks it).
  static void Mark(engine::InputField* field, engine::Color color);
  static void Unmark(engine::InputField* field);
  static bool IsMarked(const engine::InputField* field);
  // Empties the field and un-marks it.
  static void Clear(engine::InputField* field);
  // Un-marks the field as soon as its text changes.
  static void UnmarkOnChange(engine::InputField* field);

  static void Popup(const std::string& title, const std::string& message);
  static void Waiting(bool show);

  // The message the account screens show now, and who shows it.
  static void Say(const engine::Ref<engine::Text>& line, const std::string& message);
  static std::string lastMessage;
};

}  // namespace Orvane::Common::UI
