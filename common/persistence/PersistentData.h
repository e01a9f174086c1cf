#pragma once
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>

#include "common/persistence/IFileManager.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"

namespace Orvane::Common::PersistentStorage {

// Records to JSON text and back, through one file manager (plain or
// encrypted). A value record (a GD_RECORD type) loads as its all-default value
// when there is nothing readable; an object that may be absent is written as
// std::optional<T> and loads as nullopt.
class PersistentData {
 public:
  explicit PersistentData(std::shared_ptr<IFileManager> fileManager);

  // A failed write is logged by the file manager; the caller goes on.
  template <class T>
  void Save(const T& payload, const std::string& filename) {
    fileManager->WriteToFile(filename, Serialize(engine::json::ToJson(payload)));
  }

  template <class T>
  T Load(const std::string& filename);

  bool Exists(const std::string& filename) { return fileManager->Exists(filename); }
  bool Delete(const std::string& filename) { return fileManager->Delete(filename); }

  // "PrefsMap" for Orvane::Common::PersistentStorage::PrefsMap.
  static std::string ShortTypeName(const std::type_info& type);

 private:
  template <class T>
  struct Nullable : std::false_type {};
  template <class T>
  struct Nullable<std::optional<T>> : std::true_type {
    using Value = T;
  };

  static std::string Serialize(const engine::json::Json& json);
  // Parses text; on a syntax error sets the file aside and gives false.
  bool ParseOrSetAside(const std::string& filename, const std::string& text, engine::json::Json& out);
  void SetAsideMismatch(const std::string& filename, const std::type_info& type);

  std::shared_ptr<IFileManager> fileManager;
};

template <class T>
T PersistentData::Load(const std::string& filename) {
  std::string text;
  if (!fileManager->LoadFromFile(filename, text)) {
    engine::Log::Info("Failed to load payload from disk " + filename);
    return T{};
  }
  engine::json::Json json;
  if (!ParseOrSetAside(filename, text, json)) return T{};

  if constexpr (Nullable<T>::value) {
    using Value = typename Nullable<T>::Value;
    if (json.is_null()) {
      engine::Log::Error("Failed to convert json " + text + " to payload " + ShortTypeName(typeid(Value)));
      return std::nullopt;
    }
    Value value{};
    if (!engine::json::FromJson(json, value)) {
      SetAsideMismatch(filename, typeid(Value));
      return std::nullopt;
    }
    return value;
  } else {
    // JSON null gives the record's defaults, as the serializer would.
    T value{};
    if (!json.is_null() && !engine::json::FromJson(json, value)) {
      SetAsideMismatch(filename, typeid(T));
      return T{};
    }
    return value;
  }
}

}  // namespace Orvane::Common::PersistentStorage
