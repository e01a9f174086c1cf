#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Every write of a whole file goes through here: the bytes go to a temporary
// file in the same folder, are flushed and synced, then renamed over the old
// file. A crash leaves either the old file or the new one, never a mix.
// Creates missing parent folders. On failure returns false and, if error is
// given, a one-line reason (the path and the system's message, never the data).
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr);

// Reads a whole file; nullopt when it does not exist or cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace engine
