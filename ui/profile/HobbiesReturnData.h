#pragma once
#include <string>
#include <vector>

#include "engine/core/Json.h"

namespace Orvane::Common::UI {

// The answer of storing the hobbies: {error, message, data: {hobbies}}.
struct HobbiesReturnData {
  struct Hobbies {
    std::vector<std::string> hobbies;
  };
  bool error = false;
  std::string message;
  Hobbies data;
};
GD_RECORD(HobbiesReturnData::Hobbies, hobbies)
GD_RECORD(HobbiesReturnData, error, message, data)

}  // namespace Orvane::Common::UI
