#pragma once
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/PgConnection.h"

namespace server {

// Where a PostgreSQL store is: a libpq connection string (no password), the
// password apart from it (empty: libpq's own ways, PGPASSWORD or a pgpass
// file), and how many connections one server process keeps.
struct PgSettings {
  std::string connection;
  std::string password;
  int connections = 8;
};

// A few open connections shared by the request threads: a thread takes one
// for one store operation and gives it back; when all are taken it waits.
// A connection that lost its server is opened again before it is lent.
class PgPool {
 public:
  explicit PgPool(const PgSettings& settings);

  class Lease {
   public:
    Lease(PgPool& pool, std::unique_ptr<PgConnection> connection);
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    PgConnection& operator*() { return *connection_; }
    PgConnection* operator->() { return connection_.get(); }

   private:
    PgPool& pool_;
    std::unique_ptr<PgConnection> connection_;
  };

  Lease Take();

 private:
  void Give(std::unique_ptr<PgConnection> connection);

  std::mutex mutex_;
  std::condition_variable freed_;
  std::vector<std::unique_ptr<PgConnection>> idle_;
};

}  // namespace server
