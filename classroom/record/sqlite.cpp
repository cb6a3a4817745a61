/*
 * Answers the record's Database with an SQLite file. The database opens the one handle and
 * prepares statements on it; each statement owns its compiled form and borrows the handle. Result
 * codes other than success become a DatabaseError, whose kind tells a full disk from other
 * trouble.
 */
#include "classroom/record/sqlite.h"

#include <sqlite3.h>

namespace classroom {
namespace {

// The low byte is the primary code: SQLITE_IOERR_WRITE is 778, and 778 & 0xff is 10, plain
// SQLITE_IOERR. The I/O cases need the whole code, so they are recognised only because the
// constructor turns extended codes on.
DatabaseError::Kind kindOf(int code) {
  const int primary = code & 0xff;
  const bool noRoom = primary == SQLITE_FULL || code == SQLITE_IOERR_WRITE || code == SQLITE_IOERR_FSYNC ||
                      code == SQLITE_IOERR_TRUNCATE || code == SQLITE_IOERR_SHMSIZE;
  return noRoom ? DatabaseError::Kind::noRoom : DatabaseError::Kind::other;
}

// sqlite3_errmsg tells of the handle's latest call, so this must run before any other call on it.
[[noreturn]] void fail(sqlite3* db, int code, const std::string& doing) {
  throw DatabaseError(kindOf(code), doing + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
}

class SqliteStatementBackend : public StatementBackend {
 public:
  SqliteStatementBackend(sqlite3* db, std::string_view sql) : db_(db) {
    // The length is passed because a string_view need not end in a zero. Only the first statement
    // in `sql` is compiled.
    const int rc = sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr);
    if (rc != SQLITE_OK) fail(db_, rc, "cannot prepare \"" + std::string(sql) + "\"");
  }
  ~SqliteStatementBackend() override { sqlite3_finalize(stmt_); }
  SqliteStatementBackend(const SqliteStatementBackend&) = delete;
  SqliteStatementBackend& operator=(const SqliteStatementBackend&) = delete;

  void bind(int index, std::string_view text) override {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's buffer may go before step().
    const int rc = sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) fail(db_, rc, "bind");
  }
  void bind(int index, std::int64_t value) override {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) fail(db_, rc, "bind");
  }
  void bindNull(int index) override {
    const int rc = sqlite3_bind_null(stmt_, index);
    if (rc != SQLITE_OK) fail(db_, rc, "bind");
  }
  bool step() override {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_, rc, "step");
  }
  void reset() override {
    sqlite3_reset(stmt_);
    // sqlite3_reset alone would keep the old values bound.
    sqlite3_clear_bindings(stmt_);
  }
  bool isNull(int column) const override { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }
  std::string text(int column) const override {
    // The text is asked for before its size, since reading it may convert the value and change the
    // number of bytes.
    const auto* p = sqlite3_column_text(stmt_, column);
    if (!p) return "";
    return std::string(reinterpret_cast<const char*>(p),
                       static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  }
  std::int64_t integer(int column) const override { return sqlite3_column_int64(stmt_, column); }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace

SqliteDatabase::SqliteDatabase(const std::string& path) {
  // NOFOLLOW refuses a path that is a symbolic link; FULLMUTEX lets threads share the handle.
  const int rc = sqlite3_open_v2(path.c_str(), &db_,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW |
                                     SQLITE_OPEN_FULLMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    // A failed open usually still leaves a handle, which holds the message and has to be closed;
    // the words are copied first.
    std::string what = "cannot open " + path + ": " + (db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc));
    sqlite3_close(db_);
    db_ = nullptr;
    throw DatabaseError(kindOf(rc), what);
  }
  sqlite3_extended_result_codes(db_, 1);
  // Another process holding the file (a second server on the same data
  // folder) is waited for a little, not failed at once.
  sqlite3_busy_timeout(db_, 2000);
}

// The v2 form puts off the real closing until the last statement is finalized.
SqliteDatabase::~SqliteDatabase() { sqlite3_close_v2(db_); }

void SqliteDatabase::exec(const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    std::string what = message ? message : sqlite3_errstr(rc);
    // SQLite allocated the message, so it is freed here, after being copied.
    sqlite3_free(message);
    throw DatabaseError(kindOf(rc), what);
  }
}

Statement SqliteDatabase::prepare(std::string_view sql) {
  return Statement(std::make_unique<SqliteStatementBackend>(db_, sql));
}

std::int64_t SqliteDatabase::changes() const { return sqlite3_changes64(db_); }

// SQLite keeps this number in the file itself; it is 0 in a new database.
int SqliteDatabase::version() {
  auto q = prepare("PRAGMA user_version");
  q.step();
  return static_cast<int>(q.integer(0));
}

void SqliteDatabase::setVersion(int version) { exec("PRAGMA user_version = " + std::to_string(version)); }

}  // namespace classroom
