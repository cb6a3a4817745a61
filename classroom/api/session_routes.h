// The routes that act on sessions, answered as a status and a JSON body.
#pragma once

#include <string>

namespace classroom {

class Server;

struct RouteAnswer {
  int status = 200;
  std::string json;
};

// POST /api/teacher/end (form field `session`, the id): the teacher ends a
// running session.
RouteAnswer teacherEnd(Server& server, const std::string& body, bool teacher);

}  // namespace classroom
