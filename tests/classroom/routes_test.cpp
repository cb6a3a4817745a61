// Every route of the classroom in-process, against a fake view of the
// class: what a browser sends (method, path, cookies, origin, body) and
// what it gets back (status, type, a piece of the body, headers).
#include <gtest/gtest.h>

#include <regex>

#include <map>
#include <string>
#include <vector>

#include "classroom/api/routes.h"
#include "fake_class_view.h"

namespace classroom {
namespace {

// The Origin of the classroom's own page. The POSTs and WebSocket upgrades below are refused with
// 403 when it is absent or another site's.
constexpr const char* kOrigin = "http://classroom.test:8437";
// A whole Cookie header, name and value, equal to the pair that a successful teacher login sets.
constexpr const char* kTeacher = "classroom_teacher=teacher-cookie-value";

// Builds a request as the server would hand it to route(): the target is split at its first '?',
// so "/api/teacher/class?day=all" gives the path "/api/teacher/class" and the query "day=all".
// Header names are written in lower case throughout, as the map's keys are compared exactly.
Request request(std::string method, std::string target, std::map<std::string, std::string> headers = {},
                std::string body = "") {
  Request r;
  r.method = std::move(method);
  const auto q = target.find('?');
  // Without a '?' q is npos, and substr(0, npos) takes the whole target.
  r.path = target.substr(0, q);
  if (q != std::string::npos) r.query = target.substr(q + 1);
  r.headers = std::move(headers);
  // emplace adds the host only when the caller gave none, so a host passed in the headers is kept.
  r.headers.emplace("host", test::FakeClassView::kHost);
  r.address = "192.0.2.7";
  r.body = std::move(body);
  return r;
}

// One exchange: the request, and what must hold of its reply. The name in `what` is printed when
// an expectation fails, since the cases of a table share the same source lines.
struct Case {
  const char* what;
  Request req;
  int status;
  // An empty string here matches whatever type the reply has, because every string starts with the
  // empty one.
  const char* type;      // its beginning
  const char* fragment;  // a piece of the body, "" for none
};

// Sends the cases in order to one view, which keeps its state between them: a session started, a
// pause or a closed class in one case is seen by the next. Moving a case can therefore change the
// results of those after it. The expectations are not fatal, so one wrong reply does not hide the
// rest.
void check(test::FakeClassView& view, const std::vector<Case>& cases) {
  for (const auto& c : cases) {
    const Reply r = route(view, c.req);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.body;
    EXPECT_TRUE(r.type.starts_with(c.type)) << c.what << ": " << r.type;
    // An empty fragment is found at position 0 of any body, the empty body included, so "" checks
    // nothing here.
    EXPECT_NE(r.body.find(c.fragment), std::string::npos) << c.what << ": " << r.body;
  }
}

// The host comes before the route: a foreign Host gets plain text even for the page itself, while
// the refusals of method, origin and API address are JSON. An upgrade needs both the classroom's
// origin and the right path. A GET on a path that only takes POST falls through to the files,
// hence its plain "Not found".
TEST(Routes, TheEdgeRefusesWhatNoPageOfThisClassroomSends) {
  test::FakeClassView view;
  Request foreignHost = request("GET", "/");
  // Assigned after the request is built, replacing the classroom's own host that request() filled
  // in.
  foreignHost.headers["host"] = "evil.example";
  Request upgrade = request("GET", "/ws", {{"origin", kOrigin}});
  // Set by hand, as request() has no parameter for it; without it this would be judged as a plain
  // GET.
  upgrade.upgrade = true;
  Request foreignUpgrade = request("GET", "/ws", {{"origin", "http://evil.example"}});
  foreignUpgrade.upgrade = true;
  Request upgradeElsewhere = request("GET", "/api/class", {{"origin", kOrigin}});
  upgradeElsewhere.upgrade = true;
  check(view, {
      {"a foreign Host", foreignHost, 403, "text/plain", "Unknown host name"},
      {"PUT", request("PUT", "/", {{"origin", kOrigin}}), 405, "application/json", "Not allowed."},
      {"a POST without Origin", request("POST", "/api/start", {}, "name=Ann&program=vestro"), 403,
       "application/json", "Foreign origin."},
      {"a POST from another site", request("POST", "/api/teacher/login", {{"origin", "http://evil.example"}}), 403,
       "application/json", "Foreign origin."},
      {"a POST nowhere", request("POST", "/nowhere", {{"origin", kOrigin}}), 404, "application/json",
       "No such address."},
      {"the WebSocket", upgrade, 101, "", ""},
      {"a WebSocket from another site", foreignUpgrade, 403, "application/json", "Foreign origin."},
      {"a WebSocket elsewhere", upgradeElsewhere, 404, "application/json", "No such address."},
      {"the page", request("GET", "/"), 200, "text/html", "<h1>The classroom</h1>"},
      {"no such file", request("GET", "/nothing.js"), 404, "text/plain", "Not found"},
      {"a POST route by GET is a file", request("GET", "/api/start"), 404, "text/plain", "Not found"},
  });
  // Closing matters because a connection kept open could carry further requests under the same
  // foreign name; an ordinary page leaves the connection open for the next one.
  EXPECT_TRUE(route(view, foreignHost).closes()) << "a foreign Host ends the connection";
  EXPECT_FALSE(route(view, request("GET", "/")).closes());

  // A page is revalidated every time; the browser's copy, when it is this
  // one, gets 304 and no body.
  const Reply page = route(view, request("GET", "/"));
  // "no-cache" lets the browser keep its copy but makes it ask before using it, which is what the
  // ETag is for.
  EXPECT_EQ(page.header("Cache-Control"), "no-cache");
  // Fatal, since the 304 below means nothing if there is no tag to send back.
  ASSERT_FALSE(page.header("ETag").empty());
  // The tag goes back exactly as it came, its quotes included.
  const Reply again = route(view, request("GET", "/", {{"if-none-match", page.header("ETag")}}));
  EXPECT_EQ(again.status, 304);
  EXPECT_EQ(again.body, "");
  // A tag that is not the page's gets the page in full.
  EXPECT_EQ(route(view, request("GET", "/", {{"if-none-match", "\"other\""}})).status, 200);
}

// The order of the cases sets the session ids. Refused starts use none up: Ann with the right code
// gets s1, Bo with the code's cookie s2, and the start through the proxy further down s3.
TEST(Routes, AStudentStartsWithTheClassCodeOnce) {
  test::FakeClassView view;
  // The code comes last in the form, so each case changes the end of the text alone.
  const auto form = [](const char* code) { return std::string("name=Ann&program=vestro&code=") + code; };
  check(view, {
      {"the class", request("GET", "/api/class"), 200, "application/json",
       R"({"code":true,"joining":true,"programs":["aviorn","vestro"]})"},
      {"no code", request("POST", "/api/start", {{"origin", kOrigin}}, "name=Ann&program=vestro"), 403,
       "application/json", "That is not the class code."},
      {"a wrong code", request("POST", "/api/start", {{"origin", kOrigin}}, form("nope")), 403, "application/json",
       "That is not the class code."},
      {"too many tries", request("POST", "/api/start", {{"origin", kOrigin}}, form("too-many")), 429,
       "application/json", "try again in 30 s"},
      {"no such program", request("POST", "/api/start", {{"origin", kOrigin}}, "name=Ann&program=x&code=class-code"),
       400, "application/json", "There is no such program here."},
      {"the right code", request("POST", "/api/start", {{"origin", kOrigin}}, form("class-code")), 200,
       "application/json", R"({"session":"s1.secret-s1","name":"Ann"})"},
      {"the code's cookie instead", request("POST", "/api/start",
                                            {{"origin", kOrigin}, {"cookie", "classroom_class=class-cookie-value"}},
                                            "name=Bo&program=vestro"),
       200, "application/json", R"("name":"Bo")"},
  });
  const Reply tooMany = route(view, request("POST", "/api/start", {{"origin", kOrigin}}, form("too-many")));
  // The same 30 seconds as in the sentence of the body, here as the bare number that the HTTP
  // header takes.
  EXPECT_EQ(tooMany.header("Retry-After"), "30");

  // The cookies a right code sets: the code's, then the session's; Secure
  // behind a proxy that speaks https.
  Request viaProxy = request("POST", "/api/start", {{"origin", kOrigin}, {"x-forwarded-proto", "https"}},
                             form("class-code"));
  // Posted to the same view after two successful starts, which is why its session is the third.
  const Reply started = route(view, viaProxy);
  std::vector<std::string> cookies;
  // Set-Cookie occurs twice in the reply, so the headers are walked one by one instead of asking
  // for a single value by name.
  for (const auto& [name, value] : started.headers)
    if (name == "Set-Cookie") cookies.push_back(value);
  // Fatal, as the two lines below index the list.
  ASSERT_EQ(cookies.size(), 2u);
  // Secure appears because x-forwarded-proto says https; the teacher's login in a later test sends
  // no such header and gets the same attributes without it.
  EXPECT_EQ(cookies[0], "classroom_class=class-cookie-value; Path=/; HttpOnly; SameSite=Strict; Secure");
  EXPECT_EQ(cookies[1], "classroom_session=s3.secret-s3; Path=/; HttpOnly; SameSite=Strict; Secure");
}

// A token is the session's id, a dot and its secret, sent in the x-session header or in the
// session cookie. The id alone is not enough. A wrong token is no error for resume, which answers
// 200 with false so that the page can simply show its start form, but the printouts are refused
// with 403.
TEST(Routes, AStudentsSessionByItsTokenOnly) {
  test::FakeClassView view;
  auto ann = view.addSession("a1", "Ann");
  // Written without a line end; the printouts route is expected to answer "first page\n", so the
  // newline is added on the way out.
  view.data().write("a1/printouts/0001.txt", "first page");
  const std::string token = "a1.secret-a1";
  check(view, {
      {"a session waiting for its browser", request("GET", "/api/resume", {{"x-session", token}}), 200,
       "application/json", R"({"resume":true})"},
      {"its cookie instead", request("GET", "/api/resume", {{"cookie", "classroom_session=" + token}}), 200,
       "application/json", R"({"resume":true})"},
      {"a wrong secret", request("GET", "/api/resume", {{"x-session", "a1.guess"}}), 200, "application/json",
       R"({"resume":false})"},
      {"the printouts", request("GET", "/api/printouts", {{"x-session", token}}), 200, "text/plain",
       "first page\n"},
      {"no printouts without the token", request("GET", "/api/printouts", {{"x-session", "a1"}}), 403,
       "application/json", "No such session."},
  });
  // Named after the student, the program and the session's start.
  const std::string named = route(view, request("GET", "/api/printouts", {{"x-session", token}})).header("Content-Disposition");
  // regex_match must cover the whole header, so nothing may follow the closing quote. The pattern
  // takes any four digits after the program's name, "Ann-vestro-0905.txt" for one.
  EXPECT_TRUE(std::regex_match(named, std::regex(R"(attachment; filename="Ann-vestro-\d{4}\.txt")"))) << named;
}

// The cookie is judged before the address: the path /api/teacher/nothing gives 403 when signed out
// and 404 when signed in, so a student cannot learn which addresses exist. The login route is the
// exception, needing the code instead of the cookie.
TEST(Routes, TheTeachersAddressesNeedTheTeachersCookie) {
  test::FakeClassView view;
  // A name with markup in it, to follow through the class list, where it must come out escaped,
  // and into a file name.
  view.addSession("a1", "<b>Ann</b>");
  // The results begin with the UTF-8 byte order mark, by which spreadsheets recognise the
  // encoding, and their lines end in CRLF. The recording of a1 is not found at this point because
  // its file is written only after the table has run.
  check(view, {
      {"the class, signed out", request("GET", "/api/teacher/class"), 403, "application/json",
       "The teacher's code is needed."},
      {"a teacher's address that is none, signed out", request("GET", "/api/teacher/nothing"), 403,
       "application/json", "The teacher's code is needed."},
      {"ending, signed out", request("POST", "/api/teacher/end", {{"origin", kOrigin}}, "session=a1"), 403,
       "application/json", "The teacher's code is needed."},
      {"a wrong teacher code", request("POST", "/api/teacher/login", {{"origin", kOrigin}}, "code=nope"), 403,
       "application/json", "That is not the teacher code."},
      {"the teacher code", request("POST", "/api/teacher/login", {{"origin", kOrigin}}, "code=teacher-code"), 200,
       "application/json", "{}"},
      {"the class: the grid's card, page-safe", request("GET", "/api/teacher/class", {{"cookie", kTeacher}}), 200,
       "application/json", R"("student":"\u003cb\u003eAnn\u003c/b\u003e","program":"vestro")"},
      {"the class of every day", request("GET", "/api/teacher/class?day=all", {{"cookie", kTeacher}}), 200,
       "application/json", R"("day":"all")"},
      {"a day that is none", request("GET", "/api/teacher/class?day=monday", {{"cookie", kTeacher}}), 400,
       "application/json", "The day is YYYY-MM-DD or all."},
      {"the results", request("GET", "/api/teacher/results.csv?day=all", {{"cookie", kTeacher}}), 200, "text/csv",
       "\xEF\xBB\xBFstudent,started,date,day,ROI,total profit (thousands),how it ended,round\r\n"},
      {"the series", request("GET", "/api/teacher/series", {{"cookie", kTeacher}}), 200, "application/json", "[]"},
      {"Collect", request("GET", "/api/teacher/collect?day=all", {{"cookie", kTeacher}}), 200, "text/plain", ""},
      {"the join box", request("GET", "/api/teacher/join", {{"cookie", kTeacher}}), 200, "application/json",
       R"("code":"class-code","qr":"\u003csvg)"},
      {"a recording that is none", request("GET", "/api/teacher/cast?session=a1", {{"cookie", kTeacher}}), 404,
       "application/json", "No such recording."},
      {"a recording of no session", request("GET", "/api/teacher/cast?session=../x", {{"cookie", kTeacher}}), 404,
       "application/json", "No such recording."},
      {"no such teacher's address", request("GET", "/api/teacher/nothing", {{"cookie", kTeacher}}), 404,
       "application/json", "No such address."},
      {"ending a session", request("POST", "/api/teacher/end", {{"origin", kOrigin}, {"cookie", kTeacher}},
                                   "session=a1"),
       200, "application/json", "{}"},
      {"ending none", request("POST", "/api/teacher/end", {{"origin", kOrigin}, {"cookie", kTeacher}}, "session=zz"),
       404, "application/json", "No such program is running."},
      {"ending an address's sessions, signed out",
       request("POST", "/api/teacher/end-address", {{"origin", kOrigin}}, "address=127.0.0.9"), 403,
       "application/json", "The teacher's code is needed."},
      {"ending an address's sessions",
       request("POST", "/api/teacher/end-address", {{"origin", kOrigin}, {"cookie", kTeacher}}, "address=127.0.0.9"),
       200, "application/json", R"({"ok":true,"ended":2})"},
      {"ending an address with none",
       request("POST", "/api/teacher/end-address", {{"origin", kOrigin}, {"cookie", kTeacher}}, "address=10.1.1.1"),
       404, "application/json", "No program of that address is running."},
  });
  // What the view was asked to end, in order. "zz" is listed although its reply was 404: the route
  // passes the id on and the answer comes from the view. Each signed-out attempt is missing, since
  // it was refused before reaching the view; otherwise "a1" would stand here twice.
  EXPECT_EQ(view.ended, (std::vector<std::string>{"a1", "zz"}));
  EXPECT_EQ(view.endedAddresses, (std::vector<std::string>{"127.0.0.9", "10.1.1.1"}));
  const Reply login = route(view, request("POST", "/api/teacher/login", {{"origin", kOrigin}}, "code=teacher-code"));
  // The value is the one in kTeacher, so the cookie a login hands out is the cookie that the
  // signed-in cases send.
  EXPECT_EQ(login.header("Set-Cookie"), "classroom_teacher=teacher-cookie-value; Path=/; HttpOnly; SameSite=Strict");
  // With the file in place the request that got 404 in the table now gets 200 and the file's bytes
  // unchanged.
  view.data().write("a1/session.cast", "{\"version\": 2}\n");
  const Reply cast = route(view, request("GET", "/api/teacher/cast?session=a1", {{"cookie", kTeacher}}));
  EXPECT_EQ(cast.status, 200);
  EXPECT_EQ(cast.body, "{\"version\": 2}\n");
  // The characters <, > and / are dropped from the student's name, so "<b>Ann</b>" becomes "bAnnb"
  // and cannot break the quoted file name or add a folder to it.
  EXPECT_EQ(cast.header("Content-Disposition"), "attachment; filename=\"bAnnb-vestro.cast\"");
}

// The Lesson bar's routes: each control, and every bad input refused with a
// sentence and nothing changed.
TEST(Routes, TheTeacherRunsTheLessonAndBadInputChangesNothing) {
  test::FakeClassView view;
  auto ann = view.addSession("a1", "Ann");
  // A POST that passes both the origin and the cookie check, so a refusal in the cases using it
  // comes from the input itself.
  const auto teacherPost = [](const char* path, std::string body = "") {
    return request("POST", path, {{"origin", kOrigin}, {"cookie", kTeacher}}, std::move(body));
  };
  // The lesson as its route tells it, kept as text to compare after the refusals.
  const std::string before = route(view, request("GET", "/api/teacher/lesson", {{"cookie", kTeacher}})).body;
  // The limits are tried one step outside: 41 characters for a label of 40, 201 for a message of
  // 200, day 366 of 365, 241 minutes of 240. In the form %0A decodes to a line feed, %FF to a byte
  // that UTF-8 does not allow, and "+++" to three blanks, which count as no message. The
  // signed-out pause must leave the lesson alone as well.
  check(view, {
      {"signed out", request("POST", "/api/teacher/pause", {{"origin", kOrigin}}), 403, "application/json",
       "The teacher's code is needed."},
      {"the lesson, signed out", request("GET", "/api/teacher/lesson"), 403, "application/json", "teacher's code"},
      {"the board, signed out", request("GET", "/teacher/board"), 403, "application/json", "teacher's code"},
      {"a label of 41", teacherPost("/api/teacher/round", "label=" + std::string(41, 'x')), 400, "application/json",
       "at most 40 characters"},
      {"a label of two lines", teacherPost("/api/teacher/round", "label=a%0Ab"), 400, "application/json", "one line"},
      {"a label not UTF-8", teacherPost("/api/teacher/round", "label=%FF"), 400, "application/json", "one line"},
      {"no message", teacherPost("/api/teacher/message", "text="), 400, "application/json", "1 to 200 characters"},
      {"blanks for a message", teacherPost("/api/teacher/message", "text=+++"), 400, "application/json", "1 to 200"},
      {"a message of 201", teacherPost("/api/teacher/message", "text=" + std::string(201, 'm')), 400,
       "application/json", "1 to 200"},
      {"day 366", teacherPost("/api/teacher/stop-at", "day=366"), 400, "application/json", "from 1 to 365"},
      {"day -1", teacherPost("/api/teacher/stop-at", "day=-1"), 400, "application/json", "from 1 to 365"},
      {"no day", teacherPost("/api/teacher/stop-at"), 400, "application/json", "from 1 to 365"},
      {"241 minutes", teacherPost("/api/teacher/timer", "minutes=241"), 400, "application/json", "from 1 to 240"},
      {"minutes in words", teacherPost("/api/teacher/timer", "minutes=ten"), 400, "application/json", "1 to 240"},
      {"pause at zero as a word", teacherPost("/api/teacher/timer", "minutes=5&pause=yes"), 400, "application/json",
       "pause=1"},
      {"joining as a word", teacherPost("/api/teacher/joining", "open=yes"), 400, "application/json", "open=1"},
  });
  // One comparison of the whole body covers the label, message, day, timer, pause and joining
  // together.
  EXPECT_EQ(route(view, request("GET", "/api/teacher/lesson", {{"cookie", kTeacher}})).body, before)
      << "a refused input changed the lesson";

  // Each step builds on those before it. The label "+Plan+B+" decodes to " Plan B " and is
  // trimmed; 2 minutes become 120 seconds. The pause shows on the card until the resume clears it
  // along with day 60. With joining closed Bo is refused, but a browser whose cookie names a
  // running session may still start a program. That start is s2, so ending all ends two: a1 and
  // s2.
  check(view, {
      {"a round without a label", teacherPost("/api/teacher/round"), 200, "application/json",
       R"("round":1,"label":"Round 1")"},
      {"a round with its label", teacherPost("/api/teacher/round", "label=+Plan+B+"), 200, "application/json",
       R"("round":2,"label":"Plan B")"},
      {"a message, as typed", teacherPost("/api/teacher/message", "text=%3Cb%3Elook%3C%2Fb%3E"), 200,
       "application/json", R"("text":"\u003cb\u003elook\u003c/b\u003e")"},
      {"a stop-at day", teacherPost("/api/teacher/stop-at", "day=60"), 200, "application/json", R"("stopAt":60)"},
      {"the pause", teacherPost("/api/teacher/pause"), 200, "application/json", R"({"ok":true,"lesson":{)"},
      {"a timer", teacherPost("/api/teacher/timer", "minutes=2&pause=1"), 200, "application/json",
       R"("timer":{"seconds":120,"pause":true})"},
      {"the card of a held session", request("GET", "/api/teacher/class", {{"cookie", kTeacher}}), 200,
       "application/json", R"("status":"paused")"},
      {"the resume clears the day", teacherPost("/api/teacher/resume"), 200, "application/json",
       R"("paused":false,"stopAt":0)"},
      {"joining closed", teacherPost("/api/teacher/joining", "open=0"), 200, "application/json", R"("joining":false)"},
      {"a new student refused", request("POST", "/api/start", {{"origin", kOrigin}}, "name=Bo&program=vestro&code=class-code"),
       403, "application/json", "The class is closed to new students. Ask the teacher."},
      {"the start page told", request("GET", "/api/class"), 200, "application/json", R"("joining":false)"},
      {"a browser whose program runs", request("POST", "/api/start",
                                               {{"origin", kOrigin}, {"cookie", "classroom_session=a1.secret-a1"}},
                                               "name=Ann&program=vestro&code=class-code"),
       200, "application/json", R"("name":"Ann")"},
      {"joining open", teacherPost("/api/teacher/joining", "open=1"), 200, "application/json", R"("joining":true)"},
      {"end all", teacherPost("/api/teacher/end-all"), 200, "application/json", R"("ended":2)"},
  });
  // Sessions started in a round belong to it.
  EXPECT_EQ(view.record().session("s2")->roundLabel, "Plan B");
  // a1 was added before the first round was opened, and round 0 stands for none.
  EXPECT_EQ(view.record().session("a1")->round, 0);

  // The timer at zero pauses the class when asked to; the state survives a restart.
  view.now += 121;
  // The timer was set to 120 seconds and the clock has just moved on by 121. The resume had left
  // the class unpaused, so the pause seen next comes from this tick.
  view.lesson().tick();
  EXPECT_TRUE(view.lesson().state().paused);
  // One second past its end the timer reads 0, not a negative number.
  EXPECT_EQ(view.lesson().state().timerSeconds(view.now), 0);
  // A second control over the same record stands in for the restarted server. Its list of running
  // sessions is empty, so the state checked below can only have come from the record.
  const LessonControl again(view.record(), {[] { return std::vector<std::shared_ptr<ProgramSession>>{}; }});
  EXPECT_TRUE(again.state().paused);
  EXPECT_EQ(again.state().round, 2);
  EXPECT_EQ(again.state().roundLabel, "Plan B");
  // The timer is still there and marked as up, so a restart neither forgets it nor starts it
  // again.
  EXPECT_TRUE(again.state().timer && again.state().timer->up);
  // Fatal, because the next line reads through the optional.
  ASSERT_TRUE(again.state().message);
  // The record keeps the text as typed; the escapes seen in the table belong to the JSON reply.
  EXPECT_EQ(again.state().message->text, "<b>look</b>");
}

}  // namespace
}  // namespace classroom
