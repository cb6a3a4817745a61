// What the record of the class asks of a database: statements with
// numbered parameters (?1, ?2, ...), rows of text and integers, and
// transactions. The embedded SQLite file and a shared PostgreSQL server
// both answer it; the record's queries are written once, in the SQL both
// understand.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace classroom {

class DatabaseError : public std::runtime_error {
 public:
  enum class Kind { other, noRoom, unreachable };
  DatabaseError(Kind kind, const std::string& what) : std::runtime_error(what), kind_(kind) {}
  // The disk (or a file size limit) left no room for the write.
  bool noRoom() const { return kind_ == Kind::noRoom; }
  // The database server cannot be reached now; the same change may work later.
  bool unreachable() const { return kind_ == Kind::unreachable; }

 private:
  Kind kind_;
};

// One prepared statement of a backend; Statement owns it.
class StatementBackend {
 public:
  virtual ~StatementBackend() = default;
  // Parameters are counted from 1.
  virtual void bind(int index, std::string_view text) = 0;
  virtual void bind(int index, std::int64_t value) = 0;
  virtual void bindNull(int index) = 0;
  virtual bool step() = 0;
  virtual void reset() = 0;
  virtual bool isNull(int column) const = 0;
  virtual std::string text(int column) const = 0;  // "" for NULL
  virtual std::int64_t integer(int column) const = 0;
};

class Statement {
 public:
  explicit Statement(std::unique_ptr<StatementBackend> backend) : backend_(std::move(backend)) {}

  Statement& bind(int index, std::string_view text) {
    backend_->bind(index, text);
    return *this;
  }
  Statement& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, const char* text) { return bind(index, std::string_view(text)); }
  Statement& bind(int index, std::int64_t value) {
    backend_->bind(index, value);
    return *this;
  }
  Statement& bind(int index, int value) { return bind(index, static_cast<std::int64_t>(value)); }
  Statement& bindNull(int index) {
    backend_->bindNull(index);
    return *this;
  }

  // True while there is a row to read; false once the statement is done.
  bool step() { return backend_->step(); }
  // Runs a statement that gives no rows.
  void run() {
    while (step()) {
    }
    reset();
  }
  // Ready to be bound and stepped again.
  void reset() { backend_->reset(); }

  std::string text(int column) const { return backend_->text(column); }
  std::optional<std::string> optionalText(int column) const {
    if (backend_->isNull(column)) return std::nullopt;
    return text(column);
  }
  std::int64_t integer(int column) const { return backend_->integer(column); }

 private:
  std::unique_ptr<StatementBackend> backend_;
};

class Database {
 public:
  virtual ~Database() = default;
  // Runs statements that take no parameters and give no rows.
  virtual void exec(const std::string& sql) = 0;
  virtual Statement prepare(std::string_view sql) = 0;
  // Rows changed by the last statement run.
  virtual std::int64_t changes() const = 0;
  // A transaction that writes: BEGIN IMMEDIATE in SQLite, BEGIN elsewhere.
  virtual void begin() = 0;
  virtual void commit() { exec("COMMIT"); }
  virtual void rollback() { exec("ROLLBACK"); }
  // The version of the record's tables; 0 for a database without them.
  virtual int version() = 0;
  virtual void setVersion(int version) = 0;
};

// begin() at construction; rollback() at destruction unless commit() ran:
// a change is in the record entirely, or not at all.
class Transaction {
 public:
  explicit Transaction(Database& db) : db_(db) { db_.begin(); }
  ~Transaction() {
    if (done_) return;
    try {
      db_.rollback();
    } catch (const DatabaseError&) {
      // The database may have rolled back already (a full disk, a lost connection).
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit() {
    db_.commit();
    done_ = true;
  }

 private:
  Database& db_;
  bool done_ = false;
};

}  // namespace classroom
