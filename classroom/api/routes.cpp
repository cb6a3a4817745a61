/*
 * Checks each request and passes it to its handler. route() goes from the broadest refusal to the
 * narrowest: host name, then upgrade, method, origin, teacher's cookie, and last the table. The
 * handlers rely on that order, as those in a Teacher row are called without checking the cookie
 * themselves. A GET that matches no row falls through to the static files.
 */
#include "classroom/api/routes.h"

#include <string_view>

#include "classroom/api/cookies.h"
#include "classroom/api/lesson_routes.h"
#include "classroom/api/student_routes.h"
#include "classroom/api/teacher_record.h"
#include "classroom/api/teacher_routes.h"
#include "classroom/http/static_files.h"

namespace classroom {
namespace {

enum class Method { Get, Post };  // GET answers HEAD too
enum class Who { Anyone, Teacher };

// One row of the table. A handler takes the view and the request and keeps nothing between calls
// here, so a plain function pointer is enough.
struct Route {
  Method method;
  std::string_view path;
  Who who;
  Reply (*answer)(ClassView&, const Request&);
};

// POSTs (and WebSockets) must come from a page of this server; see route().
constexpr Route kRoutes[] = {
    {Method::Get, "/api/class", Who::Anyone, classInfo},
    {Method::Get, "/api/resume", Who::Anyone, resume},
    {Method::Get, "/api/printouts", Who::Anyone, studentPrintouts},
    {Method::Post, "/api/start", Who::Anyone, startProgram},
    {Method::Post, "/api/teacher/login", Who::Anyone, teacherLogin},
    {Method::Get, "/api/teacher/class", Who::Teacher, teacherClass},
    {Method::Get, "/api/teacher/collect", Who::Teacher, teacherCollect},
    {Method::Get, "/api/teacher/results.csv", Who::Teacher, teacherResultsCsv},
    {Method::Get, "/api/teacher/series", Who::Teacher, teacherSeries},
    {Method::Get, "/api/teacher/join", Who::Teacher, teacherJoin},
    {Method::Get, "/api/teacher/cast", Who::Teacher, teacherCast},
    {Method::Post, "/api/teacher/end", Who::Teacher, teacherEnd},
    {Method::Post, "/api/teacher/end-address", Who::Teacher, teacherEndAddress},
    {Method::Get, "/api/teacher/lesson", Who::Teacher, teacherLesson},
    {Method::Post, "/api/teacher/round", Who::Teacher, lessonRound},
    {Method::Post, "/api/teacher/pause", Who::Teacher, lessonPause},
    {Method::Post, "/api/teacher/resume", Who::Teacher, lessonResume},
    {Method::Post, "/api/teacher/stop-at", Who::Teacher, lessonStopAt},
    {Method::Post, "/api/teacher/message", Who::Teacher, lessonMessage},
    {Method::Post, "/api/teacher/joining", Who::Teacher, lessonJoining},
    {Method::Post, "/api/teacher/end-all", Who::Teacher, lessonEndAll},
    {Method::Post, "/api/teacher/timer", Who::Teacher, lessonTimer},
    {Method::Get, "/teacher/board", Who::Teacher, teacherBoard},
};

constexpr std::string_view kTeacherApi = "/api/teacher/";

}  // namespace

Reply route(ClassView& view, const Request& req) {
  // Only the names this classroom is served under: a page of a foreign
  // name that resolves to this machine gets nothing.
  if (!view.hostAllowed(req.header("host")))
    return textReply(403, "Unknown host name\n").with("Connection", "close");
  // Upgrades are settled before the method test and the table, so "/ws" has no row; adding one
  // would have no effect on them.
  if (req.upgrade) {
    if (req.path != "/ws") return errorReply(404, "No such address.");
    if (!req.sameOrigin()) return errorReply(403, "Foreign origin.");
    return {101, "", "", {}};
  }
  // HEAD is matched as GET throughout, so it passes the same cookie checks and reaches the same
  // handlers.
  const bool get = req.method == "GET" || req.method == "HEAD";
  if (!get && req.method != "POST") return errorReply(405, "Not allowed.");
  // A browser sends the cookies along with a form that another site's page posts, so for requests
  // that change something the origin is tested before any handler runs.
  if (!get && !req.sameOrigin()) return errorReply(403, "Foreign origin.");
  const bool teacher = hasCookie(req, kTeacherCookie, view.teacherCookie());
  const bool teacherApi = req.path.starts_with(kTeacherApi);
  // Answers for the whole prefix, known address or not, so a GET without the cookie does not learn
  // which ones exist. POSTs are left to the table, because the login must be reachable without the
  // cookie.
  if (get && teacherApi && !teacher) return errorReply(403, "The teacher's code is needed.");
  for (const Route& r : kRoutes) {
    // Path and method must both match, the path exactly. A POST to "/api/class" finds no row and
    // ends in the 404 below.
    if (r.path != req.path || (r.method == Method::Get) != get) continue;
    // This is what guards "/teacher/board", which lies outside the "/api/teacher/" prefix tested
    // above.
    if (r.who == Who::Teacher && !teacher) return errorReply(403, "The teacher's code is needed.");
    return r.answer(view, req);
  }
  // Anything else is a file of the page, or nothing.
  if (get && !teacherApi) return staticReply(view.files(), req);
  return errorReply(404, "No such address.");
}

}  // namespace classroom
