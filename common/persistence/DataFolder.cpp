#include "common/persistence/DataFolder.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "common/persistence/SaveFiles.h"
#include "engine/core/Application.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"

namespace Orvane::Common::PersistentStorage {

namespace {

// True when a process of this id may still be running a write. This game's
// own id counts as gone: nothing has been written yet at start.
bool WriterMayBeAlive(long pid) {
  // Zero and negative ids name process groups, not a process.
  if (pid <= 0 || pid > std::numeric_limits<pid_t>::max() || pid == static_cast<long>(::getpid())) return false;
  return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

}  // namespace

bool DataFolder::Create(std::string* error) {
  return engine::CreateFolders(engine::Application::persistentDataPath(), engine::FileAccess::OwnerOnly, error);
}

bool DataFolder::IsGamesFile(const std::string& name) {
  return SaveFiles::Find(name) || name == engine::PlayerPrefs::FileName() || name.rfind("glyphdash-", 0) == 0;
}

int DataFolder::RemoveLeftoverTemporaryFiles() {
  const auto folder = engine::Application::persistentDataPath();
  const auto now = std::filesystem::file_time_type::clock::now();
  int removed = 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    auto temp = engine::ParseTempFileName(entry.path().filename().string());
    if (!temp || !IsGamesFile(temp->target) || !entry.is_regular_file(ec)) continue;
    const auto written = entry.last_write_time(ec);
    const bool recent = !ec && now - written < kTemporaryFileAge;
    if (recent && WriterMayBeAlive(temp->pid)) continue;
    if (std::filesystem::remove(entry.path(), ec)) {
      ++removed;
    } else if (ec) {
      engine::Log::Warning("Could not remove the leftover " + entry.path().string() + ": " + ec.message());
    }
  }
  if (removed > 0) {
    engine::Log::Info("Removed " + std::to_string(removed) + " temporary file(s) left by an interrupted save");
  }
  return removed;
}

}  // namespace Orvane::Common::PersistentStorage
