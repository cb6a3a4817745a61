/*
 * Keeps the state of the lesson and carries the teacher's controls out: a control changes the
 * lesson, saves it to the record and passes on what concerns the running sessions. A session that
 * starts later gets the pause and stop day from started, while greeting gives the message and
 * timer as they stand. tick takes over a lesson changed elsewhere before it looks at the timer.
 */
#include "classroom/server/lesson_control.h"

#include "classroom/protocol/student_protocol.h"
#include "classroom/session/program_session.h"

namespace classroom {
namespace {

std::string hourMinute(std::time_t t) {
  std::tm local{};
  localtime_r(&t, &local);
  char buf[8];
  std::strftime(buf, sizeof buf, "%H:%M", &local);
  return buf;
}

}  // namespace

LessonControl::LessonControl(ClassRecord& record, LessonClass cls)
    : record_(record), class_(std::move(cls)), lesson_(record_.load()) {}

void LessonControl::save(std::string_view what, std::string_view detail) {
  record_.save(lesson_, what, detail, now());
}

void LessonControl::tellAll(const std::string& text) {
  for (auto& s : class_.sessions()) s->tell(text);
}

void LessonControl::newRound(const std::string& label) {
  ++lesson_.round;
  lesson_.roundLabel = label;
  record_.newRound(lesson_, now());
}

void LessonControl::pause(const std::string& reason) {
  lesson_.paused = true;
  save("pause", reason);
  for (auto& s : class_.sessions()) s->hold(reason);
}

// Lifts the stop day along with the pause. Each session loses its stop day before it is released,
// so none goes on with the old one still set.
void LessonControl::resume() {
  lesson_.paused = false;
  lesson_.stopAt = 0;
  save("resume", "");
  for (auto& s : class_.sessions()) {
    s->stopAtDay(0);
    s->release();
  }
}

void LessonControl::stopAt(int day) {
  lesson_.stopAt = day;
  save("stop-at", std::to_string(day));
  for (auto& s : class_.sessions()) {
    // A later day, or none, lets the games an earlier one stopped go on; a
    // game already at the new day waits on under its new reason. A paused
    // class stays paused.
    if (!lesson_.paused && s->heldReason() && *s->heldReason() != kPausedByTeacher) {
      // Moving the stop from day 10 to 15 releases a game held at day 10; moving it to 8 holds
      // that game again with the new reason. A game whose outcome is no longer "playing" is
      // released.
      const AviornResult a = s->aviorn();
      if (day > 0 && a.outcome == "playing" && a.day >= day)
        s->hold(stoppedAtReason(day));
      else
        s->release();
    }
    s->stopAtDay(day);
  }
}

void LessonControl::message(const std::string& text) {
  lesson_.message = LessonMessage{text, hourMinute(now())};
  save("message", text);
  tellAll(classMessage(lesson_.message->text, lesson_.message->at));
}

void LessonControl::timer(int minutes, bool pauseAtZero) {
  if (minutes == 0) {
    lesson_.timer.reset();
    save("timer", "cleared");
  } else {
    // The end is kept as a point in time, 600 s from now for 10 minutes, so the seconds left can
    // be worked out afresh for each message.
    lesson_.timer = LessonTimer{now() + static_cast<std::time_t>(minutes) * 60, pauseAtZero, false};
    save("timer", std::to_string(minutes) + (pauseAtZero ? " min, pause at zero" : " min"));
  }
  tellAll(timerMessage(lesson_.timerSeconds(now())));
}

void LessonControl::joining(bool open) {
  lesson_.joiningOpen = open;
  save("joining", open ? "open" : "closed");
}

int LessonControl::endAll() {
  int n = 0;
  for (auto& s : class_.sessions()) {
    // Sessions already finished or on their way out are passed over, so the number saved and
    // returned counts only those ended by this call.
    if (s->finished() || s->ending()) continue;
    s->endNow(SessionEnd::EndedByTeacher);
    ++n;
  }
  save("end-all", std::to_string(n));
  return n;
}

void LessonControl::started(ProgramSession& s) {
  record_.sessionInRound(s.id(), lesson_.round);
  if (lesson_.paused) s.hold(kPausedByTeacher);
  s.stopAtDay(lesson_.stopAt);
}

std::vector<std::string> LessonControl::greeting() const {
  std::vector<std::string> out;
  if (lesson_.message) out.push_back(classMessage(lesson_.message->text, lesson_.message->at));
  if (lesson_.timer) out.push_back(timerMessage(lesson_.timerSeconds(now())));
  return out;
}

// The lesson another server changed, applied to this server's sessions as
// its own controls would (nothing saved: that server saved it).
void LessonControl::follow(const Lesson& kept) {
  // The old lesson is kept for comparison, as sessions are told only of differences: following the
  // same lesson again does nothing.
  const Lesson was = lesson_;
  lesson_ = kept;
  if (kept.paused && !was.paused)
    for (auto& s : class_.sessions()) s->hold(kPausedByTeacher);
  if (kept.stopAt != was.stopAt)
    for (auto& s : class_.sessions()) {
      if (kept.stopAt == 0 && !kept.paused && s->heldReason() && *s->heldReason() != kPausedByTeacher) s->release();
      s->stopAtDay(kept.stopAt);
    }
  if (!kept.paused && was.paused)
    for (auto& s : class_.sessions()) s->release();
  // The time is part of the comparison, so the same words sent at 10:05 and again at 10:07 count
  // as a new message.
  const auto text = [](const Lesson& l) { return l.message ? l.message->text + "\n" + l.message->at : ""; };
  if (kept.message && text(kept) != text(was)) tellAll(classMessage(kept.message->text, kept.message->at));
  // No timer counts as 0, so clearing one is a change that is told too.
  const auto ends = [](const Lesson& l) { return l.timer ? l.timer->endsAt : 0; };
  if (ends(kept) != ends(was)) tellAll(timerMessage(kept.timerSeconds(now())));
}

void LessonControl::tick() {
  if (auto kept = record_.shared()) follow(*kept);
  if (!lesson_.timer || lesson_.timer->up || now() < lesson_.timer->endsAt) return;
  // Set before anything is told, so that later ticks return early and the timer runs out once. The
  // pause below is skipped when the class is already paused, which keeps a second "pause" out of
  // the record.
  lesson_.timer->up = true;
  save("timer", "up");
  tellAll(timerMessage(0));
  if (lesson_.timer->pauseAtZero && !lesson_.paused) pause();
}

}  // namespace classroom
