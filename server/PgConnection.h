#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "server/Store.h"

struct pg_conn;
struct pg_result;

namespace server {

// A failed statement of PostgreSQL, with its SQLSTATE ("40001" a
// serialization failure, "40P01" a deadlock, "23505" a unique key, "23503" a
// foreign key). Its message names the operation and PostgreSQL's short
// reason, never the values (those stand only in the detail, which is left
// out).
class PgError : public StoreError {
 public:
  PgError(std::string sqlState, const std::string& message) : StoreError(message), sqlState_(std::move(sqlState)) {}
  const std::string& SqlState() const { return sqlState_; }
  // Another transaction was in the way: the whole transaction may be run again.
  bool Retryable() const { return sqlState_ == "40001" || sqlState_ == "40P01"; }

 private:
  std::string sqlState_;
};

// The values of one statement, $1, $2, ... in the order added. Values only
// ever reach SQL this way; the SQL text is always a constant of this program.
class PgParams {
 public:
  PgParams& Text(std::string_view text);
  PgParams& Bytes(std::string_view bytes);
  PgParams& Int(int64_t value);
  PgParams& Real(double value);
  PgParams& Null();

 private:
  friend class PgConnection;
  PgParams& Add(std::string value, unsigned type, int format);
  std::vector<std::string> values_;
  std::vector<bool> null_;
  std::vector<unsigned> types_;
  std::vector<int> formats_;
};

// The rows a statement returned, read as text. NULL reads as empty text or 0.
class PgResult {
 public:
  explicit PgResult(pg_result* result);
  ~PgResult();
  PgResult(PgResult&& other) noexcept;
  PgResult& operator=(PgResult&&) = delete;
  PgResult(const PgResult&) = delete;

  int Rows() const;
  // Rows an INSERT, UPDATE or DELETE changed.
  int64_t Changed() const;
  std::string Text(int row, int column) const;
  std::string Bytes(int row, int column) const;
  int64_t Int(int row, int column) const;
  double Real(int row, int column) const;
  bool IsNull(int row, int column) const;

 private:
  pg_result* result_;
};

// One connection to PostgreSQL, used by one thread at a time. Each SQL text
// is prepared once per connection and then only run. Failures throw PgError
// (StoreError).
class PgConnection {
 public:
  // `connection` is a libpq connection string or URI; `password`, when not
  // empty, is handed to libpq apart from it, so it is never part of a text
  // that might be shown.
  PgConnection(const std::string& connection, const std::string& password);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  PgResult Run(const char* sql, const PgParams& params = {});
  // Runs constant SQL text that may hold several statements (schema changes,
  // transaction control).
  void Exec(const char* sql);

  // False once the server has gone; a pool then opens the connection again.
  bool Healthy() const;
  void Reset();

 private:
  PgResult Check(pg_result* result, const char* what);

  pg_conn* conn_ = nullptr;
  std::unordered_map<std::string, std::string> prepared_;  // SQL text -> statement name
};

// Runs `work(connection)` as one transaction (READ COMMITTED: the work takes
// the row locks it needs with FOR UPDATE, unique keys and ON CONFLICT), and
// runs it again when PostgreSQL broke it off for a deadlock or a
// serialization failure. Anything else thrown rolls back and goes on.
template <class Work>
auto InPgTransaction(PgConnection& connection, Work&& work) -> decltype(work(connection)) {
  constexpr int kAttempts = 8;
  for (int attempt = 1;; ++attempt) {
    connection.Exec("BEGIN");
    try {
      auto result = work(connection);
      connection.Exec("COMMIT");
      return result;
    } catch (const PgError& e) {
      if (connection.Healthy()) connection.Exec("ROLLBACK");
      if (!e.Retryable() || attempt == kAttempts) throw;
    } catch (...) {
      if (connection.Healthy()) connection.Exec("ROLLBACK");
      throw;
    }
  }
}

}  // namespace server
