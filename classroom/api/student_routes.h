// What the student's page asks: the class (its programs, whether it needs a
// code), starting a program, whether one waits after a lost connection, and
// the session's printouts.
#pragma once

#include "classroom/api/class_view.h"
#include "classroom/http/reply.h"
#include "classroom/http/request.h"

namespace classroom {

// GET /api/class: {"code": whether one is asked, "programs": [...]}
Reply classInfo(ClassView& view, const Request& req);
// POST /api/start: name, program and (when the class has one) the class
// code, or the cookie an earlier right code gave.
Reply startProgram(ClassView& view, const Request& req);
// GET /api/resume: {"resume": whether this browser's program waits for it}
Reply resume(ClassView& view, const Request& req);
// GET /api/printouts: the session's printouts as one text, running or ended.
Reply studentPrintouts(ClassView& view, const Request& req);

// 429 with Retry-After: too many attempts at a code.
Reply tooManyAttempts(const CodeCheck& check);

}  // namespace classroom
