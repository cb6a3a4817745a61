// The teacher's routes of the lesson (form fields, the teacher's cookie),
// each answering {"ok":true,"lesson":{...}} or {"error":"sentence"} with its
// status; a bad input changes nothing:
//   POST /api/teacher/round    label=      a new round ("Round N" when empty)
//   POST /api/teacher/pause                the class paused
//   POST /api/teacher/resume               the class going on (the stop-at day cleared)
//   POST /api/teacher/stop-at  day=N       aviorn games stop at day N (1 to 365; 0 clears it)
//   POST /api/teacher/message  text=       a message to the class (1 to 200 characters)
//   POST /api/teacher/joining  open=0|1    new students refused, or taken again
//   POST /api/teacher/end-all              every running program ended
//   POST /api/teacher/timer    minutes=N pause=0|1   the lesson timer (0 clears it)
// and GET /api/teacher/lesson, the lesson as it stands, GET /teacher/board,
// the board's page (the teacher's alone).
#pragma once

#include <boost/json/object.hpp>
#include <string>

#include "classroom/api/class_view.h"
#include "classroom/http/request.h"

namespace classroom {

Reply lessonRound(ClassView& view, const Request& req);
Reply lessonPause(ClassView& view, const Request& req);
Reply lessonResume(ClassView& view, const Request& req);
Reply lessonStopAt(ClassView& view, const Request& req);
Reply lessonMessage(ClassView& view, const Request& req);
Reply lessonJoining(ClassView& view, const Request& req);
Reply lessonEndAll(ClassView& view, const Request& req);
Reply lessonTimer(ClassView& view, const Request& req);

// {"round":N,"label":..,"rounds":[{"number":N,"label":..}],"paused":bool,
//  "stopAt":N,"joining":bool,"timer":{"seconds":N,"pause":bool}|null,
//  "message":{"text":..,"at":..}|null,"messages":[{"text":..,"at":..}]}
Reply teacherLesson(ClassView& view, const Request& req);
Reply teacherBoard(ClassView& view, const Request& req);

// What a grid card says of where its program stands: for aviorn the date
// and ROI, or "fired", "year completed"; "paused" or "stopped at day N"
// while the teacher holds it; "" when there is nothing to say.
std::string cardStatus(ProgramSession& s);

}  // namespace classroom
