/*
 * Lends out a fixed set of connections: Take moves one out of the idle list, and the Lease's
 * destructor returns it through Give, which wakes one waiter. A Lease refers to its pool, so the
 * pool must outlive it.
 */
#include "server/PgPool.h"

namespace server {

PgPool::PgPool(const PgSettings& settings) {
  const int count = settings.connections < 1 ? 1 : settings.connections;
  for (int i = 0; i < count; ++i) idle_.push_back(std::make_unique<PgConnection>(settings.connection, settings.password));
}

PgPool::Lease::Lease(PgPool& pool, std::unique_ptr<PgConnection> connection)
    : pool_(pool), connection_(std::move(connection)) {}

PgPool::Lease::~Lease() { pool_.Give(std::move(connection_)); }

PgPool::Lease PgPool::Take() {
  std::unique_ptr<PgConnection> connection;
  {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return !idle_.empty(); });
    connection = std::move(idle_.back());
    idle_.pop_back();
  }
  // Done after the lock is released, so a slow reconnect does not hold up other threads.
  if (!connection->Healthy()) connection->Reset();
  return Lease(*this, std::move(connection));
}

void PgPool::Give(std::unique_ptr<PgConnection> connection) {
  {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(connection));
  }
  freed_.notify_one();
}

}  // namespace server
