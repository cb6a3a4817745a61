// The teacher's controls of the lesson over every running program of the
// class: rounds, pause and resume, the stop-at day, a message, the timer,
// joining, ending all. It keeps the lesson's state (lesson_state.h) in the
// record as each control changes it, and tells the students' browsers.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "classroom/protocol/student_protocol.h"
#include "classroom/record/lesson_record.h"
#include "classroom/record/lesson_state.h"

namespace classroom {

class ProgramSession;

// What the lesson acts on: the class's running sessions and the wall clock.
struct LessonClass {
  std::function<std::vector<std::shared_ptr<ProgramSession>>()> sessions;
  std::function<std::time_t()> now = [] { return std::time(nullptr); };
};

class LessonControl {
 public:
  // The lesson as the record left it: a restart during a pause comes back
  // paused, one during a round keeps the round.
  LessonControl(ClassRecord& record, LessonClass cls);

  const Lesson& state() const { return lesson_; }
  LessonRecord& record() { return record_; }
  const LessonRecord& record() const { return record_; }
  std::time_t now() const { return class_.now(); }

  // Each takes what the teacher typed, already checked.
  void newRound(const std::string& label);
  void pause(const std::string& reason = kPausedByTeacher);
  void resume();  // also clears the stop-at day
  // 0 clears it; a new day lets the games an earlier one stopped go on
  // (those already at the new day wait on).
  void stopAt(int day);
  void message(const std::string& text);
  void timer(int minutes, bool pauseAtZero);  // 0 clears it
  void joining(bool open);
  int endAll();  // the programs told to end

  // A session just started: into the current round, held while the class
  // is paused, stopping at the day.
  void started(ProgramSession& s);
  // What a browser is told as it attaches: the latest message, the timer.
  std::vector<std::string> greeting() const;
  // Once a second: the timer judged; with a record shared by several
  // servers, what the teacher changed through another server followed here.
  void tick();

 private:
  void save(std::string_view what, std::string_view detail);
  void tellAll(const std::string& text);
  void follow(const Lesson& kept);

  LessonRecord record_;
  LessonClass class_;
  Lesson lesson_;
};

}  // namespace classroom
