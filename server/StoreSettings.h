#pragma once
#include <filesystem>
#include <string>

namespace server {

// Which store the server keeps its data in ("store" in the configuration).
// SQLite, one file, is the default; PostgreSQL serves several server
// processes from one database. The PostgreSQL password is never part of the
// configuration: it comes from "store_password_file" (a file only its owner
// may read) or from libpq's own ways (PGPASSWORD, ~/.pgpass).
struct StoreSettings {
  enum class Kind { Sqlite, Postgres };
  Kind kind = Kind::Sqlite;
  // "store_connection": a libpq connection string or URI, without password.
  std::string connection;
  // "store_password_file": its first line is the password.
  std::filesystem::path passwordFile;
  // "store_connections": connections one server process keeps open.
  int connections = 8;

  // Throws ConfigError when the settings cannot work: PostgreSQL without a
  // connection, a connection string that is not one, or one that holds a
  // password (it would stand in a file many can read, and in messages).
  void Check() const;
  // The password from `passwordFile` (empty when none is named). Throws
  // ConfigError when the file cannot be read or others than its owner may
  // read or change it.
  std::string ReadPassword() const;
};

}  // namespace server
