/*
 * Keeps the lesson in the database of the class record: its present state as key and value rows,
 * and beside it a growing log of events and the list of rounds. Writes are handed to the record's
 * change() as functions that own copies of their data, while reads go straight to the database.
 * load() and save() must agree on the keys and text forms that stateRows() produces. A round has
 * to be stored by newRound() before sessionInRound() can refer to it. Readers catch database
 * errors and return what they have, so an empty or default result may also mean a failed read.
 */
#include "classroom/record/lesson_record.h"

#include <iostream>

#include "classroom/record/sqlite.h"

namespace classroom {
namespace {

// IF NOT EXISTS lets this run again on a record that already has the tables. With session as its
// primary key, session_rounds holds at most one round per session.
constexpr const char* kLessonSchema = R"(
CREATE TABLE IF NOT EXISTS rounds (
  number INTEGER PRIMARY KEY,
  label TEXT NOT NULL,
  began_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS session_rounds (
  session TEXT PRIMARY KEY REFERENCES sessions (id),
  round INTEGER NOT NULL REFERENCES rounds (number)
);
CREATE TABLE IF NOT EXISTS lesson_events (
  at BIGINT NOT NULL,
  day TEXT NOT NULL,
  what TEXT NOT NULL,
  detail TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS lesson_events_by_day ON lesson_events (day, at);
CREATE TABLE IF NOT EXISTS lesson_state (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
)";

// The lesson's state as rows of lesson_state.
std::vector<std::pair<std::string, std::string>> stateRows(const Lesson& l) {
  // Every key is written each time, with "" for a missing timer or message. Were such a key left
  // out, the old row would stay and a cleared message would come back at the next load().
  return {
      {"round", std::to_string(l.round)},
      {"round_label", l.roundLabel},
      {"paused", l.paused ? "1" : "0"},
      {"stop_at", std::to_string(l.stopAt)},
      {"joining", l.joiningOpen ? "1" : "0"},
      {"timer_ends", l.timer ? std::to_string(l.timer->endsAt) : ""},
      {"timer_pause", l.timer && l.timer->pauseAtZero ? "1" : "0"},
      {"timer_up", l.timer && l.timer->up ? "1" : "0"},
      {"message", l.message ? l.message->text : ""},
      {"message_at", l.message ? l.message->at : ""},
  };
}

long long number(const std::string& s) {
  // Empty text, text without a leading number and a value too large for long long all give 0, so
  // one damaged row does not stop load().
  try {
    return s.empty() ? 0 : std::stoll(s);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace

void makeLessonTables(Database& db) { db.exec(kLessonSchema); }

Lesson LessonRecord::load() const {
  Lesson l;
  // All rows are gathered before l is touched, so an error halfway returns the default lesson and
  // not a half-read one.
  try {
    std::map<std::string, std::string> kept;
    auto q = record_.database().prepare("SELECT key, value FROM lesson_state");
    while (q.step()) kept[q.text(0)] = q.text(1);
    if (kept.empty()) return l;
    l.round = static_cast<int>(number(kept["round"]));
    l.roundLabel = kept["round_label"];
    l.paused = kept["paused"] == "1";
    l.stopAt = static_cast<int>(number(kept["stop_at"]));
    // Compared with "0", not "1", so joining stays open when the row is missing; a missing
    // "paused" row means not paused.
    l.joiningOpen = kept["joining"] != "0";
    // An empty end time is how stateRows() marks that there is no timer; the two flags are then
    // ignored.
    if (!kept["timer_ends"].empty())
      l.timer = LessonTimer{static_cast<std::time_t>(number(kept["timer_ends"])), kept["timer_pause"] == "1",
                            kept["timer_up"] == "1"};
    if (!kept["message"].empty()) l.message = LessonMessage{kept["message"], kept["message_at"]};
  } catch (const DatabaseError& e) {
    std::cerr << "classroom: the lesson's state cannot be read: " << e.what() << "\n";
  }
  return l;
}

bool LessonRecord::save(const Lesson& lesson, std::string_view what, std::string_view detail, std::time_t at) {
  // Copies: the change may be written later, when the shared record answers again.
  return record_.change([lesson, what = std::string(what), detail = std::string(detail), at](Database& db) {
    db.prepare("INSERT INTO lesson_events (at, day, what, detail) VALUES (?1, ?2, ?3, ?4)")
        .bind(1, static_cast<std::int64_t>(at))
        .bind(2, localDay(at))
        .bind(3, what)
        .bind(4, detail)
        .run();
    // Updates the row when the key exists, so the table keeps one row per key while lesson_events
    // gains one with each save.
    for (const auto& [key, value] : stateRows(lesson))
      db.prepare("INSERT INTO lesson_state (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = ?2")
          .bind(1, key)
          .bind(2, value)
          .run();
  });
}

bool LessonRecord::newRound(const Lesson& lesson, std::time_t at) {
  // A plain INSERT: a number already in use is refused by the primary key instead of replacing the
  // old label. The state is saved only when change() returned true for the round.
  return record_.change([lesson, at](Database& db) {
    db.prepare("INSERT INTO rounds (number, label, began_at) VALUES (?1, ?2, ?3)")
        .bind(1, lesson.round)
        .bind(2, lesson.roundLabel)
        .bind(3, static_cast<std::int64_t>(at))
        .run();
  }) && save(lesson, "round", lesson.roundLabel, at);
}

bool LessonRecord::sessionInRound(const std::string& session, int round) {
  // Numbers from 0 down mean no round: nothing is written, and that counts as success.
  if (round <= 0) return true;
  return record_.change([session, round](Database& db) {
    // A session that is already in a round moves: placed in round 1 and then in round 2, it keeps
    // only round 2.
    db.prepare("INSERT INTO session_rounds (session, round) VALUES (?1, ?2) "
               "ON CONFLICT (session) DO UPDATE SET round = excluded.round")
        .bind(1, session)
        .bind(2, round)
        .run();
  });
}

std::optional<Lesson> LessonRecord::shared() const {
  // current() is asked both before and after, because load() hides a failed read behind a default
  // lesson, which would otherwise pass for the shared state and could lift a pause.
  if (!record_.shared() || !record_.current()) return std::nullopt;
  Lesson l = load();
  if (!record_.current()) return std::nullopt;  // the read failed: not the record's state
  return l;
}

std::vector<LessonRound> LessonRecord::rounds() const {
  std::vector<LessonRound> out;
  try {
    auto q = record_.database().prepare("SELECT number, label FROM rounds ORDER BY number");
    while (q.step()) out.push_back({static_cast<int>(q.integer(0)), q.text(1)});
  } catch (const DatabaseError&) {
  }
  return out;
}

std::vector<LessonEvent> LessonRecord::events(const std::string& day, std::string_view what) const {
  std::vector<LessonEvent> out;
  try {
    // An empty parameter switches its filter off: day "" with what "pause" gives the pauses of all
    // days. Events of the same second are ordered by rowid.
    auto q = record_.database().prepare(
        "SELECT at, what, detail FROM lesson_events WHERE (?1 = '' OR day = ?1) AND (?2 = '' OR what = ?2) "
        "ORDER BY at, rowid");
    q.bind(1, day).bind(2, what);
    while (q.step()) out.push_back({localMinute(static_cast<std::time_t>(q.integer(0))), q.text(1), q.text(2)});
  } catch (const DatabaseError&) {
  }
  return out;
}

}  // namespace classroom
