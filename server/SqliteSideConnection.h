#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace server {

// A connection of its own to the main store's database, for a service that
// keeps its tables there (the shop, the competitions, the race statistics,
// the first week's reward): its own lock and statements, the same file and
// transactions. The main store has made the file and run the migrations.
// Throws StoreError naming `what` when the file cannot be opened.
sqlite3* OpenSideConnection(const std::filesystem::path& database, const std::string& what);

}  // namespace server
