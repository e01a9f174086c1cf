/*
 * Rewrites SQLite's column types as PostgreSQL's by four whole-word text replacements, run one
 * after another.
 */
#include "server/PgDialect.h"

#include <regex>

namespace server {

std::string PgSchemaFromSqlite(const std::string& sqliteSchema) {
  static const std::regex rowId(R"(\bINTEGER PRIMARY KEY\b)");
  static const std::regex integer(R"(\bINTEGER\b)");
  static const std::regex real(R"(\bREAL\b)");
  static const std::regex blob(R"(\bBLOB\b)");
  // Must run before the plain INTEGER rule, which would otherwise leave BIGINT PRIMARY KEY, a key
  // that does not number itself.
  std::string text = std::regex_replace(sqliteSchema, rowId, "BIGSERIAL PRIMARY KEY");
  text = std::regex_replace(text, integer, "BIGINT");
  text = std::regex_replace(text, real, "DOUBLE PRECISION");
  return std::regex_replace(text, blob, "BYTEA");
}

}  // namespace server
