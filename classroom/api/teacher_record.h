// The teacher's addresses that read the record of the class:
//   GET /api/teacher/class?day=       the running programs' grid, the day's sessions and airline table
//   GET /api/teacher/collect?day=     every idea log and printout of the day's sessions, by student
//   GET /api/teacher/results.csv?day= one row per aviorn game
//   GET /api/teacher/series?day=      each aviorn game's course, for the chart
// `day` is YYYY-MM-DD, "all", or absent for today; anything else is 400.
#pragma once

#include "classroom/api/class_view.h"
#include "classroom/http/reply.h"
#include "classroom/http/request.h"

namespace classroom {

Reply teacherClass(ClassView& view, const Request& req);
Reply teacherCollect(ClassView& view, const Request& req);
Reply teacherResultsCsv(ClassView& view, const Request& req);
Reply teacherSeries(ClassView& view, const Request& req);

}  // namespace classroom
