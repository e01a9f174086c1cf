/*
 * Validates the store settings and fetches the PostgreSQL password. Check looks only at the
 * settings themselves and opens neither a connection nor the password file; ReadPassword does the
 * file work, so its errors appear only when it is called.
 */
#include "server/StoreSettings.h"

#include <libpq-fe.h>
#include <sys/stat.h>

#include <fstream>

#include "server/ServerConfig.h"

namespace server {

void StoreSettings::Check() const {
  if (kind == Kind::Sqlite) {
    if (!connection.empty() || !passwordFile.empty()) {
      throw ConfigError("\"store_connection\" and \"store_password_file\" are for \"store\": \"postgresql\"");
    }
    return;
  }
  if (connection.empty()) {
    throw ConfigError("\"store\": \"postgresql\" needs \"store_connection\", such as \"host=db.example.org "
                      "dbname=glyphdash user=glyphdash\"");
  }
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(connection.c_str(), &error);
  if (!options) {
    // libpq's message may quote the text, which may hold a password.
    PQfreemem(error);
    throw ConfigError("\"store_connection\" is not a PostgreSQL connection string");
  }
  bool hasPassword = false;
  // The array ends at a null keyword. Parsing fills in only what the string itself sets, so a
  // password from PGPASSWORD is not counted here.
  for (const PQconninfoOption* o = options; o->keyword; ++o) {
    if (std::string(o->keyword) == "password" && o->val && *o->val) hasPassword = true;
  }
  // Freed before the throw below, which would otherwise leak the array; only the flag is kept.
  PQconninfoFree(options);
  if (hasPassword) {
    throw ConfigError("\"store_connection\" must not hold the password: name a file only the server's user can "
                      "read in \"store_password_file\", or set PGPASSWORD");
  }
}

std::string StoreSettings::ReadPassword() const {
  if (passwordFile.empty()) return {};
  struct stat st {};
  if (::stat(passwordFile.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    throw ConfigError("cannot read \"store_password_file\" " + passwordFile.string());
  }
  // Any permission bit for group or others is refused: 0640 leaves 040 and fails, 0600 leaves 0
  // and passes.
  if ((st.st_mode & 0077) != 0) {
    throw ConfigError("\"store_password_file\" " + passwordFile.string() +
                      " may be read or changed by others: make it readable by its owner only (chmod 600)");
  }
  std::ifstream in(passwordFile, std::ios::binary);
  std::string password;
  if (!in || !std::getline(in, password)) {
    throw ConfigError("cannot read \"store_password_file\" " + passwordFile.string());
  }
  // Binary mode keeps the "\r" of a file with Windows line ends, and it would otherwise become
  // part of the password.
  if (!password.empty() && password.back() == '\r') password.pop_back();
  if (password.empty()) throw ConfigError("\"store_password_file\" " + passwordFile.string() + " is empty");
  return password;
}

}  // namespace server
