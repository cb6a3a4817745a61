// Every address the classroom answers, in one table: a request in, a reply
// out, asking only the class's view of the server.
#pragma once

#include "classroom/api/class_view.h"
#include "classroom/http/reply.h"
#include "classroom/http/request.h"

namespace classroom {

// The reply to `req`. To an upgrade: 101 when the WebSocket may open (the
// connection then hands its socket on), a refusal otherwise.
Reply route(ClassView& view, const Request& req);

}  // namespace classroom
