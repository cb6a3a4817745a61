// A thin owner of an SQLite database and its prepared statements: every
// handle is closed by its destructor, every failure is a DatabaseError
// naming what SQLite said.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "classroom/record/database.h"

struct sqlite3;

namespace classroom {

using SqliteError = DatabaseError;
using SqliteStatement = Statement;
using SqliteTransaction = Transaction;

class SqliteDatabase : public Database {
 public:
  // Opens (creating it when missing) the database file at `path`.
  explicit SqliteDatabase(const std::string& path);
  ~SqliteDatabase() override;
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;

  void exec(const std::string& sql) override;
  Statement prepare(std::string_view sql) override;
  std::int64_t changes() const override;
  void begin() override { exec("BEGIN IMMEDIATE"); }
  int version() override;
  void setVersion(int version) override;
  sqlite3* handle() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace classroom
