/*
 * Serves the student's page, from the list of programs to the printouts. startProgram() checks the
 * class code, then whether the class is open, then starts the session and hands its token to the
 * browser both as JSON and as a cookie. resume() and studentPrintouts() later find the session
 * again through sessionToken(), so they depend on that token coming back in the header or the
 * cookie.
 */
#include "classroom/api/student_routes.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include "classroom/api/cookies.h"
#include "classroom/files/session_files.h"
#include "classroom/http/http_util.h"
#include "classroom/record/class_record.h"
#include "classroom/server/lesson_control.h"
#include "classroom/session/program_session.h"
#include "classroom/text/names.h"

namespace classroom {

// The wait goes out twice: in the sentence for the student and in Retry-After for the client.
Reply tooManyAttempts(const CodeCheck& check) {
  const std::string seconds = std::to_string(check.retryAfterSeconds);
  return errorReply(429, "Too many attempts: try again in " + seconds + " s.").with("Retry-After", seconds);
}

Reply classInfo(ClassView& view, const Request&) {
  boost::json::array programs;
  // Only the names are sent; the paths stay on the server.
  for (const auto& [name, path] : view.settings().programs) programs.emplace_back(name);
  return jsonReply({{"code", !view.settings().options.classCode.empty()},
                    {"joining", view.lesson().state().joiningOpen},
                    {"programs", std::move(programs)}});
}

Reply startProgram(ClassView& view, const Request& req) {
  auto form = parseForm(req.body);
  bool codeCookie = false;
  // The code is compared only when the class has one and the browser lacks the cookie, so a
  // student who gave it once uses up no further attempts.
  if (!view.settings().options.classCode.empty() && !hasCookie(req, kClassCookie, view.classCookie())) {
    CodeCheck check = view.checkClassCode(form["code"], req.address);
    if (check.verdict == CodeCheck::Verdict::tooMany) return tooManyAttempts(check);
    if (check.verdict != CodeCheck::Verdict::right) return errorReply(403, "That is not the class code.");
    // Remembered until the end: the class cookie is set only if the start succeeds, not along with
    // a refusal.
    codeCookie = true;
  }
  // A closed class takes no new student; a browser whose program runs
  // still reloads and reconnects.
  if (!view.lesson().state().joiningOpen && !view.byToken(sessionToken(req))) return errorReply(403, kClassClosed);
  std::shared_ptr<ProgramSession> s;
  Reply refused = view.start(form["name"], form["program"], req.address, s);
  // The session pointer decides, not the status: view.start() leaves it null when it refuses, and
  // its reply is then passed on unchanged.
  if (!s) return refused;
  // The form "id.secret" is what byToken() takes apart, so both sides must keep to it.
  const std::string token = s->id() + "." + s->secret();
  Reply r = jsonReply({{"session", token}, {"name", s->student()}});
  if (codeCookie) r.with("Set-Cookie", setCookie(req, kClassCookie, view.classCookie()));
  r.with("Set-Cookie", setCookie(req, kSessionCookie, token));
  return r;
}

Reply resume(ClassView& view, const Request& req) {
  auto s = view.byToken(sessionToken(req));
  // A session still attached to a page is not offered, nor one that has finished or is ending.
  const bool waiting = s && !s->finished() && !s->ending() && s->detached();
  return jsonReply({{"resume", waiting}});
}

Reply studentPrintouts(ClassView& view, const Request& req) {
  std::string folder, student, program, started;
  // The running session is asked first, then the record. `folder` stays empty if neither knows the
  // token, and that is what the 403 below tests.
  if (auto s = view.byToken(sessionToken(req))) {
    folder = s->folder();
    student = s->student();
    program = s->program();
    started = s->startedText();
  } else if (auto row = view.record().byToken(sessionToken(req))) {  // an ended session: its row in the record
    folder = row->folder;
    student = row->name;
    program = row->program;
    started = row->started;
  }
  if (folder.empty()) return errorReply(403, "No such session.");
  std::string text;
  for (const auto& [file, body] : printouts(folder)) {
    text += body;
    // A printout without a final newline gets one, so the next starts on its own line.
    if (!body.empty() && body.back() != '\n') text += '\n';
  }
  // Named after the student and the session's start: "Zoe-kaldr2-1135.txt".
  std::string hhmm;
  // Keeps the digits after the first blank: "2025-03-04 11:35" gives "1135". Without a blank the
  // digits of the whole text are taken, and with no digits the file name simply ends after the
  // program.
  for (char c : started.substr(started.find(' ') == std::string::npos ? 0 : started.find(' ')))
    if (c >= '0' && c <= '9') hhmm += c;
  return download("text/plain; charset=utf-8", std::move(text),
                  folderName(student) + "-" + program + (hhmm.empty() ? "" : "-" + hhmm) + ".txt");
}

}  // namespace classroom
