/*
 * Ends one running session for the teacher: 403 without the teacher's sign-in, which the caller
 * judges and passes in, 404 for an unknown id, otherwise an empty object.
 */
#include "classroom/api/session_routes.h"

#include "classroom/http/http_util.h"
#include "classroom/server/server.h"

namespace classroom {

RouteAnswer teacherEnd(Server& server, const std::string& body, bool teacher) {
  if (!teacher) return {403, "{\"error\":" + jsonString("The teacher's code is needed.") + "}"};
  auto form = parseForm(body);
  if (!server.endSession(form["session"])) return {404, "{\"error\":" + jsonString("No such program is running.") + "}"};
  return {200, "{}"};
}

}  // namespace classroom
