/*
 * Reads a hobby's name from its label, empty without one.
 */
#include "ui/profile/Hobby.h"

#include "engine/ui/Text.h"

namespace Orvane::Common::UI {

std::string Hobby::Name() const {
  auto* text = hobbyNameText.get();
  return text ? text->text : std::string();
}

}  // namespace Orvane::Common::UI
