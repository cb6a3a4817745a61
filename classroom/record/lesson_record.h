// The lesson's part of the record of the class (the same SQLite file): the
// rounds and which round each session belongs to, every message, pause,
// resume, stop-at day, timer and change of joining with its time, and the
// lesson's state as it stands, read back at a restart (a restart during a
// pause comes back paused; one during a round keeps the round).
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/record/class_record.h"
#include "classroom/record/lesson_state.h"

namespace classroom {

class Database;

// The lesson's tables, made with the record's own.
void makeLessonTables(Database& db);

struct LessonRound {
  int number = 0;
  std::string label;
};

struct LessonEvent {
  std::string at;      // local "YYYY-MM-DD HH:MM"
  std::string what;    // "round", "message", "pause", "resume", "stop-at", "timer", "joining", "end-all"
  std::string detail;  // the label, the text, the reason, the day ...
};

class LessonRecord {
 public:
  explicit LessonRecord(ClassRecord& record) : record_(record) {}

  // The lesson as the record left it (the default lesson when it holds none).
  Lesson load() const;
  // The lesson's new state with what changed it, in one transaction.
  bool save(const Lesson& lesson, std::string_view what, std::string_view detail, std::time_t at);
  // A new round: its label kept, the state saved with it.
  bool newRound(const Lesson& lesson, std::time_t at);
  bool sessionInRound(const std::string& session, int round);

  // The lesson that another server of a shared record may have changed
  // (a pause pressed there): its state as the record holds it now; nullopt
  // for a record of one server, or while the record cannot tell.
  std::optional<Lesson> shared() const;

  std::vector<LessonRound> rounds() const;
  // The events of the local day `day` ("YYYY-MM-DD"), oldest first; all for "".
  std::vector<LessonEvent> events(const std::string& day, std::string_view what = {}) const;

 private:
  ClassRecord& record_;
};

}  // namespace classroom
