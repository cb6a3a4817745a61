/*
 * Turns the teacher's lesson requests into calls on LessonControl and reports the lesson that
 * results. A handler with input checks its form fields first and returns a 400 before touching the
 * lesson; then it acts and ends in done(), which reads the state afresh, so the page gets the
 * lesson as changed. No handler checks the teacher's cookie: route() has done so before calling.
 * cardStatus() stands apart and words one session's state for its card.
 */
#include "classroom/api/lesson_routes.h"

#include <boost/json/array.hpp>

#include "classroom/http/http_util.h"
#include "classroom/http/static_files.h"
#include "classroom/protocol/student_protocol.h"
#include "classroom/server/lesson_control.h"
#include "classroom/session/program_session.h"

namespace classroom {
namespace {

namespace json = boost::json;

// Rounds and messages come from the record, the rest from the live state. Only today's messages
// are listed, and each time is cut to its last five characters: "2025-03-04 11:35" gives "11:35".
json::object lessonObject(LessonControl& control) {
  const Lesson& l = control.state();
  json::array rounds;
  for (const auto& r : control.record().rounds()) rounds.push_back(json::object{{"number", r.number}, {"label", r.label}});
  json::array messages;
  for (const auto& e : control.record().events(localDay(control.now()), "message"))
    messages.push_back(json::object{{"text", e.detail}, {"at", e.at.substr(e.at.size() - 5)}});
  // Stays null in the JSON when no timer runs; timerSeconds() is dereferenced only once l.timer is
  // known to be set.
  json::value timer = nullptr;
  if (l.timer) timer = json::object{{"seconds", *l.timerSeconds(control.now())}, {"pause", l.timer->pauseAtZero}};
  json::value message = nullptr;
  if (l.message) message = json::object{{"text", l.message->text}, {"at", l.message->at}};
  return {{"round", l.round},   {"label", l.roundLabel},    {"rounds", rounds}, {"paused", l.paused},
          {"stopAt", l.stopAt}, {"joining", l.joiningOpen}, {"timer", timer},   {"message", message},
          {"messages", messages}};
}

// Call it after the change, not before: the lesson is read here. `extra` holds a route's own
// fields, such as "ended".
Reply done(ClassView& view, json::object extra = {}) {
  extra["ok"] = true;
  extra["lesson"] = lessonObject(view.lesson());
  return jsonReply(extra);
}

}  // namespace

Reply lessonRound(ClassView& view, const Request& req) {
  // The number of the round about to begin is passed along for the default label: during round 2,
  // an empty label is checked with 3.
  auto label = checkRoundLabel(parseForm(req.body)["label"], view.lesson().state().round + 1);
  if (!label.value) return errorReply(400, label.error);
  view.lesson().newRound(*label.value);
  return done(view);
}

Reply lessonPause(ClassView& view, const Request&) {
  view.lesson().pause();
  return done(view);
}

Reply lessonResume(ClassView& view, const Request&) {
  view.lesson().resume();
  return done(view);
}

Reply lessonStopAt(ClassView& view, const Request& req) {
  // The range starts at 0, not 1, so that the clearing value passes the check.
  auto day = checkWholeNumber(parseForm(req.body)["day"], 0, kMaxStopAtDay,
                              "The day is a whole number from 1 to 365 (0 clears it).");
  if (!day.value) return errorReply(400, day.error);
  view.lesson().stopAt(*day.value);
  return done(view);
}

Reply lessonMessage(ClassView& view, const Request& req) {
  auto text = checkMessage(parseForm(req.body)["text"]);
  if (!text.value) return errorReply(400, text.error);
  view.lesson().message(*text.value);
  return done(view);
}

Reply lessonJoining(ClassView& view, const Request& req) {
  const std::string open = parseForm(req.body)["open"];
  // A missing field reads as "" and is refused, so a malformed request can neither open nor close
  // the class.
  if (open != "0" && open != "1") return errorReply(400, "Joining is open=1 or open=0.");
  view.lesson().joining(open == "1");
  return done(view);
}

Reply lessonEndAll(ClassView& view, const Request&) {
  const int ended = view.lesson().endAll();
  return done(view, {{"ended", ended}});
}

Reply lessonTimer(ClassView& view, const Request& req) {
  auto form = parseForm(req.body);
  auto minutes = checkWholeNumber(form["minutes"], 0, kMaxTimerMinutes,
                                  "The timer is a whole number of minutes from 1 to 240 (0 clears it).");
  if (!minutes.value) return errorReply(400, minutes.error);
  const std::string pause = form["pause"];
  // Here a missing field is allowed and means no pause. Both fields are checked before timer() is
  // called, so a bad one leaves the running timer as it was.
  if (pause != "" && pause != "0" && pause != "1") return errorReply(400, "Pause at zero is pause=1 or pause=0.");
  view.lesson().timer(*minutes.value, pause == "1");
  return done(view);
}

Reply teacherLesson(ClassView& view, const Request&) { return jsonReply(lessonObject(view.lesson())); }

Reply teacherBoard(ClassView& view, const Request& req) { return staticReply(view.files(), req); }

// A hold by the teacher outranks the game's own state, so a held game shows the hold and not its
// date or outcome.
std::string cardStatus(ProgramSession& s) {
  const auto& held = s.heldReason();
  const AviornResult a = s.aviorn();
  if (held) {
    // Without any aviorn state seen, every hold reads "paused", whatever its reason.
    if (*held == kPausedByTeacher || !a.seen) return "paused";
    // "Stopped at day N by the teacher" on the banner; the card's short form.
    std::string shortForm = held->substr(0, held->find(" by the teacher"));
    shortForm[0] = 's';
    return shortForm;
  }
  if (!a.seen) return "";
  if (a.outcome == "fired") return "fired";
  if (a.outcome == "completed") return "year completed";
  if (a.outcome != "playing") return "";
  // Leading blanks are dropped and runs of blanks become one, so "  3   May" gives "3 May".
  std::string date;
  for (char c : a.date)
    if (c != ' ' || (!date.empty() && date.back() != ' ')) date += c;
  return date + ", ROI " + (a.roi.empty() ? "?" : a.roi) + "%";
}

}  // namespace classroom
