// The record as the teacher downloads it and as the server uses it: the
// results' CSV, the chart's series, and a full data folder.
#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>
#include <boost/json/parse.hpp>

#include "classroom/record/class_results.h"
#include "classroom/server/server.h"
#include "session_folder.h"

namespace classroom {
namespace {

// Builds finished and running games by hand and compares the exact CSV and JSON text made from
// them, then runs a real server object against a scratch folder with a faked amount of free space.
// The text tests share the row helper, which fixes the times so that only id, name and ending
// vary. In the disk test the record has to be opened before a session is asked for.
TEST(ResultsCsv, FieldsAreQuotedAndNeverAFormula) {
  // A leading =, +, -, @ or tab gets an apostrophe so that a spreadsheet shows text instead of
  // running a formula; plain numbers such as -12 and +3.5 are exempt. The apostrophe comes before
  // the quoting, so the HYPERLINK field has it inside the outer quotes.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"sam", "sam"},
      {"Zoë O'Neil", "Zoë O'Neil"},
      {"a, b", "\"a, b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
      {"+1+2", "'+1+2"},
      {"-2+3", "'-2+3"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\tx", "'\tx"},
      {"-12", "-12"},
      {"+3.5", "+3.5"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(csvField(in), out) << in;
}

SessionRow row(const std::string& id, const std::string& name, const std::string& how, int round = 0,
               const std::string& roundLabel = "") {
  return {id,   name, name, "aviorn", "/f", "2027-01-05 09:14", "2027-01-05", how.empty() ? "" : "2027-01-05 10:00",
          how, round, roundLabel, ""};
}

TEST(ResultsCsv, OneRowPerGameWithHowItEnded) {
  const std::vector<AviornGame> games = {
      {row("a", "sam", "server stopped"), 1, "", {{1, "Monday 1 January", "0", "0"}, {2, "Tuesday 2 January", "-3", "-12"}}},
      {row("b", "=cmd", ""), 1, "", {{7, "Sunday 7 January", "4", "20"}}},
      {row("c", "kim, jo", "fired", 2, "Round 2, =plan"), 1, "fired", {{40, "Friday 9 February", "-1", "-50"}}},
      {row("d", "lee", "quit"), 1, "completed", {{365, "Monday 31 December", "12", "900"}}},
      {row("e", "max", "left"), 2, "", {}},
  };
  EXPECT_EQ(resultsCsv(games),
            "\xEF\xBB\xBFstudent,started,date,day,ROI,total profit (thousands),how it ended,round\r\n"
            "sam,2027-01-05 09:14,Tuesday 2 January,2,-3,-12,server stopped,\r\n"
            "'=cmd,2027-01-05 09:14,Sunday 7 January,7,4,20,playing,\r\n"
            "\"kim, jo\",2027-01-05 09:14,Friday 9 February,40,-1,-50,fired,\"Round 2, =plan\"\r\n"
            "lee,2027-01-05 09:14,Monday 31 December,365,12,900,year completed,\r\n"
            "max,2027-01-05 09:14,,,,,left,\r\n");
  EXPECT_EQ(seriesJson({games[0], games[4]}),
            "[{\"session\":\"a\",\"name\":\"sam\",\"game\":1,\"how\":\"server stopped\",\"round\":0,\"points\":["
            "{\"day\":1,\"date\":\"Monday 1 January\",\"roi\":0,\"profit\":0},"
            "{\"day\":2,\"date\":\"Tuesday 2 January\",\"roi\":-3,\"profit\":-12}]},"
            "{\"session\":\"e\",\"name\":\"max\",\"game\":2,\"how\":\"left\",\"round\":0,\"points\":[]}]");
  // The same value: a fraction may be written with an exponent.
  EXPECT_EQ(boost::json::parse(seriesJson({{row("a", "<b>", ""), 1, "", {{3, "x", "1.50", "n/a"}}}})),
            boost::json::parse("[{\"session\":\"a\",\"name\":\"\\u003cb\\u003e\",\"game\":1,\"how\":\"playing\",\"round\":0,\"points\":["
            "{\"day\":3,\"date\":\"x\",\"roi\":1.5,\"profit\":null}]}]"));
}

// A data folder without room starts no program and says why; the record
// is opened with the server.
TEST(ServerDisk, AFullDataFolderStartsNoSession) {
  test::SessionFolder data;
  boost::asio::io_context io;
  ServerSettings settings;
  settings.dataFolder = data.path();
  settings.programs["vestro"] = "/bin/cat";
  std::uint64_t free = kDiskFullBelow - 1;
  settings.freeBytes = [&free](const std::string&) { return free; };
  Server server(io, std::move(settings), StaticFiles{});
  std::string error;
  ASSERT_TRUE(server.openRecord(error)) << error;
  EXPECT_TRUE(data.exists(kClassRecordName));
  EXPECT_TRUE(server.diskFull());
  std::shared_ptr<ProgramSession> session;
  Reply r = server.start("sam", "vestro", "127.0.0.1", session);
  EXPECT_FALSE(session);
  EXPECT_EQ(r.status, 507);
  EXPECT_NE(r.body.find("The classroom's disk is full"), std::string::npos) << r.body;
  for (const auto& name : test::names(data.path()))
    EXPECT_TRUE(name.starts_with("classroom.")) << name << ": no session folder, only the record's files";
  free = kDiskFullBelow;
  EXPECT_FALSE(server.diskFull());
}

}  // namespace
}  // namespace classroom
