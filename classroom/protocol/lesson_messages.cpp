#include "classroom/protocol/lesson_messages.h"

#include <boost/json.hpp>

namespace classroom {

namespace json = boost::json;

std::string pausedMessage(const std::string& reason) {
  return json::serialize(json::object{{"type", "paused"}, {"reason", reason}});
}

std::string resumedMessage() { return json::serialize(json::object{{"type", "resumed"}}); }

std::string classMessage(const std::string& text, const std::string& at) {
  return json::serialize(json::object{{"type", "message"}, {"text", text}, {"at", at}});
}

std::string timerMessage(std::optional<long long> seconds) {
  json::object m{{"type", "timer"}};
  if (seconds)
    m["seconds"] = *seconds;
  else
    m["seconds"] = nullptr;
  return json::serialize(m);
}

}  // namespace classroom
