/*
 * Puts libpq's handles and status codes behind C++ values and exceptions. A caller fills a
 * PgParams, Run prepares the SQL text on its first use and executes it by name, and Check turns
 * the raw answer into an owning PgResult or a thrown PgError. The four lists in PgParams grow
 * together, so one index describes one parameter. The map of prepared statements is true only for
 * the current session, which is why Reset empties it.
 */
#include "server/PgConnection.h"

#include <libpq-fe.h>

#include <cstdio>
#include <cstdlib>

namespace server {

namespace {

// PostgreSQL's type ids of the values bound (pg_type.h is a server header).
constexpr unsigned kBytea = 17;
constexpr unsigned kInt8 = 20;
constexpr unsigned kText = 25;
constexpr unsigned kFloat8 = 701;

// Notices (a ROLLBACK with nothing to roll back, a table already there) are
// not for the server's log.
void Quiet(void*, const char*) {}

// The result's primary message is preferred; without one, the connection's own text is used with
// its trailing line breaks and spaces cut. `result` may be null, as it is when connecting fails.
std::string Reason(const PGresult* result, const PGconn* conn) {
  const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
  if (primary) return primary;
  std::string text = PQerrorMessage(conn);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  return text.empty() ? "unknown failure" : text;
}

}  // namespace

// Appends to all four lists at once, because Run reads them by the same index. The order of the
// chained calls decides which value is $1, $2 and so on. Format 0 is text, 1 is binary.
PgParams& PgParams::Add(std::string value, unsigned type, int format) {
  values_.push_back(std::move(value));
  null_.push_back(false);
  types_.push_back(type);
  formats_.push_back(format);
  return *this;
}

PgParams& PgParams::Text(std::string_view text) { return Add(std::string(text), kText, 0); }

// Binary format needs no escaping and lets zero bytes through, since the length travels with the
// value.
PgParams& PgParams::Bytes(std::string_view bytes) { return Add(std::string(bytes), kBytea, 1); }

PgParams& PgParams::Int(int64_t value) { return Add(std::to_string(value), kInt8, 0); }

PgParams& PgParams::Real(double value) {
  char text[32];
  // Seventeen significant digits bring every finite double back unchanged: 0.1 goes out as
  // 0.10000000000000001.
  std::snprintf(text, sizeof text, "%.17g", value);
  return Add(text, kFloat8, 0);
}

PgParams& PgParams::Null() {
  // Type 0 leaves PostgreSQL to infer the type from the SQL. The empty text only keeps the lists
  // equally long; Run sends a null pointer in its place.
  Add({}, 0, 0);
  null_.back() = true;
  return *this;
}

PgResult::PgResult(pg_result* result) : result_(result) {}

PgResult::~PgResult() { PQclear(result_); }

// The source gives up its pointer, or both destructors would free the same result. PQclear accepts
// the null left behind.
PgResult::PgResult(PgResult&& other) noexcept : result_(other.result_) { other.result_ = nullptr; }

int PgResult::Rows() const { return PQntuples(result_); }

int64_t PgResult::Changed() const {
  // The count comes as text: "3" for three rows, and an empty string, read here as 0, for a
  // command that has no count.
  const char* n = PQcmdTuples(result_);
  return n && *n ? std::strtoll(n, nullptr, 10) : 0;
}

std::string PgResult::Text(int row, int column) const {
  if (PQgetisnull(result_, row, column)) return {};
  return std::string(PQgetvalue(result_, row, column), static_cast<size_t>(PQgetlength(result_, row, column)));
}

std::string PgResult::Bytes(int row, int column) const {
  if (PQgetisnull(result_, row, column)) return {};
  size_t length = 0;
  // Results are asked for in text format, so a bytea arrives escaped. The decoded copy is libpq's
  // own memory and has to go back through PQfreemem.
  unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row, column)),
                                         &length);
  if (!bytes) throw StoreError("database error while reading bytes: out of memory");
  std::string out(reinterpret_cast<const char*>(bytes), length);
  PQfreemem(bytes);
  return out;
}

int64_t PgResult::Int(int row, int column) const {
  if (PQgetisnull(result_, row, column)) return 0;
  return std::strtoll(PQgetvalue(result_, row, column), nullptr, 10);
}

double PgResult::Real(int row, int column) const {
  if (PQgetisnull(result_, row, column)) return 0;
  return std::strtod(PQgetvalue(result_, row, column), nullptr);
}

bool PgResult::IsNull(int row, int column) const { return PQgetisnull(result_, row, column) != 0; }

PgConnection::PgConnection(const std::string& connection, const std::string& password) {
  const char* keys[] = {"dbname", "password", "application_name", nullptr};
  // A null password is skipped by libpq, which then looks to its other sources. Standing after
  // dbname, a given password overrides one inside the connection string.
  const char* values[] = {connection.c_str(), password.empty() ? nullptr : password.c_str(), "glyphdash-server",
                          nullptr};
  conn_ = PQconnectdbParams(keys, values, /*expand_dbname=*/1);
  if (!conn_) throw StoreError("cannot connect to PostgreSQL: out of memory");
  // A failed attempt still returns a handle. It is freed here because a constructor that throws
  // never reaches the destructor, and the reason is copied out first because it lives in that
  // handle.
  if (PQstatus(conn_) != CONNECTION_OK) {
    std::string reason = Reason(nullptr, conn_);
    PQfinish(conn_);
    throw StoreError("cannot connect to PostgreSQL: " + reason);
  }
  PQsetNoticeProcessor(conn_, Quiet, nullptr);
}

PgConnection::~PgConnection() { PQfinish(conn_); }

bool PgConnection::Healthy() const { return PQstatus(conn_) == CONNECTION_OK; }

void PgConnection::Reset() {
  PQreset(conn_);
  prepared_.clear();  // a new session knows none of them
}

// Takes over `result` either way: a PgResult owns it on success, and it is cleared before the
// throw on failure. A null result counts as a failure with an empty SQLSTATE, so it is not
// Retryable.
PgResult PgConnection::Check(pg_result* result, const char* what) {
  const ExecStatusType status = PQresultStatus(result);
  if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) return PgResult(result);
  // Both are copied out before the result is freed.
  const char* field = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
  std::string state = field ? field : "";
  std::string reason = Reason(result, conn_);
  PQclear(result);
  throw PgError(std::move(state), std::string("database error while ") + what + ": " + reason);
}

PgResult PgConnection::Run(const char* sql, const PgParams& params) {
  auto found = prepared_.find(sql);
  if (found == prepared_.end()) {
    // The first three texts become s1, s2 and s3. Entries only leave all together in Reset, so a
    // name is not reused within a session. The types of the first call stay with the statement, so
    // later calls with the same text must bind matching kinds of values.
    std::string name = "s" + std::to_string(prepared_.size() + 1);
    Check(PQprepare(conn_, name.c_str(), sql, static_cast<int>(params.types_.size()), params.types_.data()),
          "preparing a statement");
    found = prepared_.emplace(sql, std::move(name)).first;
  }
  const size_t n = params.values_.size();
  std::vector<const char*> values(n);
  std::vector<int> lengths(n);
  // These pointers reach into `params`, which must stay unchanged until the call returns. libpq
  // uses the lengths for binary values only and reads text up to its closing zero.
  for (size_t i = 0; i < n; ++i) {
    values[i] = params.null_[i] ? nullptr : params.values_[i].data();
    lengths[i] = static_cast<int>(params.values_[i].size());
  }
  return Check(PQexecPrepared(conn_, found->second.c_str(), static_cast<int>(n), values.data(), lengths.data(),
                              params.formats_.data(), /*resultFormat=*/0),
               "running a statement");
}

void PgConnection::Exec(const char* sql) { Check(PQexec(conn_, sql), "running SQL"); }

}  // namespace server
