// The lesson's messages of the student protocol, as JSON text from the
// server: {"type":"paused","reason":...}, {"type":"resumed"},
// {"type":"message","text":...,"at":"HH:MM"} and {"type":"timer","seconds":N}
// (null when the timer was cleared).
#pragma once

#include <optional>
#include <string>

namespace classroom {

std::string pausedMessage(const std::string& reason);
std::string resumedMessage();
std::string classMessage(const std::string& text, const std::string& at);
std::string timerMessage(std::optional<long long> seconds);

}  // namespace classroom
