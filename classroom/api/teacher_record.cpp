/*
 * Answers the teacher's questions about a day, or all days: the class page, the collected texts,
 * the results as CSV and the series as JSON. Each handler runs inside forDay(), which settles the
 * day once and refuses a malformed one, so the lambdas can rely on a valid choice. Sessions
 * running here come from the view; past ones and those of other servers come from the shared
 * record.
 */
#include "classroom/api/teacher_record.h"

#include <algorithm>
#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>
#include <optional>
#include <tuple>

#include "classroom/record/class_results.h"
#include "classroom/api/teacher_routes.h"
#include "classroom/files/cast_recorder.h"
#include "classroom/files/session_files.h"
#include "classroom/record/class_record.h"
#include "classroom/session/program_session.h"
#include "classroom/text/names.h"

namespace classroom {
namespace {

// Used both in the JSON and in the names of downloaded files, so it is either "all" or the day as
// text.
std::string dayName(const DayChoice& d) { return d.all() ? "all" : d.day; }

// The day the request asks for; an answer of its own when it names none.
template <typename Answer>
Reply forDay(ClassView& view, const Request& req, Answer answer) {
  // Today is passed in as the record sees it, for a request that leaves the day open.
  const auto day = parseDayChoice(req.param("day"), view.record().today());
  if (!day) return errorReply(400, "The day is YYYY-MM-DD or all.");
  return answer(*day);
}

}  // namespace

Reply teacherClass(ClassView& view, const Request& req) {
  return forDay(view, req, [&](const DayChoice& day) {
    boost::json::array grid;
    for (auto& s : view.sessions())
      if (!s->finished()) grid.push_back(gridCard(*s));
    // A reference, not a copy: the calls below all ask the one record the view holds.
    ClassRecord& record = view.record();
    // The other servers' running sessions, as they left their cards in the shared record.
    for (const auto& card : record.otherCards()) grid.push_back(boost::json::parse(card));
    boost::json::array days;
    for (const auto& d : record.days()) days.emplace_back(d);
    boost::json::array stopped;
    for (const auto& name : record.stoppedServers()) stopped.emplace_back(name);
    // Unset while the record can be reached, and the page then gets "". Otherwise the first eleven
    // characters, the length of "YYYY-MM-DD ", are cut off and the time remains.
    const auto since = record.unreachableSince();
    return jsonReply({{"sessions", std::move(grid)},
                      {"day", dayName(day)},
                      {"today", record.today()},
                      {"days", std::move(days)},
                      {"record", sessionsList(record.sessions(day))},
                      {"aviorn", aviornTable(record.games(day))},
                      {"diskFull", view.diskFull()},
                      {"sandboxOff", view.settings().sandboxOff},
                      {"stoppedServers", std::move(stopped)},
                      {"recordUnreachableSince", since ? localMinute(*since).substr(11) : ""}});
  });
}

Reply teacherCollect(ClassView& view, const Request& req) {
  return forDay(view, req, [&](const DayChoice& day) {
    // A copy of the rows to sort. The sort is stable because equal names must keep the order in
    // which the record gave them.
    auto rows = view.record().sessions(day);
    // By round of the lesson, then by student as people sort names: each
    // student's sessions together, in order of start, each headed with its
    // start (and its day, among days).
    std::stable_sort(rows.begin(), rows.end(), [](const SessionRow& a, const SessionRow& b) {
      if (a.round != b.round) return a.round < b.round;
      return nameBefore(a.name, b.name);
    });
    // Headings appear only if some row belongs to a round; on a day without rounds the text has
    // none, not even "Before the first round".
    const bool rounds = std::any_of(rows.begin(), rows.end(), [](const SessionRow& r) { return r.round > 0; });
    // For a single day the date would repeat in every heading, so "2025-03-04 11:35" becomes
    // "11:35"; for all days, or a text without a blank, it stays whole.
    auto startOf = [&day](const SessionRow& r) {
      const auto blank = r.started.find(' ');
      return day.all() || blank == std::string::npos ? r.started : r.started.substr(blank + 1);
    };
    // Gathers this server's folders over all rounds for the list of recordings at the end, while
    // `group` below holds those of one round.
    std::vector<StudentFolder> folders;
    std::string text;
    ClassRecord& record = view.record();
    // Each pass takes one run of rows with the same round, which the sort has put side by side.
    // Rounds 0, 0, 2 give the runs 0 to 1 and 2 to 2. Row i always matches itself, so j moves past
    // i and the loop ends.
    for (std::size_t i = 0; i < rows.size();) {
      std::vector<StudentFolder> group;
      std::string elsewhere;
      std::size_t j = i;
      for (; j < rows.size() && rows[j].round == rows[i].round; ++j) {
        const SessionRow& r = rows[j];
        // Only folders of this server can be read from disk; the others' text goes into
        // `elsewhere` and follows this server's students within the round.
        if (!record.elsewhere(r)) {
          group.push_back({r.name, r.program, r.folder, startOf(r)});
          continue;
        }
        // Another server's session: its text as that server kept it in the shared record.
        auto kept = record.collectText(r.id);
        // Each piece begins with a newline to set it off from the one before. A session whose text
        // is not in the record yet still gets a heading and a note, so the student is not silently
        // left out.
        elsewhere += "\n" + (kept ? *kept
                                   : "==== " + r.name + " (" + r.program + ") ====\n(kept on the server " + r.server +
                                         ", which has not shared it yet)\n");
      }
      if (rounds)
        text += "######## " + (rows[i].round > 0 ? rows[i].roundLabel : std::string("Before the first round")) +
                " ########\n\n";
      if (!group.empty()) text += collectText(group);
      // With nothing of this server before it, the leading newline of `elsewhere` is dropped; the
      // inner test keeps substr() within an empty string.
      text += group.empty() ? elsewhere.substr(elsewhere.empty() ? 0 : 1) : elsewhere;
      folders.insert(folders.end(), group.begin(), group.end());
      i = j;
    }
    if (rows.empty())
      text = day.all() ? std::string("No program has run in this classroom yet.\n")
                       : "No program was started on " + day.day + ".\n";
    else
      text += recordingsList(folders);
    return download("text/plain; charset=utf-8", std::move(text), "classroom-collect-" + dayName(day) + ".txt");
  });
}

Reply teacherResultsCsv(ClassView& view, const Request& req) {
  return forDay(view, req, [&](const DayChoice& day) {
    // The same games as in the class page's table, so the file agrees with the day shown there.
    return download("text/csv; charset=utf-8", resultsCsv(view.record().games(day)),
                    "classroom-results-" + dayName(day) + ".csv");
  });
}

Reply teacherSeries(ClassView& view, const Request& req) {
  return forDay(view, req, [&](const DayChoice& day) {
    // seriesJson() returns finished text, so the reply is built directly and not through
    // jsonReply(), which takes an object.
    return Reply{200, "application/json", seriesJson(view.record().games(day)), {}};
  });
}

}  // namespace classroom
