// The record of the class: what a restart finds, the day choice, aviorn's
// series, and a server killed in the middle of its writes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "classroom/record/class_record.h"
#include "classroom/record/secret_hash.h"
#include "classroom/record/sqlite.h"
#include "session_folder.h"

namespace classroom {
namespace {

using test::SessionFolder;

// Each test works in a data folder of its own: it writes sessions and game results through a
// ClassRecord, usually closes it, opens the folder again and checks what the new record reports.
// The clock is handed in, so days and end times can be worked out beforehand. A folder takes one
// open record at a time, which is why records are dropped or reset before the next open. Writes
// without room and sudden death are tried in forked children, and the parent then opens what they
// left on disk.
constexpr std::time_t kMonday = 1798444800;  // 2026-12-28 08:00 UTC, a fixed moment for the day tests
constexpr std::time_t kDay = 24 * 3600;

// The clock is fixed at the given moment for the life of the record, so whatever it stamps, such
// as the end of a session found running, carries that time. A failed open is reported here and
// gives back null.
std::unique_ptr<ClassRecord> openRecord(const SessionFolder& data, std::time_t now = kMonday) {
  std::string error;
  auto r = ClassRecord::open(data.path(), error, [now] { return now; });
  EXPECT_TRUE(r) << error;
  return r;
}

// The typed name differs from the name and the secret is built from the id, so a mix-up of two
// fields shows in the checks.
SessionStart start(const std::string& id, const std::string& name, std::time_t at = kMonday,
                   const std::string& program = "aviorn") {
  return {id, "secret-" + id, name + " typed", name, program, "/data/" + name + "-x", at};
}

// Marks the game as seen in every result, also for day 0 with an empty date.
AviornResult seen(int day, const std::string& date, const std::string& roi, const std::string& profit,
                  const std::string& outcome = "playing") {
  return {true, date, day, roi, profit, outcome};
}

TEST(ClassRecord, ARestartMarksTheSessionsThatWereRunningAndKeepsTheEnded) {
  SessionFolder data;
  {
    // Of three sessions only the first gets an end; closing the record with the other two open
    // leaves the same state as a server that stopped.
    auto r = openRecord(data);
    ASSERT_TRUE(r->sessionStarted(start("a1", "sam")));
    ASSERT_TRUE(r->sessionStarted(start("b2", "Zoë O'Neil", kMonday + 60, "vestro")));
    ASSERT_TRUE(r->sessionStarted(start("c3", "kim", kMonday + 120, "kaldr2")));
    ASSERT_TRUE(r->sessionEnded("a1", SessionEnd::Quit));
    EXPECT_EQ(r->stoppedAtOpen(), 0);
    EXPECT_TRUE(r->sessions(DayChoice{}).at(1).running());
  }
  auto r = openRecord(data, kMonday + 3600);
  EXPECT_EQ(r->stoppedAtOpen(), 2);
  // Sessions come back in the order of their start, which the indexes below rely on.
  auto all = r->sessions(DayChoice{});
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].how, "quit");
  EXPECT_EQ(all[1].how, "server stopped");
  EXPECT_EQ(all[1].name, "Zoë O'Neil");
  EXPECT_EQ(all[1].typedName, "Zoë O'Neil typed");
  EXPECT_EQ(all[1].program, "vestro");
  EXPECT_EQ(all[1].folder, "/data/Zoë O'Neil-x");
  EXPECT_EQ(all[1].started, localMinute(kMonday + 60));
  // The end is the time of the reopening, an hour later, since the record can't know when the
  // earlier run stopped.
  EXPECT_EQ(all[1].ended, localMinute(kMonday + 3600));
  EXPECT_EQ(all[2].how, "server stopped");
  // An end that comes after the mark (a late exit status) changes nothing.
  EXPECT_TRUE(r->sessionEnded("b2", SessionEnd::Left));
  // The late end is accepted with true, yet the first reason written stays.
  EXPECT_EQ(r->session("b2")->how, "server stopped");
  // A third run finds nothing left running.
  r.reset();
  EXPECT_EQ(openRecord(data)->stoppedAtOpen(), 0);
}

TEST(ClassRecord, DaysAreChosenByTheLocalDayOfTheStart) {
  SessionFolder data;
  auto r = openRecord(data);
  r->sessionStarted(start("old", "ann", kMonday - 2 * kDay));
  r->sessionStarted(start("new1", "bob", kMonday));
  r->sessionStarted(start("new2", "cy", kMonday + 10));
  EXPECT_EQ(r->today(), localDay(kMonday));
  // Days are listed newest first, while the sessions within a choice run oldest first.
  EXPECT_EQ(r->days(), (std::vector<std::string>{localDay(kMonday), localDay(kMonday - 2 * kDay)}));
  auto names = [&](const DayChoice& c) {
    std::vector<std::string> out;
    for (auto& s : r->sessions(c)) out.push_back(s.name);
    return out;
  };
  // An empty choice means today, and a proper date without sessions gives an empty list rather
  // than a refusal.
  EXPECT_EQ(names(*parseDayChoice("", r->today())), (std::vector<std::string>{"bob", "cy"}));
  EXPECT_EQ(names(*parseDayChoice(localDay(kMonday - 2 * kDay), r->today())), (std::vector<std::string>{"ann"}));
  EXPECT_EQ(names(*parseDayChoice("all", r->today())), (std::vector<std::string>{"ann", "bob", "cy"}));
  EXPECT_TRUE(names(*parseDayChoice("2020-01-01", r->today())).empty());
  // Refused are a word, month 13, a month of one digit, text after a good date, "all" in capitals
  // and day 0. The form has to match exactly and the date has to exist.
  for (const char* bad : {"yesterday", "2026-13-01", "2026-1-01", "2026-01-01' OR 1=1 --", "ALL", "2026-01-00"})
    EXPECT_FALSE(parseDayChoice(bad, r->today())) << bad;
}

TEST(ClassRecord, ATokenNamesItsSessionOnlyWithItsSecret) {
  SessionFolder data;
  auto r = openRecord(data);
  r->sessionStarted(start("a1", "sam"));
  // The token must go on naming the session after its end, so the end comes before the lookups.
  r->sessionEnded("a1", SessionEnd::Left);
  ASSERT_TRUE(r->byToken("a1.secret-a1"));
  EXPECT_EQ(r->byToken("a1.secret-a1")->how, "left");
  // In turn: a wrong secret, an empty one, no dot, no id, an unknown id, and nothing at all.
  for (const char* bad : {"a1.secret-a2", "a1.", "a1", ".secret-a1", "b1.secret-a1", ""})
    EXPECT_FALSE(r->byToken(bad)) << bad;
}

TEST(ClassRecord, AviornGamesAreKeptDayByDay) {
  SessionFolder data;
  {
    auto r = openRecord(data);
    r->sessionStarted(start("a1", "sam"));
    r->sessionStarted(start("b2", "kim", kMonday + 5));
    // Nine results make two games. The first keeps days 1, 2 and 3: day 2 is rewritten from 3 and
    // 12 to 4 and 15, and the repeated quit adds nothing. Day 1 after the quit opens the second
    // game, which keeps two days and gets no end of its own.
    const std::vector<AviornResult> course = {
        seen(0, "", "", ""),                                  // the route page before the first day: no point
        seen(1, "Monday      1 January", "0", "0"),
        seen(1, "Monday      1 January", "0", "0"),           // the same day again: nothing new
        seen(2, "Tuesday     2 January", "3", "12"),
        seen(2, "Tuesday     2 January", "4", "15"),          // figures drawn after the date
        seen(3, "Wednesday   3 January", "-1", "-4", "quit"),  // "q": the game's end
        seen(3, "Wednesday   3 January", "-1", "-4", "quit"),
        seen(1, "Monday      1 January", "0", "0"),           // aviorn again from the menu
        seen(2, "Tuesday     2 January", "-2", "-9"),
    };
    // True also for the results that add nothing, so the return value doesn't say whether a point
    // was written.
    for (const auto& s : course) EXPECT_TRUE(r->noteAviorn("a1", s));
    r->noteAviorn("b2", seen(40, "Friday     9 February", "7", "100"));
    // The ending falls on day 40 again, so its figures replace 7 and 100 in the same point.
    r->noteAviorn("b2", seen(40, "Friday     9 February", "-3", "-50", "fired"));
    r->noteAviorn("b2", seen(41, "Saturday  10 February", "9", "9"));  // nothing after the end counts
    r->sessionEnded("b2", SessionEnd::Fired);
  }
  auto r = openRecord(data);  // a1's second game was left running: the server stopped
  auto games = r->games(DayChoice{});
  // Sam's two games and then kim's one: ordered by session, then by game number.
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].session.name, "sam");
  EXPECT_EQ(games[0].game, 1);
  EXPECT_EQ(games[0].howEnded(), "quit");
  ASSERT_EQ(games[0].points.size(), 3u);
  // The runs of blanks from the screen are reduced to one in the record.
  EXPECT_EQ(games[0].points[0].date, "Monday 1 January");
  EXPECT_EQ(games[0].points[1].day, 2);
  EXPECT_EQ(games[0].points[1].roi, "4");
  EXPECT_EQ(games[0].points[1].profit, "15");
  EXPECT_EQ(games[0].points[2].roi, "-1");
  EXPECT_EQ(games[1].game, 2);
  EXPECT_EQ(games[1].points.size(), 2u);
  // A game without an end of its own takes the reason its session ended.
  EXPECT_EQ(games[1].howEnded(), "server stopped");
  EXPECT_EQ(games[2].session.name, "kim");
  EXPECT_EQ(games[2].howEnded(), "fired");
  ASSERT_EQ(games[2].points.size(), 1u);
  EXPECT_EQ(games[2].points[0].date, "Friday 9 February");
  EXPECT_EQ(games[2].points[0].roi, "-3");
}

TEST(ClassRecord, AGameOfARunningSessionIsPlaying) {
  SessionFolder data;
  auto r = openRecord(data);
  r->sessionStarted(start("a1", "sam"));
  r->noteAviorn("a1", seen(5, "Friday      5 January", "2", "20"));
  // The reason isn't fixed when the game is written: the same game reads "playing" while its
  // session runs and "connection lost" once that has ended.
  EXPECT_EQ(r->games(DayChoice{}).at(0).howEnded(), "playing");
  r->sessionEnded("a1", SessionEnd::ConnectionLost);
  EXPECT_EQ(r->games(DayChoice{}).at(0).howEnded(), "connection lost");
}

// A file size limit makes every write fail, as a full disk does: the end
// is kept and written, with its own time, once writes succeed again.
TEST(ClassRecord, AnEndThatFindsNoRoomIsWrittenLater) {
  SessionFolder data;
  // Captured by reference below, so that the child can move the record's clock while the record is
  // open.
  std::time_t now = kMonday;
  // The size limit and the ignored signal belong to a process, so a child takes them and the test
  // program keeps its own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    // Opened after the fork, because an SQLite connection must not be carried from a parent into
    // its child.
    auto r = ClassRecord::open(data.path(), error, [&now] { return now; });
    if (!r || !r->sessionStarted(start("a1", "sam"))) ::_exit(2);
    ::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit drops to one byte; the hard one stays unlimited so that it can be raised
    // again. With SIGXFSZ ignored, a write beyond the limit fails with an error instead of killing
    // the child.
    rlimit limit{1, RLIM_INFINITY};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    if (r->sessionEnded("a1", SessionEnd::Left) || !r->lastErrorNoRoom()) ::_exit(3);
    // A retry while there is still no room must not lose the waiting end.
    r->retryEnds();
    // An hour passes before the retry that succeeds, so an end stamped at writing time would
    // differ from one stamped when the session ended.
    now = kMonday + 3600;
    limit.rlim_cur = RLIM_INFINITY;
    ::setrlimit(RLIMIT_FSIZE, &limit);
    r->retryEnds();
    ::_exit(r->session("a1")->how == "left" && !r->lastErrorNoRoom() ? 0 : 4);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  // The code tells where the child failed: 2 at the start, 3 when the end was written despite the
  // limit or the error wasn't seen as lack of room, 4 after the last retry.
  ASSERT_EQ(WEXITSTATUS(status), 0);
  auto r = openRecord(data, kMonday + 7200);
  // Had the end stayed in the child's memory only, this open would find the session running and
  // count 1.
  EXPECT_EQ(r->stoppedAtOpen(), 0);
  EXPECT_EQ(r->session("a1")->how, "left");
  EXPECT_EQ(r->session("a1")->ended, localMinute(kMonday));
}

TEST(ClassRecord, ASecondServerOnTheSameDataFolderIsRefused) {
  SessionFolder data;
  auto first = openRecord(data);
  first->sessionStarted(start("a1", "sam"));
  std::string error;
  // The refusal has to come before running sessions are marked, or the second server would end the
  // first one's sessions.
  EXPECT_FALSE(ClassRecord::open(data.path(), error));
  EXPECT_NE(error.find("another classroom is running"), std::string::npos) << error;
  EXPECT_TRUE(first->session("a1")->running()) << "the first one's session is not taken for an earlier run's";
  first.reset();
  // With the first record gone the folder opens again, and only now is its session counted as
  // stopped.
  EXPECT_EQ(openRecord(data)->stoppedAtOpen(), 1);
}

TEST(ClassRecord, WhatIsNotARecordIsRefused) {
  SessionFolder data;
  // The file has the record's name but isn't an SQLite database; the error has to name the file.
  data.write(kClassRecordName, std::string(4096, 'x'));
  std::string error;
  EXPECT_FALSE(ClassRecord::open(data.path(), error));
  EXPECT_NE(error.find(kClassRecordName), std::string::npos) << error;
}

// Every byte of the record's files (the database, its log), to look for
// what must not be in them.
std::string recordBytes(const SessionFolder& data) {
  std::string all;
  // In write-ahead mode new pages go to the -wal file first, so a search of the database file
  // alone could miss a secret just written.
  for (const char* suffix : {"", "-wal", "-shm"}) all += data.read(std::string(kClassRecordName) + suffix);
  return all;
}

// The record keeps a hash of each session's secret, never the secret:
// another user who reads the file (a copy, a backup) cannot take a session
// over. A record made by the earlier version, which kept the secrets as
// they were, is upgraded in place when it is opened: the token still names
// its session, and no byte of the old secret is left in the files.
TEST(ClassRecord, OnlyAHashOfEachSecretAlsoInARecordOfTheEarlierVersion) {
  SessionFolder data;
  const std::string earlier = "EARLIERplainSECRETof32characters";
  {
    SqliteDatabase old(data / kClassRecordName);
    old.exec("PRAGMA journal_mode = WAL");
    // The old table is spelled out here rather than taken from the current code, so the test keeps
    // its meaning when the tables change.
    old.exec(
        "CREATE TABLE sessions (id TEXT PRIMARY KEY, secret TEXT NOT NULL, typed_name TEXT NOT NULL, "
        "name TEXT NOT NULL, program TEXT NOT NULL, folder TEXT NOT NULL, started_at INTEGER NOT NULL, "
        "started TEXT NOT NULL, day TEXT NOT NULL, ended TEXT, how TEXT); PRAGMA user_version = 1");
    old.prepare("INSERT INTO sessions VALUES ('old1', ?1, 'ann', 'ann', 'vestro', '/d/ann-x', 0, 's', 'd', NULL, NULL)")
        .bind(1, earlier)
        .run();
  }
  // Proves that the search can find a secret at all; without this, the checks for its absence
  // below could pass for the wrong reason.
  ASSERT_NE(recordBytes(data).find(earlier), std::string::npos) << "the fixture holds the secret as it was";
  const std::string secret = "NEWsecretOFtheRUNNINGsessionXYZ1";
  {
    auto r = openRecord(data);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->byToken("old1." + earlier)) << "the earlier session's token still names it";
    // Putting the hash prefix before the plain secret must not make a second valid token.
    EXPECT_FALSE(r->byToken("old1.sha256:" + earlier));
    SessionStart s = start("new1", "bo");
    s.secret = secret;
    ASSERT_TRUE(r->sessionStarted(s));
    ASSERT_TRUE(r->byToken("new1." + secret));
    // What is stored must not work as what is presented, or a copy of the file would be enough to
    // take over a session.
    EXPECT_FALSE(r->byToken("new1." + secretHash(secret))) << "the hash itself is no token";
    // Read while the record is open, when the log may still hold pages not yet moved to the
    // database.
    const std::string bytes = recordBytes(data);
    EXPECT_EQ(bytes.find(earlier), std::string::npos) << "the earlier secret is still in the files";
    EXPECT_EQ(bytes.find(secret), std::string::npos) << "a running session's secret is in the files";
  }
  // Searched again after closing, since SQLite then moves the log's pages into the database file.
  EXPECT_EQ(recordBytes(data).find(secret), std::string::npos);
  EXPECT_TRUE(openRecord(data)->byToken("new1." + secret)) << "after a restart";
}

TEST(SecretHash, Sha256InHex) {
  // The digest of "abc" (FIPS 180-2, appendix B.1).
  EXPECT_EQ(secretHash("abc"), "sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_TRUE(isSecretHash(secretHash("x")));
  // The prefix alone isn't enough to count as a hash, and a plain secret of 32 characters must not
  // be taken for one either.
  EXPECT_FALSE(isSecretHash("sha256:short"));
  EXPECT_FALSE(isSecretHash("plainSECRETof32charactersXXXXXXX"));
}

TEST(ClassRecord, AnEarlierVersionIsUpgradedInPlaceAndALaterOneRefusedWithBothVersions) {
  SessionFolder data;
  {
    // The first version's tables, as its classroom left them.
    SqliteDatabase db(data / kClassRecordName);
    // One session that ended and one still open, so the upgrade is checked for both: the first
    // keeps its "quit" and the second is marked as stopped.
    db.exec(
        "CREATE TABLE sessions (id TEXT PRIMARY KEY, secret TEXT NOT NULL, typed_name TEXT NOT NULL, "
        "name TEXT NOT NULL, program TEXT NOT NULL, folder TEXT NOT NULL, started_at INTEGER NOT NULL, "
        "started TEXT NOT NULL, day TEXT NOT NULL, ended TEXT, how TEXT);"
        "INSERT INTO sessions VALUES ('a1', 's', 'sam', 'sam', 'vestro', '/f', 0, '2026-12-28 09:00', "
        "'2026-12-28', '2026-12-28 09:30', 'quit'), "
        "('b2', 's', 'kim', 'kim', 'aviorn', '/g', 1, '2026-12-28 09:01', '2026-12-28', NULL, NULL);"
        "PRAGMA user_version = 1;");
  }
  {
    auto r = openRecord(data);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->session("a1")->how, "quit");
    EXPECT_EQ(r->session("b2")->how, "server stopped");
    // The upgraded tables must also take new rows, not only give back the old ones.
    EXPECT_TRUE(r->sessionStarted(start("c3", "cy")));
  }
  {
    SqliteDatabase db(data / kClassRecordName);
    // Set directly in the database after the record has closed, to pass for a file from a later
    // version.
    db.exec("PRAGMA user_version = 99");
  }
  std::string error;
  EXPECT_FALSE(ClassRecord::open(data.path(), error));
  for (const char* part : {"newer classroom", "version 99", "version 2"})
    EXPECT_NE(error.find(part), std::string::npos) << error;
}

// A child that writes the record and is killed: the parent waits for the
// child's word on a pipe, kills it with SIGKILL and opens the record again.
template <typename Writes>
void killedWhileWriting(Writes writes, std::chrono::milliseconds after) {
  // The child writes one byte when it has reached the point of interest, so the kill can't come
  // before that.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(ready[0]);
    // The function is expected to keep going until the kill. If it returns, the child exits
    // normally and the check for a signal at the end fails.
    writes(ready[1]);
    ::_exit(0);
  }
  ::close(ready[1]);
  char c;
  // The parent has closed its own write end, so a child that dies without a word gives end of file
  // here instead of a wait without end.
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  std::this_thread::sleep_for(after);
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
}

TEST(ClassRecord, AKillBetweenTwoWritesOfOneChangeLeavesNeither) {
  SessionFolder data;
  // The temporary record is closed at the end of this statement, which frees the folder before the
  // child is forked.
  openRecord(data)->sessionStarted(start("a1", "sam"));
  killedWhileWriting(
      [&](int ready) {
        SqliteDatabase db(data / kClassRecordName);
        // Both statements belong to this one transaction, and the child stops before the commit,
        // so after the kill neither may be seen.
        SqliteTransaction t(db);
        db.exec("UPDATE sessions SET how = 'quit', ended = 'x' WHERE id = 'a1'");
        db.exec("INSERT INTO sessions (id, secret, typed_name, name, program, folder, started_at, started, day) "
                "VALUES ('b2', 's', 'kim', 'kim', 'vestro', '/f', 0, '', '')");
        (void)!::write(ready, "!", 1);
        ::pause();  // killed here, before the commit
      },
      std::chrono::milliseconds(0));
  auto r = openRecord(data);
  auto all = r->sessions(DayChoice{});
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].id, "a1");
  // Not "quit": the update was undone, so the session was still running for the reopening to mark.
  EXPECT_EQ(all[0].how, "server stopped");
}

TEST(ClassRecord, AKillAtAnyMomentOfACourseOfDaysLeavesAWholeRecord) {
  // The five rounds wait 3, 10, 17, 24 and 31 milliseconds after the child's word, so the kills
  // fall at different points in the writing.
  for (int round = 0; round < 5; ++round) {
    SessionFolder data;
    killedWhileWriting(
        [&](int ready) {
          std::string error;
          auto r = ClassRecord::open(data.path(), error);
          r->sessionStarted(start("a1", "sam"));
          (void)!::write(ready, "!", 1);
          // After day 365 the count returns to 1, because 365 % 365 + 1 is 1; the end written for
          // day 365 lets the next day 1 begin a new game.
          for (int day = 1;; day = day % 365 + 1) {
            // The profit is twice the day, so a point that joined one day with another day's
            // figures would be noticed.
            r->aviornDay("a1", "Day " + std::to_string(day), day, std::to_string(day), std::to_string(2 * day));
            if (day == 365) r->aviornEnded("a1", "completed", "Day 365", 365, "365", "730");
          }
        },
        std::chrono::milliseconds(3 + 7 * round));
    // SQLite checks the file before the record opens it and writes its marks. The check returns a
    // row reading "ok" when it finds nothing wrong.
    SqliteDatabase check(data / kClassRecordName);
    auto integrity = check.prepare("PRAGMA integrity_check");
    ASSERT_TRUE(integrity.step());
    EXPECT_EQ(integrity.text(0), "ok");
    auto r = openRecord(data);
    ASSERT_EQ(r->sessions(DayChoice{}).size(), 1u);
    EXPECT_EQ(r->session("a1")->how, "server stopped");
    // Every game holds the days 1 to n with their own figures, none missing.
    for (const auto& g : r->games(DayChoice{})) {
      for (std::size_t i = 0; i < g.points.size(); ++i) {
        // Point 0 must be day 1 with profit 2, point 1 day 2 with profit 4, and so on. A game cut
        // short by the kill may have fewer points, but no gap.
        EXPECT_EQ(g.points[i].day, static_cast<int>(i) + 1);
        EXPECT_EQ(g.points[i].profit, std::to_string(2 * (i + 1)));
      }
    }
  }
}

}  // namespace
}  // namespace classroom
