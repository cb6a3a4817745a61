/*
 * Runs the record's SQL over one libpq connection. prepare() rewrites the placeholders and hands
 * out a statement that gathers its parameters as text, sends the query at its first step and then
 * walks the result held in memory. Statements and exec() both take the connection from ready(),
 * which may make a new one, and both report a refusal through fail(). They also share one count of
 * changed rows, so changes() speaks of the latest command alone. A statement keeps a reference to
 * its database, which must outlive it.
 */
#include "classroom/record/postgresql.h"

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <vector>

namespace classroom {
namespace {

// Counted from the start of the last attempt, because connect() notes the time before it tries.
constexpr auto kRetryAfter = std::chrono::seconds(2);

struct ResultDeleter {
  void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultDeleter>;

std::string trimmed(const char* message) {
  std::string s = message ? message : "";
  while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

// One query with its parameters and, once stepped, its whole result. row_ is the current row; the
// column readers are valid only after step() has returned true.
class PostgresStatement : public StatementBackend {
 public:
  PostgresStatement(PostgresDatabase& db, std::string sql) : db_(db), sql_(std::move(sql)) {}

  void bind(int index, std::string_view text) override { slot(index) = std::string(text); }
  void bind(int index, std::int64_t value) override { slot(index) = std::to_string(value); }
  void bindNull(int index) override { slot(index) = std::nullopt; }

  // Only the first call goes to the server; later calls just advance row_. A command that returns
  // no rows has zero tuples, so its first step already gives false.
  bool step() override {
    if (!result_) {
      std::vector<const char*> values;
      // A null pointer is sent as SQL NULL. The other pointers borrow from params_, which must not
      // change until the call returns.
      for (const auto& p : params_) values.push_back(p ? p->c_str() : nullptr);
      // Asked for at each run and not kept, since ready() may replace the connection.
      pg_conn* conn = db_.ready();
      result_.reset(PQexecParams(conn, sql_.c_str(), static_cast<int>(values.size()), nullptr, values.data(),
                                 nullptr, nullptr, 0));
      const auto status = result_ ? PQresultStatus(result_.get()) : PGRES_FATAL_ERROR;
      if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
        const char* state = result_ ? PQresultErrorField(result_.get(), PG_DIAG_SQLSTATE) : nullptr;
        const std::string why = result_ ? trimmed(PQresultErrorMessage(result_.get())) : trimmed(PQerrorMessage(conn));
        result_.reset();
        db_.fail(why, state);
      }
      // The count is an empty string for commands without one, such as CREATE TABLE, and
      // std::stoll would throw on that.
      const char* tuples = PQcmdTuples(result_.get());
      db_.noteChanges(tuples && *tuples ? std::stoll(tuples) : 0);
      // One before the first row, so that the increment below lands on row 0.
      row_ = -1;
    }
    return ++row_ < PQntuples(result_.get());
  }
  // The parameters go too: before the next step they must be bound again.
  void reset() override {
    result_.reset();
    params_.clear();
  }
  bool isNull(int column) const override { return PQgetisnull(result_.get(), row_, column) != 0; }
  std::string text(int column) const override {
    if (isNull(column)) return "";
    return std::string(PQgetvalue(result_.get(), row_, column),
                       static_cast<std::size_t>(PQgetlength(result_.get(), row_, column)));
  }
  // Results are asked for in text format, so numbers arrive as digits and are parsed here; NULL
  // reads as 0.
  std::int64_t integer(int column) const override {
    if (isNull(column)) return 0;
    const std::string t = text(column);
    return t.empty() ? 0 : std::stoll(t);
  }

 private:
  // Indexes start at 1. Binding ?3 first grows the list to three, and ?1 and ?2 are sent as NULL
  // unless they are bound later.
  std::optional<std::string>& slot(int index) {
    if (static_cast<int>(params_.size()) < index) params_.resize(static_cast<std::size_t>(index));
    return params_[static_cast<std::size_t>(index - 1)];
  }
  PostgresDatabase& db_;
  std::string sql_;
  std::vector<std::optional<std::string>> params_;
  Result result_;
  int row_ = -1;
};

}  // namespace

// For example, "a = ?1 AND b = '?2'" becomes "a = $1 AND b = '?2'". A doubled quote inside a
// string closes and reopens it at once, so the state stays right; a ? without a digit after it is
// kept.
std::string postgresPlaceholders(std::string_view sql) {
  std::string out;
  out.reserve(sql.size());
  char quote = 0;
  for (std::size_t i = 0; i < sql.size(); ++i) {
    const char c = sql[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == '?' && i + 1 < sql.size() && sql[i + 1] >= '0' && sql[i + 1] <= '9') {
      // Only the question mark is replaced; the digits are copied by the next turns of the loop.
      out += '$';
      continue;
    }
    out += c;
  }
  return out;
}

PostgresDatabase::PostgresDatabase(const std::string& uri) : uri_(uri) { connect(); }

PostgresDatabase::~PostgresDatabase() { PQfinish(conn_); }

void PostgresDatabase::connect() {
  // Does nothing on the first call, when conn_ is still null.
  PQfinish(conn_);
  lastTry_ = Clock::now();
  // The URI's own settings come after these defaults and win over them.
  const char* keys[] = {"connect_timeout", "application_name", "dbname", nullptr};
  const char* values[] = {"5", "classroom", uri_.c_str(), nullptr};
  // The final 1 makes libpq expand dbname as a connection string; without it the URI would be
  // taken for a database's name.
  conn_ = PQconnectdbParams(keys, values, 1);
  if (!conn_) throw DatabaseError(DatabaseError::Kind::unreachable, "out of memory for a connection");
  if (PQstatus(conn_) != CONNECTION_OK) {
    // Closed now: a constructor that throws leaves no destructor to do it.
    const std::string why = trimmed(PQerrorMessage(conn_));
    PQfinish(conn_);
    conn_ = nullptr;
    throw DatabaseError(DatabaseError::Kind::unreachable, why);
  }
  // Notices (a table that exists already) are not the user's concern.
  PQsetNoticeProcessor(conn_, [](void*, const char*) {}, nullptr);
}

// This is libpq's last known state, not a probe: a dead server shows only after a statement has
// failed on it.
bool PostgresDatabase::connected() const { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

pg_conn* PostgresDatabase::ready() {
  if (connected()) return conn_;
  // A transaction that lost its connection is over: a new connection
  // would run its remaining statements alone.
  if (inTransaction_) throw DatabaseError(DatabaseError::Kind::unreachable, "the connection was lost");
  if (Clock::now() - lastTry_ < kRetryAfter)
    throw DatabaseError(DatabaseError::Kind::unreachable, "the database server cannot be reached");
  connect();
  return conn_;
}

// The state of the connection is asked first, as a dropped one may bring no SQLSTATE. Otherwise
// the prefix decides: 57P01 gives unreachable, 53100 gives noRoom, 23505 gives other.
void PostgresDatabase::fail(const std::string& doing, const char* sqlState) {
  const std::string state = sqlState ? sqlState : "";
  auto kind = DatabaseError::Kind::other;
  // Class 08: the connection; 57P: the server shutting down; 53: out of disk or memory.
  if (!connected() || state.rfind("08", 0) == 0 || state.rfind("57P", 0) == 0)
    kind = DatabaseError::Kind::unreachable;
  else if (state.rfind("53", 0) == 0)
    kind = DatabaseError::Kind::noRoom;
  throw DatabaseError(kind, doing);
}

// PQexec accepts several statements in one string, which the schema scripts need; the count kept
// is that of the last one.
void PostgresDatabase::exec(const std::string& sql) {
  pg_conn* conn = ready();
  Result r(PQexec(conn, sql.c_str()));
  const auto status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
  if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
    fail(r ? trimmed(PQresultErrorMessage(r.get())) : trimmed(PQerrorMessage(conn)),
         r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr);
  const char* tuples = PQcmdTuples(r.get());
  changes_ = tuples && *tuples ? std::stoll(tuples) : 0;
}

void PostgresDatabase::begin() {
  exec("BEGIN");
  // Set only once BEGIN has succeeded, so a failed one does not stop ready() from reconnecting.
  inTransaction_ = true;
}

void PostgresDatabase::commit() {
  inTransaction_ = false;
  exec("COMMIT");
}

void PostgresDatabase::rollback() {
  inTransaction_ = false;
  // The server drops the transaction of a lost connection by itself, so there is nothing to send
  // then.
  if (connected()) exec("ROLLBACK");
}

Statement PostgresDatabase::prepare(std::string_view sql) {
  return Statement(std::make_unique<PostgresStatement>(*this, postgresPlaceholders(sql)));
}

// Gives 0 both when the table is missing and when it has no version row. to_regclass yields NULL
// for an unknown table instead of an error, and a true boolean reads as "t".
int PostgresDatabase::version() {
  // The table itself is missing in a new database: asked first.
  auto exists = prepare("SELECT to_regclass('classroom_meta') IS NOT NULL");
  exists.step();
  if (exists.text(0) != "t") return 0;
  auto q = prepare("SELECT value FROM classroom_meta WHERE key = 'version'");
  if (!q.step()) return 0;
  return static_cast<int>(std::stol(q.text(0)));
}

void PostgresDatabase::setVersion(int version) {
  exec("CREATE TABLE IF NOT EXISTS classroom_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)");
  prepare(
      "INSERT INTO classroom_meta (key, value) VALUES ('version', ?1) "
      "ON CONFLICT (key) DO UPDATE SET value = excluded.value")
      .bind(1, std::to_string(version))
      .run();
}

}  // namespace classroom
