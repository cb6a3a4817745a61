// The teacher's routes of the lesson: POST /api/teacher/round, pause,
// resume, stop-at, message, joining, end-all and timer (form fields, the
// teacher's cookie), answering {"ok":true,"lesson":{...}} or
// {"error":"sentence"} with its status; GET /api/teacher/lesson, the
// lesson as it stands for the teacher's page and the board.
#pragma once

#include <string>

#include "classroom/api/session_routes.h"

namespace classroom {

class ProgramSession;
class Server;

bool isLessonAction(const std::string& path);
RouteAnswer lessonAction(Server& server, const std::string& path, const std::string& body, bool teacher);

// {"round":N,"label":..,"rounds":[{"number":N,"label":..}],"paused":bool,
//  "stopAt":N,"joining":bool,"timer":{"seconds":N,"pause":bool}|null,
//  "message":{"text":..,"at":..}|null,"messages":[{"text":..,"at":..}]}
std::string lessonJson(const Server& server);

// What a grid card says of where its program stands: for aviorn the date
// and ROI, or "fired", "year completed"; "paused" or "stopped at day N"
// while the teacher holds it; "" when there is nothing to say.
std::string cardStatus(ProgramSession& s);

}  // namespace classroom
