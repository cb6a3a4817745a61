// The record of the class: every session that ran on this data folder, in
// whichever run of the server, how it ended, and the course of each aviorn
// game, in one SQLite database DATA/classroom.sqlite3. The idea logs and
// printouts stay files in the session folders; a session's row names its
// folder. Every change is one transaction, so a server killed at any moment
// leaves a record that opens again with every change before the kill.
#pragma once

#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "classroom/screen/aviorn_results.h"
#include "classroom/session/session_end.h"
#include "classroom/record/database.h"
#include "classroom/record/sqlite.h"

namespace classroom {

inline constexpr const char* kClassRecordName = "classroom.sqlite3";
// Held locked (flock) by the server that has the record open: a second
// server on the same data folder would take the first one's running
// sessions for an earlier run's.
inline constexpr const char* kClassRecordLockName = "classroom.lock";

struct SessionStart {
  std::string id;
  std::string secret;     // the student's token is id.secret
  std::string typedName;  // the name as the student typed it
  std::string name;       // the name the class sees
  std::string program;
  std::string folder;
  std::time_t started = 0;
};

struct SessionRow {
  std::string id;
  std::string typedName;
  std::string name;
  std::string program;
  std::string folder;
  std::string started;  // local time, "2027-01-05 09:14"
  std::string day;      // the local day of the start, "2027-01-05"
  std::string ended;    // local time of the end, "" while it runs
  std::string how;      // a text of SessionEnd, "" while it runs
  int round = 0;        // the lesson's round it was started in; 0 before the first
  std::string roundLabel;
  std::string server;   // the server that runs it, in a shared record; "" in a data folder's own
  bool running() const { return how.empty(); }
};

struct AviornPoint {
  int day = 0;          // 1 to 365
  std::string date;     // as the game shows it, blanks between words made one: "Tuesday 2 January"
  std::string roi;      // ROI to date as shown
  std::string profit;   // total profit in thousands as shown
};

// One game of aviorn: a session plays more than one when aviorn is started
// again after "q".
struct AviornGame {
  SessionRow session;
  int game = 1;                     // 1, 2, ... within the session
  std::string outcome;              // "" while played, then "fired", "completed" or "quit"
  std::vector<AviornPoint> points;  // by day; the last one holds the game's last figures
  // How the game ended: "fired", "year completed", "quit", the session's
  // end when the game was left unfinished, or "playing" while it runs.
  std::string howEnded() const;
};

// Which sessions a page asks for: those started on one local day, or all.
struct DayChoice {
  std::string day;  // "YYYY-MM-DD"; "" for every day
  bool all() const { return day.empty(); }
};

// The `day` parameter of a request: absent or empty is `today`, "all" is
// every day, otherwise a date YYYY-MM-DD; nullopt for anything else.
std::optional<DayChoice> parseDayChoice(const std::string& text, const std::string& today);

// "YYYY-MM-DD" and "YYYY-MM-DD HH:MM" of a moment, in local time.
std::string localDay(std::time_t t);
std::string localMinute(std::time_t t);

class ClassRecord {
 public:
  using Now = std::function<std::time_t()>;

  // Opens (or makes) the record of `dataFolder`; sessions left running by
  // an earlier run are marked "server stopped". Nullptr with `error` set
  // when the file cannot be opened or is not a record, or another server
  // has it open.
  static std::unique_ptr<ClassRecord> open(const std::string& dataFolder, std::string& error,
                                           Now now = [] { return std::time(nullptr); });

  // Each returns false when the change could not be written (it then is
  // not in the record at all); lastErrorNoRoom() tells whether the disk
  // was full.
  bool sessionStarted(const SessionStart& s);
  // An end that could not be written (a full disk) is kept and written
  // by retryEnds(), with the time it happened.
  bool sessionEnded(const std::string& id, SessionEnd how);
  void retryEnds();
  // A day of aviorn seen on the session's screen (or new figures of it).
  bool aviornDay(const std::string& id, const std::string& date, int day, const std::string& roi,
                 const std::string& profit);
  // The game's end: "fired", "completed" or "quit", with its last figures.
  bool aviornEnded(const std::string& id, const std::string& outcome, const std::string& date, int day,
                   const std::string& roi, const std::string& profit);
  // What the reader of a running session's screen holds now: writes a
  // point when the day or its figures moved on, the end when the game
  // ended, a new game when aviorn began again.
  bool noteAviorn(const std::string& id, const AviornResult& seen);

  std::vector<SessionRow> sessions(const DayChoice& choice) const;  // in order of start
  std::vector<AviornGame> games(const DayChoice& choice) const;     // in order of start, then game
  std::optional<SessionRow> session(const std::string& id) const;
  // The session a student's token (id.secret) names, running or ended.
  std::optional<SessionRow> byToken(const std::string& token) const;
  std::vector<std::string> days() const;  // the days with sessions, newest first

  // The record every server of a class shares, in PostgreSQL at `uri`;
  // `server` names this server to the others (its address and port). The
  // first server leaves the class's codes in the record (as salted hashes),
  // and a server given other codes is refused. Nullptr with `error` set, and
  // `unreachable` when the database server could not be reached.
  struct ClassCodes {
    std::string classCode;
    std::string teacherCode;
  };
  static std::unique_ptr<ClassRecord> openShared(const std::string& uri, const std::string& server,
                                                 const ClassCodes& codes, std::string& error, bool& unreachable,
                                                 Now now = [] { return std::time(nullptr); });
  // `classroom --copy-record`: the data folder's record (no server may run
  // on it), with each session's text for Collect and its recording, copied
  // into an empty shared record in one transaction. `report` says how many
  // of each were copied. False with `error` (and `unreachable`) otherwise;
  // then nothing was copied.
  static bool copyToShared(const std::string& dataFolder, const std::string& uri, std::string& report,
                           std::string& error, bool& unreachable);
  bool shared() const { return !server_.empty(); }
  const std::string& serverName() const { return server_; }
  // A secret of the class made by its first server and shared by all of
  // them (the teacher's sign-in is good on each); "" in a data folder's record.
  const std::string& classSecret() const { return classSecret_; }
  // This server's presence, renewed in the record; the sessions of a server
  // whose presence lapsed are marked "server stopped". Nothing for a data
  // folder's own record.
  void renewPresence();
  // The servers that ran sessions of the day and whose presence lapsed.
  std::vector<std::string> stoppedServers() const;
  // When the shared record stopped answering, while it does not; what
  // happens meanwhile is kept and written when it answers again.
  std::optional<std::time_t> unreachableSince() const { return unreachableSince_; }
  // Whether what it reads now is what every server wrote: a shared record
  // that answers, with none of this server's changes waiting to be written.
  bool current() const { return !unreachableSince_ && kept_.empty(); }
  // The grid's cards (JSON objects) of this server's running sessions, for
  // the others, and every other live server's cards.
  void publishCards(const std::vector<std::pair<std::string, std::string>>& cards);
  std::vector<std::string> otherCards() const;

  // What the other servers cannot read from this server's folders: a
  // session's text for Collect (its idea logs and printouts) and its
  // recording, part by part from an offset; and the same, kept by the
  // session's server, for a session of another one (nullopt when none is).
  void keepCollectText(const std::string& id, const std::string& text);
  void keepRecordingPart(const std::string& id, std::int64_t offset, const std::string& part);
  std::optional<std::string> collectText(const std::string& id) const;
  std::optional<std::string> recording(const std::string& id) const;
  // A session of a shared record that another server runs or ran.
  bool elsewhere(const SessionRow& row) const { return shared() && row.server != server_; }

  // A change of another part's tables of the same record (the lesson's), as
  // one transaction; false when it could not be written. It may be kept and
  // run later (the shared record out of reach): it holds copies, not references.
  bool change(std::function<void(Database&)> change) {
    return write([this, change = std::move(change)] { change(*db_); });
  }
  Database& database() const { return *db_; }

  int stoppedAtOpen() const { return stoppedAtOpen_; }  // marked "server stopped" by open()
  std::string today() const { return localDay(now_()); }
  bool lastErrorNoRoom() const { return lastErrorNoRoom_; }
  const std::string& path() const { return path_; }

 private:
  ClassRecord(std::unique_ptr<Database> db, std::string path, std::string server, Now now);
  // Makes or upgrades the tables and marks this server's sessions left
  // running as stopped; false (with `error`) for a record it cannot read.
  bool prepare(std::string& error);
  // prepare(), and the shared record's own tables, one server at a time.
  bool prepareShared(std::string& error);
  struct Lock {
    int fd = -1;
    std::string madePath;  // the lock file this open made; removed unless the open succeeds
    Lock() = default;
    Lock(Lock&& o) noexcept : fd(o.fd), madePath(std::move(o.madePath)) {
      o.fd = -1;
      o.madePath.clear();
    }
    Lock& operator=(Lock&& o) noexcept {
      std::swap(fd, o.fd);
      std::swap(madePath, o.madePath);
      return *this;
    }
    ~Lock();
  };
  struct Game {
    int game = 0;  // 0: none yet
    std::string outcome;
    AviornPoint last;
  };
  bool write(std::function<void()> change);
  // Writes what was kept while the shared record could not be reached, in
  // order; false while it still cannot be.
  bool writeKept();
  // A read that failed: told once while the shared record cannot be reached.
  void readFailed(const DatabaseError& e) const;
  Game& game(const std::string& id);
  void insertPoint(const std::string& id, int game, const AviornPoint& p);
  std::vector<SessionRow> rows(const std::string& where, const std::string& parameter) const;

  Lock lock_;
  std::unique_ptr<Database> db_;
  std::string path_;
  std::string server_;
  Now now_;
  int stoppedAtOpen_ = 0;
  bool lastErrorNoRoom_ = false;
  struct End {
    std::string id;
    SessionEnd how;
    std::time_t at;
  };
  bool writeEnd(const End& end);
  std::vector<End> unwrittenEnds_;
  std::string classSecret_;
  mutable std::optional<std::time_t> unreachableSince_;  // a read may find it out
  std::vector<std::function<void()>> kept_;  // changes made while the shared record could not be reached
  std::time_t answeringSince_ = 0;           // since the shared record answers again
  std::set<std::string> publishedCards_;
  mutable std::vector<std::string> lastOtherCards_;
  std::map<std::string, Game> games_;  // the running sessions' current games, read back from the file when needed
};

}  // namespace classroom
