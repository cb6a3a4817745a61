/*
 * Keeps the class's sessions and aviorn games in a database and reads them back for the pages.
 * Opening takes the folder's lock, checks the file, upgrades its tables and marks what an earlier
 * run left running; the record it returns holds the lock for as long as it lives. Changes are
 * handed as closures to write(), which runs them in a transaction, or keeps them in kept_ while a
 * shared record is out of reach. The current game of a session is cached in games_ and moves on
 * when write() accepts the change. Reads build their rows afresh and, on a database failure,
 * return what they have so far.
 */
#include "classroom/record/class_record.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <iostream>
#include <iterator>

#include "classroom/record/lesson_record.h"
#include "classroom/record/secret_hash.h"
#include "classroom/text/names.h"

namespace classroom {
namespace {

// 1: sessions and aviorn's games; 2: each session names the server that runs it.
constexpr int kSchemaVersion = 2;

// Run at every open, so each statement must do nothing when its table or index is already there. A
// changed column here does not reach an existing table; that takes a step in kUpgrades as well.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS sessions (
  id TEXT PRIMARY KEY,
  secret TEXT NOT NULL,
  typed_name TEXT NOT NULL,
  name TEXT NOT NULL,
  program TEXT NOT NULL,
  folder TEXT NOT NULL,
  started_at BIGINT NOT NULL,
  started TEXT NOT NULL,
  day TEXT NOT NULL,
  ended TEXT,
  how TEXT,
  server TEXT NOT NULL DEFAULT ''
);
CREATE INDEX IF NOT EXISTS sessions_by_day ON sessions (day, started_at);
CREATE TABLE IF NOT EXISTS aviorn_games (
  session TEXT NOT NULL REFERENCES sessions (id),
  game INTEGER NOT NULL,
  outcome TEXT NOT NULL DEFAULT '',
  PRIMARY KEY (session, game)
);
CREATE TABLE IF NOT EXISTS aviorn_days (
  session TEXT NOT NULL,
  game INTEGER NOT NULL,
  day INTEGER NOT NULL,
  date TEXT NOT NULL,
  roi TEXT NOT NULL,
  profit TEXT NOT NULL,
  PRIMARY KEY (session, game, day),
  FOREIGN KEY (session, game) REFERENCES aviorn_games (session, game)
);
)";

// The steps from each earlier version to the next: kUpgrades[v] takes a
// record of version v to v + 1.
constexpr const char* kUpgrades[] = {
    "",
    "ALTER TABLE sessions ADD COLUMN server TEXT NOT NULL DEFAULT ''",
};
// prepare() indexes kUpgrades by the version it starts from, up to kSchemaVersion - 1. Raising the
// version without adding its step fails here instead of reading past the array.
static_assert(std::size(kUpgrades) == kSchemaVersion);

// rowOf() reads these by position, so the two must change together. The coalesce calls turn NULL
// into "" or 0: a running session has no `how`, and SessionRow::running() tests for the empty
// text.
constexpr const char* kSessionColumns =
    "id, typed_name, name, program, folder, started, day, coalesce(ended, ''), coalesce(how, ''), "
    "coalesce(session_rounds.round, 0), coalesce(rounds.label, ''), server";
// Each session with the lesson's round it belongs to, when it has one.
constexpr const char* kSessionsWithRounds =
    " FROM sessions LEFT JOIN session_rounds ON session_rounds.session = sessions.id"
    " LEFT JOIN rounds ON rounds.number = session_rounds.round ";

// The braces fill SessionRow in the order its members are declared; columns 9 to 11 are the round,
// its label and the server.
SessionRow rowOf(const Statement& q) {
  return {q.text(0), q.text(1), q.text(2), q.text(3),  q.text(4),
          q.text(5), q.text(6), q.text(7), q.text(8),  static_cast<int>(q.integer(9)),
          q.text(10), q.text(11)};
}

// The buffer must hold the result with its closing zero: the longer format in use, "2027-01-05
// 09:14", needs 17 of the 32 bytes.
std::string localTime(std::time_t t, const char* format) {
  std::tm local{};
  localtime_r(&t, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, format, &local);
  return buf;
}

// The date as the game writes it pads with blanks; one blank between words reads the same.
std::string oneBlank(const std::string& text) {
  // A blank is kept only after a character that is not one, so leading blanks go and runs shrink:
  // " Tuesday  2 January " becomes "Tuesday 2 January ", and the last loop takes the end blank
  // off.
  std::string out;
  for (char c : text) {
    if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Tests the form and the ranges, not the length of the month: 2027-02-31 passes and simply matches
// no session's day.
bool isDate(const std::string& s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return false;
  for (std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (s[i] < '0' || s[i] > '9') return false;
  // The digits were checked above, so stoi cannot throw here.
  const int month = std::stoi(s.substr(5, 2)), day = std::stoi(s.substr(8, 2));
  return month >= 1 && month <= 12 && day >= 1 && day <= 31;
}

}  // namespace

// The game's own outcome goes first. Without one the game was left open, so the session tells:
// still running means playing, otherwise the way the session ended.
std::string AviornGame::howEnded() const {
  if (outcome == "fired") return "fired";
  if (outcome == "completed") return "year completed";
  if (outcome == "quit") return "quit";
  return session.running() ? "playing" : session.how;
}

// The DayChoice made for "all" has an empty day, which is what all() tests; that is why an empty
// text must be turned into today before.
std::optional<DayChoice> parseDayChoice(const std::string& text, const std::string& today) {
  if (text.empty()) return DayChoice{today};
  if (text == "all") return DayChoice{};
  if (isDate(text)) return DayChoice{text};
  return std::nullopt;
}

std::string localDay(std::time_t t) { return localTime(t, "%Y-%m-%d"); }
std::string localMinute(std::time_t t) { return localTime(t, "%Y-%m-%d %H:%M"); }

ClassRecord::ClassRecord(std::unique_ptr<Database> db, std::string path, std::string server, Now now)
    : db_(std::move(db)), path_(std::move(path)), server_(std::move(server)), now_(std::move(now)) {}

// Closing the descriptor gives up the flock. A path is still set here when open() made the lock
// file and then failed, so a refused start leaves no new file behind.
ClassRecord::Lock::~Lock() {
  if (fd >= 0) ::close(fd);
  if (!madePath.empty()) ::unlink(madePath.c_str());
}

namespace {

// What a refused open says to do next, for a failure of SQLite on `path`.
std::string refusal(const std::string& path, const std::string& what) {
  // The cases are told apart by words in SQLite's message; a message with none of them is passed
  // on as it is.
  if (what.find("not a database") != std::string::npos || what.find("malformed") != std::string::npos)
    return path + " is damaged (" + what + "): move it away to start a new record, or put back a copy of it";
  if (what.find("readonly") != std::string::npos || what.find("unable to open") != std::string::npos)
    return path + " cannot be written (" + what + "): make it and its folder writable by the classroom's user";
  return path + ": " + what;
}

// The record made by an earlier version kept the sessions' secrets as they
// were: each is replaced by its hash (and, in SQLite, nothing of the old
// text is left in the file's free pages with secure_delete, nor in its log
// after the checkpoint).
void hashPlainSecrets(Database& db) {
  // The rows are gathered first and updated afterwards, so the table is not changed under the
  // query that walks it. Secrets already hashed are skipped, which lets this run at every open.
  std::vector<std::pair<std::string, std::string>> plain;
  auto q = db.prepare("SELECT id, secret FROM sessions");
  while (q.step())
    if (!isSecretHash(q.text(1))) plain.emplace_back(q.text(0), q.text(1));
  for (const auto& [id, secret] : plain)
    db.prepare("UPDATE sessions SET secret = ?1 WHERE id = ?2").bind(1, secretHash(secret)).bind(2, id).run();
}

}  // namespace

// Everything from the version check to the marking of stopped sessions shares one transaction; a
// return before commit() leaves the record as it was.
bool ClassRecord::prepare(std::string& error) {
  Transaction t(*db_);
  const int version = db_->version();
  if (version > kSchemaVersion) {
    error = "was written by a newer classroom (record version " + std::to_string(version) +
            "; this classroom reads version " + std::to_string(kSchemaVersion) + " and earlier)";
    return false;
  }
  // An earlier version's record is brought up to this one in the same
  // transaction: all of it, or (on any failure) none of it.
  for (int v = version; v > 0 && v < kSchemaVersion; ++v) db_->exec(kUpgrades[v]);
  // Comes after the upgrade steps. A record of version 1 has just gained its server column through
  // kUpgrades[1]; one of version 0 skipped the loop and gets its tables here.
  db_->exec(kSchema);
  makeLessonTables(*db_);
  db_->setVersion(kSchemaVersion);
  hashPlainSecrets(*db_);
  // `how` is NULL while a session runs, so these are the ones an earlier run left open. The server
  // condition spares the sessions of other servers in a shared record; in a data folder's own,
  // server_ is "" and matches the column's default.
  auto mark = db_->prepare("UPDATE sessions SET ended = ?1, how = ?2 WHERE how IS NULL AND server = ?3");
  mark.bind(1, localMinute(now_())).bind(2, endHow(SessionEnd::ServerStopped)).bind(3, server_).run();
  stoppedAtOpen_ = static_cast<int>(db_->changes());
  t.commit();
  return true;
}

// The order matters: lock, checks that write nothing to an existing record, settings, prepare(),
// and last the handing over of the lock. An early return lets `lock` go out of scope, which
// releases it.
std::unique_ptr<ClassRecord> ClassRecord::open(const std::string& dataFolder, std::string& error, Now now) {
  const std::string path = dataFolder + "/" + kClassRecordName;
  Lock lock;
  const std::string lockPath = dataFolder + "/" + kClassRecordLockName;
  // Tried without O_CREAT first, so that success with O_EXCL below proves this call made the file
  // and may remove it again if the open fails.
  lock.fd = ::open(lockPath.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (lock.fd < 0 && errno == ENOENT) {
    lock.fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock.fd >= 0) lock.madePath = lockPath;
  }
  if (lock.fd < 0) {
    error = "cannot open " + lockPath + " (" + std::strerror(errno) +
            "): the data folder must be writable by the classroom's user";
    return nullptr;
  }
  // LOCK_NB makes a second server fail at once instead of waiting for the first to stop. The lock
  // lasts as long as the descriptor is open, so a killed server leaves none behind.
  if (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0) {
    error = "another classroom is running on the data folder " + dataFolder +
            ": stop it first, or start this one with another --data folder";
    return nullptr;
  }
  // Nothing is written before the record has been found whole and
  // writable: a refused start leaves every file as it was.
  if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
    error = path + " cannot be written (" + std::strerror(errno) +
            "): make it and its folder writable by the classroom's user";
    return nullptr;
  }
  try {
    auto db = std::make_unique<SqliteDatabase>(path);
    {
      // A sound file answers with the single row "ok"; otherwise the first row describes the
      // damage and goes into the error. The block ends this statement before the journal mode is
      // changed.
      auto check = db->prepare("PRAGMA quick_check");
      if (check.step() && check.text(0) != "ok") {
        error = path + " is damaged (" + check.text(0) +
                "): move it away to start a new record, or put back a copy of it";
        return nullptr;
      }
    }
    // SQLite may fall back to opening a file read-only when it cannot have it for writing, so a
    // successful open does not yet prove that changes can be made.
    if (sqlite3_db_readonly(db->handle(), "main") == 1) {
      error = path + " cannot be written: make it and its folder writable by the classroom's user";
      return nullptr;
    }
    // WAL: a writer never blocks a reader, and a change is durable once its
    // commit is in the log; a kill between two writes leaves the first.
    db->exec("PRAGMA journal_mode = WAL");
    // With WAL, NORMAL syncs at checkpoints and not at every commit: a killed process loses
    // nothing committed, while a power cut may take the last commits but leaves the file
    // consistent.
    db->exec("PRAGMA synchronous = NORMAL");
    // SQLite leaves foreign keys unchecked unless each connection asks. With them on, a game needs
    // its session's row and a day needs its game's row.
    db->exec("PRAGMA foreign_keys = ON");
    // Must be set before prepare(), whose hashing of old secrets overwrites the text this is meant
    // to erase.
    db->exec("PRAGMA secure_delete = ON");
    // `db` is moved into the record on the next line; the database object itself stays where it
    // is, so this reference remains good for the checkpoint.
    SqliteDatabase& sqlite = *db;
    std::unique_ptr<ClassRecord> record(new ClassRecord(std::move(db), path, "", std::move(now)));
    if (!record->prepare(error)) {
      error = path + " " + error + ": start that classroom, or give this one another --data folder";
      return nullptr;
    }
    // Runs after prepare() has committed, as a checkpoint cannot be made inside the transaction;
    // TRUNCATE also cuts the log file to nothing.
    sqlite.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    // The classroom's user's alone, whatever an earlier version made.
    for (const char* suffix : {"", "-wal", "-shm"}) ::chmod((path + suffix).c_str(), 0600);
    ::fchmod(lock.fd, 0600);
    // From here the lock file is to stay, so its path is cleared before the move; otherwise the
    // record's destructor would delete it.
    lock.madePath.clear();
    record->lock_ = std::move(lock);
    return record;
  } catch (const DatabaseError& e) {
    error = refusal(path, e.what());
    return nullptr;
  }
}

// True means written or kept for later, false that the change was refused and dropped. Since a
// kept change runs after the caller has returned, the closure must own copies of what it uses.
bool ClassRecord::write(std::function<void()> change) {
  // Older changes go first. While they cannot be written the new one joins the end of the queue,
  // or a session's end could overtake its start.
  if (!kept_.empty() && !writeKept()) {
    kept_.push_back(std::move(change));
    return true;
  }
  try {
    Transaction t(*db_);
    change();
    t.commit();
    lastErrorNoRoom_ = false;
    return true;
  } catch (const DatabaseError& e) {
    if (e.unreachable()) {
      // Kept, in order, for when the shared record answers again.
      if (!unreachableSince_) {
        unreachableSince_ = now_();
        std::cerr << "classroom: the shared record cannot be reached: " << e.what() << "\n";
      }
      kept_.push_back(std::move(change));
      return true;
    }
    // A full disk is told once, not at every try.
    if (!(e.noRoom() && lastErrorNoRoom_))
      std::cerr << "classroom: the record " << path_ << " was not written: " << e.what() << "\n";
    // Remembered so that a disk that stays full is reported once; the next successful write resets
    // it, and a later full disk is told again.
    lastErrorNoRoom_ = e.noRoom();
    return false;
  }
}

// Shares unreachableSince_ with write(), so an outage is told once whether a read or a write meets
// it first.
void ClassRecord::readFailed(const DatabaseError& e) const {
  if (!e.unreachable()) {
    std::cerr << "classroom: the record " << path_ << " cannot be read: " << e.what() << "\n";
  } else if (!unreachableSince_) {
    unreachableSince_ = now_();
    std::cerr << "classroom: the shared record cannot be reached: " << e.what() << "\n";
  }
}

// A change leaves the queue once committed, or once it failed for a reason other than reach, so
// that one bad change does not hold up those behind it. On an outage the front one stays for the
// next try.
bool ClassRecord::writeKept() {
  while (!kept_.empty()) {
    try {
      Transaction t(*db_);
      kept_.front()();
      t.commit();
    } catch (const DatabaseError& e) {
      if (e.unreachable()) return false;
      std::cerr << "classroom: the record " << path_ << " was not written: " << e.what() << "\n";
    }
    kept_.erase(kept_.begin());
  }
  if (unreachableSince_) {
    std::cerr << "classroom: the shared record answers again\n";
    unreachableSince_.reset();
    answeringSince_ = now_();
  }
  return true;
}

// The closure copies all of `s`, as it may run later. Only the secret's hash is stored; byToken()
// hashes what it is given and compares the two.
bool ClassRecord::sessionStarted(const SessionStart& s) {
  return write([=, this] {
    db_->prepare(
           "INSERT INTO sessions (id, secret, typed_name, name, program, folder, started_at, started, day, server) "
           "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
        .bind(1, s.id)
        .bind(2, secretHash(s.secret))
        .bind(3, s.typedName)
        .bind(4, s.name)
        .bind(5, s.program)
        .bind(6, s.folder)
        .bind(7, static_cast<std::int64_t>(s.started))
        .bind(8, localMinute(s.started))
        .bind(9, localDay(s.started))
        .bind(10, server_)
        .run();
  });
}

// The condition on `how` lets the first end stand: a second one changes no row and still counts as
// written. The time is that of the end, not of the write.
bool ClassRecord::writeEnd(const End& end) {
  return write([=, this] {
    db_->prepare("UPDATE sessions SET ended = ?1, how = ?2 WHERE id = ?3 AND how IS NULL")
        .bind(1, localMinute(end.at))
        .bind(2, endHow(end.how))
        .bind(3, end.id)
        .run();
  });
}

// The time is taken once, before the write, so a retry records when the session really ended. Ends
// held in kept_ count as written and are not queued here a second time.
bool ClassRecord::sessionEnded(const std::string& id, SessionEnd how) {
  games_.erase(id);
  const End end{id, how, now_()};
  if (writeEnd(end)) return true;
  unwrittenEnds_.push_back(end);
  return false;
}

// Ends that are written, or taken into kept_, leave the list; those refused again stay for the
// next call.
void ClassRecord::retryEnds() {
  if (!kept_.empty()) writeKept();
  std::erase_if(unwrittenEnds_, [this](const End& end) { return writeEnd(end); });
}

// Looks in the cache first, then loads the session's highest game and its latest day, as after a
// restart of the server. A session without games is cached too, with game 0. The reference holds
// until sessionEnded() erases the entry.
ClassRecord::Game& ClassRecord::game(const std::string& id) {
  auto it = games_.find(id);
  if (it != games_.end()) return it->second;
  Game g;
  auto q = db_->prepare("SELECT game, outcome FROM aviorn_games WHERE session = ?1 ORDER BY game DESC LIMIT 1");
  q.bind(1, id);
  if (q.step()) {
    g.game = static_cast<int>(q.integer(0));
    g.outcome = q.text(1);
    auto p = db_->prepare(
        "SELECT day, date, roi, profit FROM aviorn_days WHERE session = ?1 AND game = ?2 ORDER BY day DESC LIMIT 1");
    p.bind(1, id).bind(2, g.game);
    if (p.step()) g.last = {static_cast<int>(p.integer(0)), p.text(1), p.text(2), p.text(3)};
  }
  return games_[id] = g;
}

// Seeing the same day again replaces its figures instead of failing on the key. The caller
// provides the transaction and must have the game's row in place.
void ClassRecord::insertPoint(const std::string& id, int game, const AviornPoint& p) {
  db_->prepare(
         "INSERT INTO aviorn_days (session, game, day, date, roi, profit) VALUES (?1, ?2, ?3, ?4, ?5, ?6) "
         "ON CONFLICT (session, game, day) DO UPDATE SET date = excluded.date, roi = excluded.roi, "
         "profit = excluded.profit")
      .bind(1, id)
      .bind(2, game)
      .bind(3, p.day)
      .bind(4, p.date)
      .bind(5, p.roi)
      .bind(6, p.profit)
      .run();
}

bool ClassRecord::aviornDay(const std::string& id, const std::string& date, int day, const std::string& roi,
                            const std::string& profit) {
  if (day < 1 || day > 365) return true;
  // A copy, so that the cache keeps the old state if the write fails and the same day is then
  // tried again.
  Game current = game(id);
  // The year's end stands (aviorn ends with it); after "q" or a day earlier
  // than the last one, aviorn was begun again.
  if (current.outcome == "fired" || current.outcome == "completed") return true;
  // With game 1 at day 40, day 41 or new figures for day 40 go to game 1, while day 3 opens game
  // 2. Game 0 means none yet, so the first becomes 1.
  const bool newGame = current.game == 0 || !current.outcome.empty() || day < current.last.day;
  Game next = current;
  if (newGame) next = Game{current.game + 1, "", {}};
  next.last = {day, oneBlank(date), roi, profit};
  const bool ok = write([=, this] {
    if (newGame)
      db_->prepare("INSERT INTO aviorn_games (session, game) VALUES (?1, ?2)").bind(1, id).bind(2, next.game).run();
    insertPoint(id, next.game, next.last);
  });
  if (ok) games_[id] = next;
  return ok;
}

// Writes the outcome and the last figures together. A game already ended is left alone, so the
// same end may be reported at every look at the screen.
bool ClassRecord::aviornEnded(const std::string& id, const std::string& outcome, const std::string& date, int day,
                              const std::string& roi, const std::string& profit) {
  Game current = game(id);
  if (!current.outcome.empty()) return true;  // ended already
  // A game that ended before any of its days was noted is begun here.
  const bool newGame = current.game == 0;
  Game next = current;
  if (newGame) next.game = 1;
  next.outcome = outcome;
  // A day out of range brings no figures; the last ones known stay.
  if (day >= 1 && day <= 365) next.last = {day, oneBlank(date), roi, profit};
  const bool ok = write([=, this] {
    if (newGame)
      db_->prepare("INSERT INTO aviorn_games (session, game) VALUES (?1, ?2)").bind(1, id).bind(2, next.game).run();
    db_->prepare("UPDATE aviorn_games SET outcome = ?1 WHERE session = ?2 AND game = ?3")
        .bind(1, outcome)
        .bind(2, id)
        .bind(3, next.game)
        .run();
    // Day 0 means no day was ever noted; the outcome is then stored without a point.
    if (next.last.day >= 1) insertPoint(id, next.game, next.last);
  });
  if (ok) games_[id] = next;
  return ok;
}

// Meant to be called again and again with what the screen shows: unchanged day and figures cost no
// transaction. An outcome it does not know is passed over as success.
bool ClassRecord::noteAviorn(const std::string& id, const AviornResult& seen) {
  if (!seen.seen) return true;
  const Game& current = game(id);
  if (seen.outcome == "playing") {
    const bool same = current.game > 0 && current.outcome.empty() && current.last.day == seen.day &&
                      current.last.roi == seen.roi && current.last.profit == seen.profit;
    return same || aviornDay(id, seen.date, seen.day, seen.roi, seen.profit);
  }
  if (seen.outcome == "fired" || seen.outcome == "completed" || seen.outcome == "quit")
    return aviornEnded(id, seen.outcome, seen.date, seen.day, seen.roi, seen.profit);
  return true;
}

// `where` goes into the SQL as it stands, so callers pass fixed text and put the value in
// `parameter`, bound as ?1. Start times are whole seconds; rowid settles the order within one.
std::vector<SessionRow> ClassRecord::rows(const std::string& where, const std::string& parameter) const {
  std::vector<SessionRow> out;
  try {
    auto q = db_->prepare(std::string("SELECT ") + kSessionColumns + kSessionsWithRounds + where +
                          " ORDER BY sessions.started_at, sessions.rowid");
    if (!parameter.empty()) q.bind(1, parameter);
    while (q.step()) out.push_back(rowOf(q));
  } catch (const DatabaseError& e) {
    readFailed(e);
  }
  return out;
}

std::vector<SessionRow> ClassRecord::sessions(const DayChoice& choice) const {
  return choice.all() ? rows("", "") : rows("WHERE day = ?1", choice.day);
}

std::optional<SessionRow> ClassRecord::session(const std::string& id) const {
  auto found = rows("WHERE id = ?1", id);
  if (found.empty()) return std::nullopt;
  return found.front();
}

// Splits at the first dot: "ab.cd.ef" is id "ab" with secret "cd.ef". No dot, an empty id, an
// unknown session, a wrong secret and a failed read all give the same nullopt.
std::optional<SessionRow> ClassRecord::byToken(const std::string& token) const {
  const auto dot = token.find('.');
  if (dot == std::string::npos || dot == 0) return std::nullopt;
  const std::string id = token.substr(0, dot);
  try {
    auto q = db_->prepare("SELECT secret FROM sessions WHERE id = ?1");
    q.bind(1, id);
    if (!q.step() || !sameCode(secretHash(token.substr(dot + 1)), q.text(0))) return std::nullopt;
  } catch (const DatabaseError&) {
    return std::nullopt;
  }
  return session(id);
}

// Sessions without a game add nothing. sessions() handles its own failures; the catch here is for
// the game queries, after which the games completed so far are returned.
std::vector<AviornGame> ClassRecord::games(const DayChoice& choice) const {
  std::vector<AviornGame> out;
  try {
    for (auto& s : sessions(choice)) {
      auto g = db_->prepare("SELECT game, outcome FROM aviorn_games WHERE session = ?1 ORDER BY game");
      g.bind(1, s.id);
      while (g.step()) {
        AviornGame game{s, static_cast<int>(g.integer(0)), g.text(1), {}};
        auto p = db_->prepare(
            "SELECT day, date, roi, profit FROM aviorn_days WHERE session = ?1 AND game = ?2 ORDER BY day");
        p.bind(1, s.id).bind(2, game.game);
        while (p.step()) game.points.push_back({static_cast<int>(p.integer(0)), p.text(1), p.text(2), p.text(3)});
        // Added once its points are all read, so a failure midway leaves out the whole game rather
        // than showing part of it.
        out.push_back(std::move(game));
      }
    }
  } catch (const DatabaseError& e) {
    readFailed(e);
  }
  return out;
}

// The days are text of the form YYYY-MM-DD, so sorting them as text sorts them by date.
std::vector<std::string> ClassRecord::days() const {
  std::vector<std::string> out;
  try {
    auto q = db_->prepare("SELECT DISTINCT day FROM sessions ORDER BY day DESC");
    while (q.step()) out.push_back(q.text(0));
  } catch (const DatabaseError&) {
  }
  return out;
}

}  // namespace classroom
