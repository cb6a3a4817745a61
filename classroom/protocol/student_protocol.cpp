#include "classroom/protocol/student_protocol.h"

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>

#include "classroom/text/json_text.h"

namespace classroom {
namespace {

// {"type":"leave"} and nothing more.
bool isLeave(std::string_view text) {
  boost::system::error_code ec;
  const boost::json::value v = boost::json::parse(text, ec);
  if (ec || !v.is_object()) return false;
  const auto& o = v.get_object();
  const auto* type = o.if_contains("type");
  return o.size() == 1 && type && type->is_string() && type->get_string() == "leave";
}

}  // namespace

ClientMessage parseClientMessage(std::string_view data, bool binary) {
  using Kind = ClientMessage::Kind;
  if (binary) return {Kind::Keys, std::string(data)};
  if (data == "attach") return {Kind::Attach, ""};
  if (data.starts_with("attach ")) return {Kind::Attach, std::string(data.substr(7))};
  if (data.starts_with("watch ")) return {Kind::Watch, std::string(data.substr(6))};
  if (isLeave(data)) return {Kind::Leave, ""};
  return {Kind::Other, ""};
}

std::string startedMessage(std::string_view program, int printouts) {
  return jsonText({{"type", "started"}, {"program", program}, {"printouts", printouts}});
}

std::string programMessage(std::string_view name) { return jsonText({{"type", "program"}, {"name", name}}); }

std::string printoutsMessage(int count) { return jsonText({{"type", "printouts"}, {"count", count}}); }

std::string endedMessage(std::optional<SessionEnd> how) {
  if (!how) return jsonText({{"type", "ended"}, {"reason", "This program is no longer running."}});
  return jsonText({{"type", "ended"}, {"how", endHow(*how)}, {"reason", endReason(*how)}});
}

std::string stoppedAtReason(int day) { return "Stopped at day " + std::to_string(day) + " by the teacher"; }

std::string pausedMessage(std::string_view reason) { return jsonText({{"type", "paused"}, {"reason", reason}}); }

std::string resumedMessage() { return jsonText({{"type", "resumed"}}); }

std::string classMessage(std::string_view text, std::string_view at) {
  return jsonText({{"type", "message"}, {"text", text}, {"at", at}});
}

std::string timerMessage(std::optional<long long> seconds) {
  boost::json::value left = nullptr;
  if (seconds) left = *seconds;
  return jsonText({{"type", "timer"}, {"seconds", left}});
}

}  // namespace classroom
