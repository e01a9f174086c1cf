#include "common/persistence/PersistentData.h"

#include <cxxabi.h>

#include <cstdlib>

namespace Orvane::Common::PersistentStorage {

PersistentData::PersistentData(std::shared_ptr<IFileManager> fileManager) : fileManager(std::move(fileManager)) {}

std::string PersistentData::ShortTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  if (auto angle = name.find('<'); angle != std::string::npos) name.resize(angle);
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

std::string PersistentData::Serialize(const engine::json::Json& json) {
  // Text that is not UTF-8 cannot be JSON; replace it rather than lose the save.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

bool PersistentData::ParseOrSetAside(const std::string& filename, const std::string& text, engine::json::Json& out) {
  try {
    out = engine::json::Json::parse(text);
    return true;
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's message quotes the text; the position is enough.
    fileManager->SetAsideUnreadable(filename, "not JSON: syntax error at byte " + std::to_string(e.byte));
    return false;
  } catch (const nlohmann::json::exception& e) {
    // A number past a double's range ("1e999") is refused with another
    // exception; it would otherwise end the game at every start.
    fileManager->SetAsideUnreadable(filename, "not JSON: a number out of range (error " + std::to_string(e.id) + ")");
    return false;
  }
}

void PersistentData::SetAsideMismatch(const std::string& filename, const std::type_info& type) {
  fileManager->SetAsideUnreadable(filename, "the JSON is not a " + ShortTypeName(type));
}

}  // namespace Orvane::Common::PersistentStorage
