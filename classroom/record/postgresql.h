// A thin owner of a connection to a PostgreSQL server (libpq) that answers
// the record's Database: statements with ?N parameters are sent as $N,
// every result is cleared by its owner, every failure is a DatabaseError
// with the server's words. A lost connection is tried again at most every
// few seconds, so that a server that is down costs one refused connection
// now and then, not one per write.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "classroom/record/database.h"

struct pg_conn;

namespace classroom {

// ?1, ?2 ... as $1, $2 ..., outside quoted strings and names.
std::string postgresPlaceholders(std::string_view sql);

class PostgresDatabase : public Database {
 public:
  using Clock = std::chrono::steady_clock;
  // Connects to `uri` (a libpq connection URI or keyword list; the
  // password from PGPASSFILE or PGPASSWORD). Throws a DatabaseError
  // (unreachable) with libpq's reason when no connection can be made.
  explicit PostgresDatabase(const std::string& uri);
  ~PostgresDatabase() override;
  PostgresDatabase(const PostgresDatabase&) = delete;
  PostgresDatabase& operator=(const PostgresDatabase&) = delete;

  void exec(const std::string& sql) override;
  Statement prepare(std::string_view sql) override;
  std::int64_t changes() const override { return changes_; }
  void begin() override;
  void commit() override;
  void rollback() override;
  int version() override;
  void setVersion(int version) override;

  // The connection as it is now: false while the server cannot be reached.
  bool connected() const;
  // Before a statement: a connection lost earlier is made again, when the
  // last try is long enough ago; otherwise a DatabaseError (unreachable).
  pg_conn* ready();
  // Rows changed by the result of a statement just run (its command tag).
  void noteChanges(std::int64_t n) { changes_ = n; }
  // Why a statement failed, as a DatabaseError of the right kind.
  [[noreturn]] void fail(const std::string& doing, const char* sqlState);

 private:
  void connect();
  std::string uri_;
  pg_conn* conn_ = nullptr;
  std::int64_t changes_ = 0;
  Clock::time_point lastTry_{};
  bool inTransaction_ = false;
};

}  // namespace classroom
