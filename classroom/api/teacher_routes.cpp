/*
 * Answers the teacher page's requests to sign in, show the join addresses, fetch a recording and
 * end programs, and builds the data of one grid card. The handlers read a form field or query
 * parameter where they need one, ask the ClassView, and turn its answer into JSON, a download or
 * an error reply. They keep no state of their own between calls. A recording is looked up by its
 * session's row first, and that row decides whether the bytes come from the shared record or from
 * the session's folder.
 */
#include "classroom/api/teacher_routes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/json/array.hpp>

#include "classroom/api/cookies.h"
#include "classroom/api/join_addresses.h"
#include "classroom/text/qr_svg.h"
#include "classroom/api/student_routes.h"
#include "classroom/files/cast_recorder.h"
#include "classroom/files/plain_file.h"
#include "classroom/http/http_util.h"
#include "classroom/record/class_record.h"
#include "classroom/session/program_session.h"
#include "classroom/api/lesson_routes.h"
#include "classroom/text/names.h"

namespace classroom {

std::string publicHostOf(const Options& o) { return o.publicHosts.empty() ? "" : o.publicHosts.front(); }

Reply teacherLogin(ClassView& view, const Request& req) {
  auto form = parseForm(req.body);
  // A key that is sent decides alone: when it fails, the reply is 403 and the code field is not
  // tried.
  if (!form["key"].empty()) {
    // The one-time key of the printed address, which a browser's history
    // keeps: once used, it signs in nobody.
    switch (view.useSignInKey(form["key"])) {
      // Leaves only the switch; the cookie is set by the return after it.
      case SignInKeys::Use::signedIn: break;
      case SignInKeys::Use::expired:
        return errorReply(403, "This sign-in link is more than 15 minutes old: sign in with the teacher code.");
      case SignInKeys::Use::used:
      case SignInKeys::Use::unknown:  // from before a restart, which keeps no key
        return errorReply(403, "This sign-in link was already used: sign in with the teacher code.");
    }
    return jsonReply(boost::json::object{}).with("Set-Cookie", setCookie(req, kTeacherCookie, view.teacherCookie()));
  }
  // tooMany is tested before the general test below, which would otherwise answer it as a wrong
  // code.
  CodeCheck check = view.checkTeacherCode(form["code"], req.address);
  if (check.verdict == CodeCheck::Verdict::tooMany) return tooManyAttempts(check);
  if (check.verdict != CodeCheck::Verdict::right) return errorReply(403, "That is not the teacher code.");
  return jsonReply(boost::json::object{}).with("Set-Cookie", setCookie(req, kTeacherCookie, view.teacherCookie()));
}

Reply teacherJoin(ClassView& view, const Request&) {
  const Options& o = view.settings().options;
  std::vector<std::string> addresses = studentAddresses(o.host, view.port(), publicHostOf(o), machineAddresses());
  // With no address there is nothing to encode, and front() needs a list that is not empty.
  std::string qr = addresses.empty() ? "" : qrSvg(addresses.front(), "QR code of " + addresses.front());
  boost::json::array list;
  for (const auto& a : addresses) list.emplace_back(a);
  return jsonReply({{"addresses", std::move(list)}, {"code", o.classCode}, {"qr", qr}});
}

boost::json::object gridCard(ProgramSession& s) {
  // Cut to whole seconds, not rounded: 59.9 seconds of running give 59.
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(ProgramSession::Clock::now() - s.startedAt()).count();
  return {{"id", s.id()},
          {"student", s.student()},
          {"program", s.runningProgram()},
          {"started", s.startedText()},
          {"seconds", seconds},
          {"status", cardStatus(s)},
          {"address", s.address()},
          {"snapshot", s.snapshot()}};
}

Reply teacherCast(ClassView& view, const Request& req) {
  const std::string id = req.param("session");
  // Running, or ended: then only its row in the record is left.
  auto row = id.empty() ? std::nullopt : view.record().session(id);
  // An absent id and an unknown one end here alike; below this line the row is there to read.
  if (!row) return errorReply(404, "No such recording.");
  const std::string name = folderName(row->name) + "-" + row->program + ".cast";
  // Another server's session: the recording as that server kept it in the shared record.
  if (view.record().elsewhere(*row)) {
    auto kept = view.record().recording(id);
    // The row can exist without a recording, so this second lookup has its own 404.
    if (!kept) return errorReply(404, "No such recording.");
    return download("application/x-asciicast", std::move(*kept), name);
  }
  // The program may have put anything in its folder under that name: a
  // link is not followed, a FIFO neither opened to block nor read.
  const int dirFd = ::open(row->folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return errorReply(404, "No such recording.");
  // Reading stops at kMaxCastBytes, 256 MiB, so a longer recording arrives cut. The folder is
  // closed before the result is looked at, which covers both outcomes.
  auto body = readPlainFileAt(dirFd, kCastFileName, kMaxCastBytes);
  ::close(dirFd);
  if (!body) return errorReply(404, "No such recording.");
  return download("application/x-asciicast", std::move(*body), name);
}

Reply teacherEnd(ClassView& view, const Request& req) {
  auto form = parseForm(req.body);
  if (!view.endSession(form["session"])) return errorReply(404, "No such program is running.");
  return jsonReply(boost::json::object{});
}

Reply teacherEndAddress(ClassView& view, const Request& req) {
  auto form = parseForm(req.body);
  // An empty address counts as no match and does not reach the view. Three programs ended give
  // "ended": 3, none gives the 404.
  const int ended = form["address"].empty() ? 0 : view.endFromAddress(form["address"]);
  if (ended == 0) return errorReply(404, "No program of that address is running.");
  return jsonReply({{"ok", true}, {"ended", ended}});
}

}  // namespace classroom
