// The teacher's addresses that read the record of the class:
//   GET /api/teacher/class?day=      the running programs' grid, the day's sessions and airline table
//   GET /api/teacher/collect?day=    every idea log and printout of the day's sessions, by student
//   GET /api/teacher/results.csv?day= one row per aviorn game
//   GET /api/teacher/series?day=     each aviorn game's course, for the chart
// `day` is YYYY-MM-DD, "all", or absent for today.
#pragma once

#include <string>

namespace classroom {

class Server;

struct TeacherReply {
  int status = 200;
  std::string type;
  std::string body;
  std::string fileName;  // "" unless a download
};

// `path` without its query; `query` the text after '?'. Nullptr-free:
// every path here gets a reply, 404 for one it does not know.
bool isTeacherRecordPath(const std::string& path);
TeacherReply teacherRecordReply(Server& server, const std::string& path, const std::string& query);

}  // namespace classroom
