/*
 * Reads, writes, finds and deletes save files by bare name inside the data folder. PathOf decides
 * which names are allowed, and the operations reach it through Checked, which logs a refusal.
 * SetAsideUnreadable renames a file with unusable content to a free name from FreeAsideName, then
 * uses UnreadableCopiesOf to find the oldest copies beyond the limit and removes them.
 */
#include "common/persistence/FileManager.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/WallClock.h"

namespace Orvane::Common::PersistentStorage {

namespace {

// Reads the whole file; false with the system's reason otherwise.
bool ReadWhole(const std::filesystem::path& path, std::string& out, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  out.clear();
  char buf[16384];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      // A signal interrupted the call before any byte arrived, so reading again loses nothing.
      if (errno == EINTR) continue;
      // Copied before close, which may change errno.
      error = std::strerror(errno);
      ::close(fd);
      // Drops the chunks read so far, so a failed read does not hand back part of a file.
      out.clear();
      return false;
    }
    // Only zero means the end; a short read does not. A file of 20000 bytes may arrive as 16384,
    // 3616 and then 0.
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// Logs the refusal in one place, so callers only test for an empty path and return.
std::filesystem::path Checked(const std::string& fileName) {
  auto path = FileManager::PathOf(fileName);
  if (path.empty()) engine::Log::Error("Refusing save file name \"" + fileName + "\": not a bare file name");
  return path;
}

}  // namespace

std::filesystem::path FileManager::PathOf(const std::string& fileName) {
  // The name must stay a single entry of the data folder. With a slash, "/tmp/x" would replace the
  // folder in the join below and "../x" would leave it; a NUL byte would cut the name short in
  // system calls.
  if (fileName.empty() || fileName == "." || fileName == ".." || fileName.find('/') != std::string::npos ||
      fileName.find('\0') != std::string::npos)
    return {};
  return engine::Application::persistentDataPath() / fileName;
}

bool FileManager::WriteToFile(const std::string& fileName, const std::string& payload) {
  auto path = Checked(fileName);
  if (path.empty()) return false;
  std::string error;
  if (!engine::WriteFileAtomic(path, payload, &error, engine::FileAccess::OwnerOnly)) {
    engine::Log::Error("Failed to write to " + path.string() + " with exception " + error);
    return false;
  }
  return true;
}

bool FileManager::LoadFromFile(const std::string& fileName, std::string& result) {
  result.clear();
  auto path = Checked(fileName);
  if (path.empty()) return false;
  std::error_code ec;
  // An absent file is an ordinary case, such as a first start, so it gives false without a log
  // line.
  if (!std::filesystem::exists(path, ec)) return false;
  std::string error;
  if (!ReadWhole(path, result, error)) {
    engine::Log::Info("Failed to read from " + path.string() + " with exception " + error);
    return false;
  }
  return true;
}

bool FileManager::Exists(const std::string& filename) {
  auto path = Checked(filename);
  std::error_code ec;
  return !path.empty() && std::filesystem::exists(path, ec);
}

bool FileManager::Delete(const std::string& filename) {
  auto path = Checked(filename);
  std::error_code ec;
  // Deleting an absent file also gives false, without a log line, so false alone does not mean
  // that a file was left behind.
  if (path.empty() || !std::filesystem::exists(path, ec)) return false;
  if (!std::filesystem::remove(path, ec)) {
    engine::Log::Error("Failed to delete " + path.string() + " with exception " + ec.message());
    return false;
  }
  return true;
}

std::vector<std::filesystem::path> FileManager::UnreadableCopiesOf(const std::filesystem::path& file) {
  const std::string legacy = file.filename().string() + UNREADABLE_SUFFIX;
  // The dot keeps out names that merely begin alike, such as "save.unreadable2".
  const std::string timed = legacy + ".";
  std::vector<std::filesystem::path> copies;
  std::error_code ec;
  // If the folder cannot be opened, the error code form gives an end iterator and the list stays
  // empty.
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name == legacy || name.rfind(timed, 0) == 0) copies.push_back(entry.path());
  }
  // The time in the name is fixed-width UTC, so the names sort by time; the
  // copy of an older version comes first.
  std::sort(copies.begin(), copies.end(), [&](const auto& a, const auto& b) {
    const bool aLegacy = a.filename() == legacy, bLegacy = b.filename() == legacy;
    if (aLegacy != bLegacy) return aLegacy;
    return a.filename().string() < b.filename().string();
  });
  return copies;
}

namespace {

// "NAME.unreadable.20270115T094501.123Z": unique, and sorting as the time.
std::filesystem::path FreeAsideName(const std::filesystem::path& path) {
  const auto now = engine::WallClock::Now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm utc{};
  // UTC, because local time can repeat an hour when the clocks change, and the names would then
  // sort wrongly.
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%S", &utc);
  char millis[8];
  // Padding keeps the width fixed for sorting: 7 becomes ".007Z". Before 1970 the remainder is
  // negative, so -250 is turned into 750.
  std::snprintf(millis, sizeof millis, ".%03dZ", static_cast<int>(ms < 0 ? ms + 1000 : ms));
  std::filesystem::path base = path;
  base += std::string(FileManager::UNREADABLE_SUFFIX) + "." + stamp + millis;
  std::filesystem::path aside = base;
  std::error_code ec;
  // A rename silently replaces an existing file, so a taken name gets "-2", then "-3", until one
  // is free.
  for (int n = 2; std::filesystem::exists(aside, ec); ++n) {
    aside = base;
    aside += "-" + std::to_string(n);
  }
  return aside;
}

}  // namespace

bool FileManager::SetAsideUnreadable(const std::string& fileName, const std::string& reason) {
  auto path = Checked(fileName);
  if (path.empty()) return false;
  const auto aside = FreeAsideName(path);
  std::error_code ec;
  // Both names are in the same folder, so the content is not copied.
  std::filesystem::rename(path, aside, ec);
  if (ec) {
    engine::Log::Error("Save file " + path.string() + " is unreadable: " + reason +
                       ". It could not be moved aside: " + ec.message());
    return false;
  }
  engine::Log::Error("Save file " + path.string() + " is unreadable: " + reason + ". Moved it to " + aside.string());
  auto copies = UnreadableCopiesOf(path);
  // Written as a sum because the unsigned difference would wrap with fewer than five copies. With
  // seven copies, indexes 0 and 1 are removed, the two oldest; with five or fewer, none.
  for (size_t i = 0; i + KEPT_UNREADABLE_COPIES < copies.size(); ++i) {
    std::filesystem::remove(copies[i], ec);
    if (ec) engine::Log::Error("Could not remove the old copy " + copies[i].string() + ": " + ec.message());
  }
  // A copy that could not be removed does not change the result, since the unreadable file itself
  // is already out of the way.
  return true;
}

}  // namespace Orvane::Common::PersistentStorage
