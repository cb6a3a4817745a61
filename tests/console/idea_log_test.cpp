// The idea log's reader: the whole log, or only its first records with the
// count and the last record's length taken from the file's size.
#include "console/idea_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Writes logs of 70-byte records to a temporary file and reads each back under two limits, one on
// the records counted and one on those loaded. Each record starts with its number, so a misplaced
// one shows; the last can be cut to lastLength to stand for a partial write.
std::string recordsOf(int n, std::size_t lastLength = 70) {
  std::string bytes;
  for (int i = 1; i <= n; ++i) {
    std::string r = ("idea " + std::to_string(i)) + std::string(70, ' ');
    bytes += r.substr(0, i == n ? lastLength : 70);
  }
  return bytes;
}

TEST(IdeaLogReader, TheWholeLogOrItsFirstRecords) {
  struct Case {
    const char* name;
    std::string bytes;
    std::size_t maxRecords, readRecords;
    std::size_t read, count, lastLength;
    bool partial, cutShort;
  };
  // recordsOf(40, 5) is 39 * 70 + 5 = 2735 bytes: 40 records, the last of 5. With 31 records and a
  // limit of 30, the last one counted is the full 30th, so its length is 70 and nothing is
  // partial.
  const Case cases[] = {
      {"empty", "", 100, SIZE_MAX, 0, 0, 0, false, false},
      {"empty, first page", "", 100, 19, 0, 0, 0, false, false},
      {"three, whole", recordsOf(3), 100, SIZE_MAX, 3, 3, 70, false, false},
      {"three, first page", recordsOf(3), 100, 19, 3, 3, 70, false, false},
      {"forty, first page", recordsOf(40), 100, 19, 19, 40, 70, false, false},
      {"forty, partial last, first page", recordsOf(40, 5), 100, 19, 19, 40, 5, true, false},
      {"forty, partial last, whole", recordsOf(40, 5), 100, SIZE_MAX, 40, 40, 5, true, false},
      {"exactly the limit, first page", recordsOf(30), 30, 19, 19, 30, 70, false, false},
      {"exactly the limit, whole", recordsOf(30), 30, SIZE_MAX, 30, 30, 70, false, false},
      {"beyond the limit, first page", recordsOf(31, 3), 30, 19, 19, 30, 70, false, true},
      {"beyond the limit, whole", recordsOf(31, 3), 30, SIZE_MAX, 30, 30, 70, false, true},
      {"first page larger than the limit", recordsOf(31), 10, 19, 10, 10, 70, false, true},
  };
  // The process id keeps test runs at the same time out of each other's files.
  const fs::path dir = fs::temp_directory_path() / ("idea-log-test-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = dir / "idea";
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the reader opens it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    const con::IdeaLog log = con::readIdeaLog(path.string(), c.maxRecords, c.readRecords);
    ASSERT_EQ(log.status, con::IdeaLog::Status::Read);
    EXPECT_EQ(log.records.size(), c.read);
    EXPECT_EQ(log.recordCount, c.count);
    EXPECT_EQ(log.lastLength, c.lastLength);
    EXPECT_EQ(log.partialLast, c.partial);
    EXPECT_EQ(log.cutShort, c.cutShort);
    // substr stops at the end of the bytes, so a partial last record is compared at its own
    // length.
    for (std::size_t i = 0; i < log.records.size(); ++i)
      EXPECT_EQ(log.records[i], c.bytes.substr(i * 70, 70)) << "record " << i + 1;
  }
  fs::remove_all(dir);
}

}  // namespace
