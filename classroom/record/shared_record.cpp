// The record shared by the servers of one class, in PostgreSQL: its
// opening (the tables, the class's codes), each server's presence, and the
// grid's cards that one server shows for the others.
#include <iostream>

#include "classroom/record/class_record.h"
#include "classroom/record/postgresql.h"
#include "classroom/text/names.h"

namespace classroom {
namespace {

// A server that has not renewed its presence for this long is taken as
// stopped; each renews it every kRenewEvery (the server's clock).
constexpr std::time_t kPresenceLapse = 20;

// Taken while one server makes or upgrades the tables, so that two servers
// starting at once do not make them twice.
constexpr const char* kSchemaLock = "SELECT pg_advisory_lock(84370032)";
// An advisory lock belongs to the connection, not to a transaction: it outlasts the commits made
// under it, and must be released on the connection that took it.
constexpr const char* kSchemaUnlock = "SELECT pg_advisory_unlock(84370032)";

// What only the shared record has: the order of start within a second (as
// SQLite's rowid), the class's codes and secret, the servers' presence and
// their running sessions' cards.
constexpr const char* kSharedSchema = R"(
ALTER TABLE sessions ADD COLUMN IF NOT EXISTS rowid BIGSERIAL;
ALTER TABLE lesson_events ADD COLUMN IF NOT EXISTS rowid BIGSERIAL;
CREATE TABLE IF NOT EXISTS classroom_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS servers (
  name TEXT PRIMARY KEY,
  seen_at BIGINT NOT NULL,
  stopped_at BIGINT
);
CREATE TABLE IF NOT EXISTS collect_texts (
  session TEXT PRIMARY KEY REFERENCES sessions (id),
  text TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS recording_parts (
  session TEXT NOT NULL REFERENCES sessions (id),
  start BIGINT NOT NULL,
  part TEXT NOT NULL,
  PRIMARY KEY (session, start)
);
CREATE TABLE IF NOT EXISTS live_cards (
  session TEXT PRIMARY KEY,
  server TEXT NOT NULL,
  card TEXT NOT NULL
);
)";

// A missing key reads as an empty string.
std::string meta(Database& db, const std::string& key) {
  auto q = db.prepare("SELECT value FROM classroom_meta WHERE key = ?1");
  q.bind(1, key);
  return q.step() ? q.text(0) : "";
}

// The first value written for a key stays: a later call changes nothing and reports nothing.
// Callers therefore read the value back with meta() instead of trusting the one they passed.
void setMeta(Database& db, const std::string& key, const std::string& value) {
  db.prepare("INSERT INTO classroom_meta (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO NOTHING")
      .bind(1, key)
      .bind(2, value)
      .run();
}

// Computed by the database server; sha256 there works on bytes, hence the conversion to UTF-8. The
// same salt and code give the same text on every server of the class.
std::string codeHash(Database& db, const std::string& salt, const std::string& code) {
  auto q = db.prepare("SELECT encode(sha256(convert_to(?1 || ?2, 'UTF8')), 'hex')");
  q.bind(1, salt).bind(2, code);
  q.step();
  return q.text(0);
}

}  // namespace

// The shared tables come after prepare() because they alter and refer to the sessions table, which
// must exist by then. If a statement throws, the unlock is skipped and PostgreSQL frees the lock
// when the connection closes.
bool ClassRecord::prepareShared(std::string& error) {
  db_->exec(kSchemaLock);
  const bool ready = prepare(error);
  if (ready) {
    Transaction t(*db_);
    db_->exec(kSharedSchema);
    t.commit();
  }
  db_->exec(kSchemaUnlock);
  return ready;
}

// Gives nullptr with `error` set when the record cannot be used; `unreachable` tells a server that
// does not answer from other failures. The codes, the secret and this server's presence are
// written in one transaction, and a code that does not match returns before its commit.
std::unique_ptr<ClassRecord> ClassRecord::openShared(const std::string& uri, const std::string& server,
                                                     const ClassCodes& codes, std::string& error, bool& unreachable,
                                                     Now now) {
  unreachable = false;
  try {
    auto db = std::make_unique<PostgresDatabase>(uri);
    // Taken before the move below empties `db`; the database object itself stays where it is.
    Database& d = *db;
    std::unique_ptr<ClassRecord> record(new ClassRecord(std::move(db), uri, server, std::move(now)));
    if (!record->prepareShared(error)) return nullptr;
    Transaction t(d);
    // The first server's codes are the class's.
    setMeta(d, "salt", randomToken(16));
    // Read back, since another server may have stored its salt first; hashing with the salt just
    // drawn would then never match the stored codes.
    const std::string salt = meta(d, "salt");
    setMeta(d, "class code", codeHash(d, salt, codes.classCode));
    setMeta(d, "teacher code", codeHash(d, salt, codes.teacherCode));
    setMeta(d, "secret", randomToken(32));
    // For the first server these compare its own hashes with themselves; for a later one they
    // compare its codes with those already stored.
    const bool sameClass = sameCode(meta(d, "class code"), codeHash(d, salt, codes.classCode));
    const bool sameTeacher = sameCode(meta(d, "teacher code"), codeHash(d, salt, codes.teacherCode));
    record->classSecret_ = meta(d, "secret");
    if (!sameClass || !sameTeacher) {
      error = std::string("the ") + (!sameClass ? "class code" : "teacher code") +
              " is not the one the shared record's class has: give every server of the class the same codes";
      return nullptr;
    }
    // A server started again under the same name takes over its old row, and is no longer marked
    // as stopped.
    d.prepare("INSERT INTO servers (name, seen_at) VALUES (?1, ?2) "
              "ON CONFLICT (name) DO UPDATE SET seen_at = excluded.seen_at, stopped_at = NULL")
        .bind(1, server)
        .bind(2, static_cast<std::int64_t>(record->now_()))
        .run();
    // Cards left by an earlier run under this name: publishCards() deletes only ids it remembers
    // publishing, so it would not remove them.
    d.prepare("DELETE FROM live_cards WHERE server = ?1").bind(1, server).run();
    t.commit();
    // Starts the lapse during which renewPresence() does not yet judge other servers.
    record->answeringSince_ = record->now_();
    return record;
  } catch (const DatabaseError& e) {
    unreachable = e.unreachable();
    error = e.what();
    return nullptr;
  }
}

// Meant to be called regularly: it renews this server's row, marks servers that have lapsed, then
// writes what was kept during an outage. It also notes when an outage begins and ends, which
// publishCards() relies on.
void ClassRecord::renewPresence() {
  if (!shared()) return;
  const std::time_t now = now_();
  // Only a record that has answered for a whole lapse judges the others:
  // after an outage every server first gets the time to renew its own.
  const bool judge = !unreachableSince_ && now - answeringSince_ >= kPresenceLapse;
  try {
    Transaction t(*db_);
    // Clearing stopped_at brings back a server that another one had marked as stopped; the
    // sessions marked meanwhile are not restored here.
    db_->prepare("UPDATE servers SET seen_at = ?1, stopped_at = NULL WHERE name = ?2")
        .bind(1, static_cast<std::int64_t>(now))
        .bind(2, server_)
        .run();
    if (judge) {
      // With now at 1000 the limit is 980: a server last seen at 979 has lapsed, one seen at 980
      // has not. A server never judges itself.
      auto lapsed = db_->prepare("SELECT name FROM servers WHERE stopped_at IS NULL AND seen_at < ?1 AND name <> ?2");
      lapsed.bind(1, static_cast<std::int64_t>(now - kPresenceLapse)).bind(2, server_);
      std::vector<std::string> names;
      while (lapsed.step()) names.push_back(lapsed.text(0));
      for (const auto& name : names) {
        // A null `how` means a session still running, so sessions that ended before keep their own
        // ending.
        db_->prepare("UPDATE sessions SET ended = ?1, how = ?2 WHERE how IS NULL AND server = ?3")
            .bind(1, localMinute(now))
            .bind(2, endHow(SessionEnd::ServerStopped))
            .bind(3, name)
            .run();
        // Read at once, because the next statement overwrites the count.
        const auto marked = db_->changes();
        // Takes the server out of the query above, so that it is marked once and not at every
        // renewal.
        db_->prepare("UPDATE servers SET stopped_at = ?1 WHERE name = ?2").bind(1, static_cast<std::int64_t>(now)).bind(2, name).run();
        db_->prepare("DELETE FROM live_cards WHERE server = ?1").bind(1, name).run();
        std::cerr << "classroom: the server " << name << " stopped renewing its presence: " << marked
                  << " of its sessions marked \"server stopped\"\n";
      }
    }
    t.commit();
    // The commit has shown that the record answers, so the kept writes are tried now. The outage
    // counts as over only when none of them is left.
    if (!kept_.empty()) writeKept();
    if (unreachableSince_ && kept_.empty()) {
      unreachableSince_.reset();
      // The others' rows may be old merely because of the outage, so the wait before judging
      // starts again.
      answeringSince_ = now;
      std::cerr << "classroom: the shared record answers again\n";
    }
  } catch (const DatabaseError& e) {
    // Only the first failure of an outage sets the time and is logged; later ones leave both
    // alone.
    if (e.unreachable() && !unreachableSince_) {
      unreachableSince_ = now;
      std::cerr << "classroom: the shared record cannot be reached: " << e.what() << "\n";
    }
  }
}

// Names only servers that have a session of today. A failed read gives an empty list, not an
// error.
std::vector<std::string> ClassRecord::stoppedServers() const {
  std::vector<std::string> out;
  if (!shared()) return out;
  try {
    auto q = db_->prepare(
        "SELECT name FROM servers WHERE stopped_at IS NOT NULL AND name IN "
        "(SELECT server FROM sessions WHERE day = ?1) ORDER BY name");
    q.bind(1, today());
    while (q.step()) out.push_back(q.text(0));
  } catch (const DatabaseError&) {
  }
  return out;
}

// `cards` is the full set of this server's session ids and cards, not a change to it. If a and b
// were published and b and c are given, b and c are written and a is deleted.
void ClassRecord::publishCards(const std::vector<std::pair<std::string, std::string>>& cards) {
  if (!shared() || unreachableSince_) return;
  try {
    Transaction t(*db_);
    std::set<std::string> now;
    for (const auto& [id, card] : cards) {
      now.insert(id);
      // The condition on the update leaves the row untouched when the card is the same as before.
      db_->prepare("INSERT INTO live_cards (session, server, card) VALUES (?1, ?2, ?3) "
                   "ON CONFLICT (session) DO UPDATE SET card = excluded.card WHERE live_cards.card <> excluded.card")
          .bind(1, id)
          .bind(2, server_)
          .bind(3, card)
          .run();
    }
    for (const auto& id : publishedCards_)
      if (!now.count(id)) db_->prepare("DELETE FROM live_cards WHERE session = ?1").bind(1, id).run();
    t.commit();
    // Replaced only after the commit: if the transaction fails, the old list stays and the
    // deletions are tried again next time.
    publishedCards_ = std::move(now);
  } catch (const DatabaseError&) {
  }
}

// The join leaves out cards whose session has ended or has no row, even if their server has not
// yet deleted them.
std::vector<std::string> ClassRecord::otherCards() const {
  std::vector<std::string> out;
  if (!shared()) return out;
  try {
    auto q = db_->prepare(
        "SELECT c.card FROM live_cards c JOIN sessions s ON s.id = c.session "
        "WHERE c.server <> ?1 AND s.how IS NULL ORDER BY s.started_at, s.rowid");
    q.bind(1, server_);
    while (q.step()) out.push_back(q.text(0));
    // Kept for the failure path below, which returns this list in place of an empty one.
    lastOtherCards_ = out;
  } catch (const DatabaseError& e) {
    // The other servers' pictures stay as last read while the record is away.
    readFailed(e);
    return lastOtherCards_;
  }
  return out;
}

void ClassRecord::keepCollectText(const std::string& id, const std::string& text) {
  if (!shared()) return;
  // The lambda copies the id and the text, so it does not depend on the caller's strings if it
  // runs later.
  write([=, this] {
    db_->prepare("INSERT INTO collect_texts (session, text) VALUES (?1, ?2) "
                 "ON CONFLICT (session) DO UPDATE SET text = excluded.text")
        .bind(1, id)
        .bind(2, text)
        .run();
  });
}

// `offset` is the part's place in the recording and, with the session, its key. Writing the same
// part again changes nothing, so a repeated write is harmless.
void ClassRecord::keepRecordingPart(const std::string& id, std::int64_t offset, const std::string& part) {
  if (!shared()) return;
  write([=, this] {
    db_->prepare("INSERT INTO recording_parts (session, start, part) VALUES (?1, ?2, ?3) ON CONFLICT DO NOTHING")
        .bind(1, id)
        .bind(2, offset)
        .bind(3, part)
        .run();
  });
}

// An absent text and a failed read both give nullopt.
std::optional<std::string> ClassRecord::collectText(const std::string& id) const {
  try {
    auto q = db_->prepare("SELECT text FROM collect_texts WHERE session = ?1");
    q.bind(1, id);
    if (q.step()) return q.text(0);
  } catch (const DatabaseError&) {
  }
  return std::nullopt;
}

// Joins the parts by their start; gaps or overlaps between them are not checked.
std::optional<std::string> ClassRecord::recording(const std::string& id) const {
  try {
    auto q = db_->prepare("SELECT part FROM recording_parts WHERE session = ?1 ORDER BY start");
    q.bind(1, id);
    std::string out;
    // Tells a recording whose parts are all empty from one that has no parts.
    bool any = false;
    while (q.step()) {
      out += q.text(0);
      any = true;
    }
    if (any) return out;
  } catch (const DatabaseError&) {
  }
  return std::nullopt;
}

}  // namespace classroom
