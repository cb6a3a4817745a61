#include "classroom/api/lesson_routes.h"

#include <boost/json.hpp>

#include "classroom/http/http_util.h"
#include "classroom/session/program_session.h"
#include "classroom/server/server.h"

namespace classroom {
namespace {

namespace json = boost::json;

RouteAnswer refused(int status, const std::string& sentence) {
  return {status, json::serialize(json::object{{"error", sentence}})};
}

json::object lessonObject(const Server& server) {
  const LessonControl& control = server.lesson();
  const Lesson& l = control.state();
  json::array rounds;
  for (const auto& r : control.record().rounds()) rounds.push_back(json::object{{"number", r.number}, {"label", r.label}});
  json::array messages;
  for (const auto& e : control.record().events(localDay(control.now()), "message"))
    messages.push_back(json::object{{"text", e.detail}, {"at", e.at.substr(e.at.size() - 5)}});
  json::value timer = nullptr;
  if (l.timer) timer = json::object{{"seconds", *l.timerSeconds(control.now())}, {"pause", l.timer->pauseAtZero}};
  json::value message = nullptr;
  if (l.message) message = json::object{{"text", l.message->text}, {"at", l.message->at}};
  return {{"round", l.round},       {"label", l.roundLabel}, {"rounds", rounds},   {"paused", l.paused},
          {"stopAt", l.stopAt},     {"joining", l.joiningOpen}, {"timer", timer}, {"message", message},
          {"messages", messages}};
}

RouteAnswer done(const Server& server, json::object extra = {}) {
  extra["ok"] = true;
  extra["lesson"] = lessonObject(server);
  return {200, json::serialize(extra)};
}

}  // namespace

bool isLessonAction(const std::string& path) {
  static const char* const kActions[] = {"/api/teacher/round",   "/api/teacher/pause",   "/api/teacher/resume",
                                         "/api/teacher/stop-at", "/api/teacher/message", "/api/teacher/joining",
                                         "/api/teacher/end-all", "/api/teacher/timer"};
  for (const char* a : kActions)
    if (path == a) return true;
  return false;
}

RouteAnswer lessonAction(Server& server, const std::string& path, const std::string& body, bool teacher) {
  if (!teacher) return refused(403, "The teacher's code is needed.");
  auto form = parseForm(body);
  LessonControl& lesson = server.lesson();
  if (path == "/api/teacher/round") {
    auto label = checkRoundLabel(form["label"], lesson.state().round + 1);
    if (!label.value) return refused(400, label.error);
    lesson.newRound(*label.value);
  } else if (path == "/api/teacher/pause") {
    lesson.pause();
  } else if (path == "/api/teacher/resume") {
    lesson.resume();
  } else if (path == "/api/teacher/stop-at") {
    auto day = checkWholeNumber(form["day"], 0, kMaxStopAtDay, "The day is a whole number from 1 to 365 (0 clears it).");
    if (!day.value) return refused(400, day.error);
    lesson.stopAt(*day.value);
  } else if (path == "/api/teacher/message") {
    auto text = checkMessage(form["text"]);
    if (!text.value) return refused(400, text.error);
    lesson.message(*text.value);
  } else if (path == "/api/teacher/joining") {
    const std::string open = form["open"];
    if (open != "0" && open != "1") return refused(400, "Joining is open=1 or open=0.");
    lesson.joining(open == "1");
  } else if (path == "/api/teacher/end-all") {
    return done(server, {{"ended", lesson.endAll()}});
  } else if (path == "/api/teacher/timer") {
    auto minutes = checkWholeNumber(form["minutes"], 0, kMaxTimerMinutes,
                                    "The timer is a whole number of minutes from 1 to 240 (0 clears it).");
    if (!minutes.value) return refused(400, minutes.error);
    const std::string pause = form["pause"];
    if (pause != "" && pause != "0" && pause != "1") return refused(400, "Pause at zero is pause=1 or pause=0.");
    lesson.timer(*minutes.value, pause == "1");
  } else {
    return refused(404, "No such address.");
  }
  return done(server);
}

std::string lessonJson(const Server& server) { return json::serialize(lessonObject(server)); }

std::string cardStatus(ProgramSession& s) {
  const auto& held = s.heldReason();
  const AviornResult a = s.aviorn();
  const bool game = a.seen;
  if (held) {
    if (*held == kPausedByTeacher || !game) return "paused";
    // "Stopped at day N by the teacher" on the banner; the card's short form.
    const auto by = held->find(" by the teacher");
    std::string shortForm = held->substr(0, by);
    shortForm[0] = 's';
    return shortForm;
  }
  if (!game) return "";
  if (a.outcome == "fired") return "fired";
  if (a.outcome == "completed") return "year completed";
  if (a.outcome != "playing") return "";
  std::string date;
  for (char c : a.date)
    if (c != ' ' || (!date.empty() && date.back() != ' ')) date += c;
  return date + ", ROI " + (a.roi.empty() ? "?" : a.roi) + "%";
}

}  // namespace classroom
