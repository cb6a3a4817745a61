#include "classroom/api/teacher_record.h"

#include <algorithm>

#include "classroom/files/cast_recorder.h"
#include "classroom/api/class_results.h"
#include "classroom/http/http_util.h"
#include "classroom/session/program_session.h"
#include "classroom/server/server.h"
#include "classroom/files/session_files.h"
#include "classroom/api/teacher_routes.h"

namespace classroom {
namespace {

constexpr const char* kJson = "application/json";

TeacherReply jsonReply(std::string body) { return {200, kJson, std::move(body), ""}; }

std::string dayName(const DayChoice& d) { return d.all() ? "all" : d.day; }

std::string stringList(const std::vector<std::string>& items) {
  std::string out = "[";
  for (const auto& i : items) out += (out.size() > 1 ? "," : "") + jsonString(i);
  return out + "]";
}

TeacherReply classReply(Server& server, const DayChoice& day) {
  std::string grid;
  for (auto& s : server.sessions()) {
    if (s->finished()) continue;
    if (!grid.empty()) grid += ',';
    grid += gridCardJson(*s);
  }
  ClassRecord& record = server.record();
  // The other servers' running sessions, as they left their cards in the shared record.
  for (const auto& card : record.otherCards()) grid += (grid.empty() ? "" : ",") + card;
  const auto since = record.unreachableSince();
  return jsonReply("{\"sessions\":[" + grid + "],\"day\":" + jsonString(dayName(day)) +
                   ",\"today\":" + jsonString(record.today()) + ",\"days\":" + stringList(record.days()) +
                   ",\"record\":" + sessionsJson(record.sessions(day)) +
                   ",\"aviorn\":" + aviornTableJson(record.games(day)) +
                   ",\"diskFull\":" + (server.diskFull() ? "true" : "false") +
                   ",\"stoppedServers\":" + stringList(record.stoppedServers()) +
                   ",\"recordUnreachableSince\":" + jsonString(since ? localMinute(*since).substr(11) : "") + "}");
}

TeacherReply collectReply(Server& server, const DayChoice& day) {
  auto rows = server.record().sessions(day);
  // By student: each student's sessions together, in order of start.
  std::stable_sort(rows.begin(), rows.end(), [](const SessionRow& a, const SessionRow& b) { return a.name < b.name; });
  std::vector<StudentFolder> folders;
  for (const auto& r : rows) folders.push_back({r.name, r.program, r.folder});
  std::string text = folders.empty() ? (day.all() ? std::string("No program has run in this classroom yet.\n")
                                                  : "No program was started on " + day.day + ".\n")
                                     : collectText(folders) + recordingsList(folders);
  return {200, "text/plain; charset=utf-8", std::move(text), "classroom-collect-" + dayName(day) + ".txt"};
}

}  // namespace

bool isTeacherRecordPath(const std::string& path) {
  return path == "/api/teacher/class" || path == "/api/teacher/collect" || path == "/api/teacher/results.csv" ||
         path == "/api/teacher/series";
}

TeacherReply teacherRecordReply(Server& server, const std::string& path, const std::string& query) {
  auto form = parseForm(query);
  const auto day = parseDayChoice(form["day"], server.record().today());
  if (!day) return {400, kJson, "{\"error\":\"The day is YYYY-MM-DD or all.\"}", ""};
  if (path == "/api/teacher/class") return classReply(server, *day);
  if (path == "/api/teacher/collect") return collectReply(server, *day);
  if (path == "/api/teacher/results.csv")
    return {200, "text/csv; charset=utf-8", resultsCsv(server.record().games(*day)),
            "classroom-results-" + dayName(*day) + ".csv"};
  if (path == "/api/teacher/series") return jsonReply(seriesJson(server.record().games(*day)));
  return {404, kJson, "{\"error\":\"No such address.\"}", ""};
}

}  // namespace classroom
