// What the teacher's page asks beyond the class record: signing in, the
// join box, the grid's cards, a session's recording, ending a session.
#pragma once

#include <boost/json/object.hpp>
#include <string>

#include "classroom/api/class_view.h"
#include "classroom/http/reply.h"
#include "classroom/http/request.h"
#include "classroom/options.h"

namespace classroom {

class ProgramSession;

// The name given for the machine (--public-host), "" for none.
std::string publicHostOf(const Options& o);

// POST /api/teacher/login (form field `code`): the teacher's cookie.
Reply teacherLogin(ClassView& view, const Request& req);

// GET /api/teacher/join: {"addresses":[...], "code":"...", "qr":"<svg>"}:
// the addresses a student can type (the first as a QR code) and the class
// code ("" when there is none).
Reply teacherJoin(ClassView& view, const Request& req);

// GET /api/teacher/cast?session=ID: the recording of the session, running
// or ended, when it has one. Its path is made here, never from the request.
Reply teacherCast(ClassView& view, const Request& req);

// POST /api/teacher/end (form field `session`, the id): the teacher ends a
// running session.
Reply teacherEnd(ClassView& view, const Request& req);
// Every running session of one client address: a flood of seats from one machine.
Reply teacherEndAddress(ClassView& view, const Request& req);

// One card of the grid: id, student, program (the one running now),
// started (local time), seconds (how long it has run), status (where the
// program stands: lesson_routes.h's cardStatus) and snapshot.
boost::json::object gridCard(ProgramSession& s);

}  // namespace classroom
