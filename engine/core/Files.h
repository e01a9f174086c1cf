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
//
// `access` says who may read the file: OwnerOnly files (save files, the
// sign-in) are created 0600 and the folders made for them 0700.
enum class FileAccess { Shared, OwnerOnly };
bool WriteFileAtomic(const std::filesystem::path& path, std::string_view data, std::string* error = nullptr,
                     FileAccess access = FileAccess::Shared);

// Creates the folder and its missing parents; OwnerOnly makes the new ones
// 0700 (an existing folder keeps its permissions). False with a reason.
bool CreateFolders(const std::filesystem::path& folder, FileAccess access, std::string* error = nullptr);

// A temporary file of WriteFileAtomic: "NAME.tmp.PID.HEX", made for NAME by
// the process PID. A write killed between the two steps leaves it behind.
struct TempFileName {
  std::string target;
  long pid = 0;
};
std::optional<TempFileName> ParseTempFileName(std::string_view fileName);

// Reads a whole file; nullopt when it does not exist or cannot be read.
std::optional<std::string> ReadFile(const std::filesystem::path& path);

}  // namespace engine
