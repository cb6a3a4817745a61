// The record's statements as PostgreSQL takes them: ?N parameters become
// $N, but not inside quoted text or names.
#include <gtest/gtest.h>

#include "classroom/record/postgresql.h"

namespace classroom {
namespace {

TEST(PostgresPlaceholders, NumberedParametersOutsideQuotes) {
  const std::pair<const char*, const char*> cases[] = {
      {"SELECT a FROM t WHERE id = ?1 AND b = ?12", "SELECT a FROM t WHERE id = $1 AND b = $12"},
      {"UPDATE t SET x = '?1' WHERE y = ?2", "UPDATE t SET x = '?1' WHERE y = $2"},
      {"SELECT \"odd?1\" FROM t WHERE z = ?3", "SELECT \"odd?1\" FROM t WHERE z = $3"},
      {"SELECT 'it''s ?1', ?2", "SELECT 'it''s ?1', $2"},
      {"SELECT ? FROM t", "SELECT ? FROM t"},
      {"DEFAULT ''", "DEFAULT ''"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(postgresPlaceholders(in), out) << in;
}

}  // namespace
}  // namespace classroom
