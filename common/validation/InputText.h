#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class InputField;
}

namespace Orvane::Common::Authentication {

// How the account screens read their text fields.
class InputText {
 public:
  // Without white space at either end (ASCII and Unicode spaces, such as the
  // no-break space a phone's keyboard or a paste may bring).
  static std::string Trim(std::string_view text);
  // The field's trimmed text; "" when there is no field.
  static std::string Read(const engine::InputField* field);
  // A decimal number with an optional sign; 0 for anything else (empty, not
  // a number, out of range).
  static std::int32_t ParseAge(std::string_view text);
};

}  // namespace Orvane::Common::Authentication
