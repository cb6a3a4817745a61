#include "classroom/http/http_connection.h"

#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>

#include "classroom/http/http_util.h"
#include "classroom/server/names.h"
#include "classroom/protocol/peer.h"
#include "classroom/session/program_session.h"
#include "classroom/server/server.h"
#include "classroom/files/session_files.h"
#include "classroom/api/session_routes.h"
#include "classroom/api/teacher_record.h"
#include "classroom/api/teacher_routes.h"
#include "classroom/files/cast_recorder.h"

namespace classroom {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

constexpr const char* kClassCookie = "classroom_class";
constexpr const char* kTeacherCookie = "classroom_teacher";
constexpr const char* kSessionCookie = "classroom_session";

using Request = HttpConnection::Request;
using Response = HttpConnection::Response;

void common(Response& res) {
  res.set(http::field::server, "classroom");
  res.set("X-Content-Type-Options", "nosniff");
  res.set("X-Frame-Options", "DENY");
  res.set("Referrer-Policy", "no-referrer");
  res.set("Content-Security-Policy",
          "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
          "connect-src 'self'; frame-ancestors 'none'");
}

Response reply(const Request& req, http::status status, std::string type, std::string body) {
  Response res{status, req.version()};
  common(res);
  res.set(http::field::content_type, type);
  res.set(http::field::cache_control, "no-store");
  res.keep_alive(req.keep_alive());
  res.body() = std::move(body);
  res.prepare_payload();
  return res;
}

Response json(const Request& req, http::status status, std::string body) {
  return reply(req, status, "application/json", std::move(body));
}

Response error(const Request& req, http::status status, const std::string& text) {
  return json(req, status, "{\"error\":" + jsonString(text) + "}");
}

Response tooMany(const Request& req, const CodeCheck& check) {
  Response res = error(req, http::status::too_many_requests,
                       "Too many attempts: try again in " + std::to_string(check.retryAfterSeconds) + " s.");
  res.set(http::field::retry_after, std::to_string(check.retryAfterSeconds));
  return res;
}

std::string cookieHeader(const Request& req, const char* name, const std::string& value) {
  std::string c = std::string(name) + "=" + value + "; Path=/; HttpOnly; SameSite=Strict";
  if (req["X-Forwarded-Proto"] == "https") c += "; Secure";
  return c;
}

bool hasCookie(const Request& req, const char* name, const std::string& expected) {
  return sameCode(cookieValue(req[http::field::cookie], name), expected);
}

// A request that changes something, or opens a WebSocket, must come from a
// page of this server: its Origin names the Host it was sent to.
bool sameOrigin(const Request& req) { return originMatchesHost(req[http::field::origin], req[http::field::host]); }

std::string path(const Request& req) {
  std::string target(req.target());
  auto q = target.find('?');
  return q == std::string::npos ? target : target.substr(0, q);
}

Response staticFile(Server& server, const Request& req) {
  const StaticFile* f = server.files().find(path(req));
  if (!f) return reply(req, http::status::not_found, "text/plain; charset=utf-8", "Not found\n");
  Encoding encoding = chooseEncoding(req[http::field::accept_encoding], *f);
  const std::string& bytes = bodyIn(*f, encoding);
  Response res{http::status::ok, req.version()};
  common(res);
  res.set(http::field::content_type, f->type);
  const std::string etag = etagIn(*f, encoding);
  res.set(http::field::etag, etag);
  res.set(http::field::vary, "Accept-Encoding");
  res.set(http::field::cache_control, f->page ? "no-cache" : "public, max-age=3600");
  res.keep_alive(req.keep_alive());
  if (req[http::field::if_none_match] == etag) {
    res.result(http::status::not_modified);
    res.prepare_payload();
    return res;
  }
  if (encoding != Encoding::Identity) res.set(http::field::content_encoding, encodingName(encoding));
  if (req.method() != http::verb::head) res.body() = bytes;
  res.prepare_payload();
  if (req.method() == http::verb::head) res.content_length(bytes.size());
  return res;
}

// POST /api/start: name, program and (when the class has one) the class
// code, or the cookie an earlier right code gave.
Response startProgram(Server& server, const Request& req, const std::string& address) {
  auto form = parseForm(req.body());
  bool codeCookie = false;
  if (server.classCodeRequired() && !hasCookie(req, kClassCookie, server.classCookie())) {
    CodeCheck check = server.checkClassCode(form["code"], address);
    if (check.verdict == CodeCheck::Verdict::tooMany) return tooMany(req, check);
    if (check.verdict != CodeCheck::Verdict::right)
      return error(req, http::status::forbidden, "That is not the class code.");
    codeCookie = true;
  }
  StartResult r = server.start(form["name"], form["program"]);
  if (!r.session) return error(req, static_cast<http::status>(r.status), r.error);
  Response res = json(req, http::status::ok,
                      "{\"session\":" + jsonString(r.session->id() + "." + r.session->secret()) +
                          ",\"name\":" + jsonString(r.session->student()) + "}");
  if (codeCookie) res.insert(http::field::set_cookie, cookieHeader(req, kClassCookie, server.classCookie()));
  res.insert(http::field::set_cookie, cookieHeader(req, kSessionCookie, r.session->id() + "." + r.session->secret()));
  return res;
}

// The student's session: the token the page sends in X-Session, or the one
// its cookie holds.
std::shared_ptr<ProgramSession> studentSession(Server& server, const Request& req) {
  std::string token(req["X-Session"]);
  if (token.empty()) token = cookieValue(req[http::field::cookie], kSessionCookie);
  return server.byToken(token);
}

// GET /api/resume: whether this browser's program waits for it after a lost connection.
Response resume(Server& server, const Request& req) {
  auto s = studentSession(server, req);
  bool waiting = s && !s->finished() && !s->ending() && s->detached();
  return json(req, http::status::ok, std::string("{\"resume\":") + (waiting ? "true" : "false") + "}");
}

// GET /api/printouts: the session's printouts as one text.
Response studentPrintouts(Server& server, const Request& req) {
  std::string folder;
  if (auto s = studentSession(server, req)) {
    folder = s->folder();
  } else {  // an ended session: its row in the record
    std::string token(req["X-Session"]);
    if (token.empty()) token = cookieValue(req[http::field::cookie], kSessionCookie);
    if (auto row = server.record().byToken(token)) folder = row->folder;
  }
  if (folder.empty()) return error(req, http::status::forbidden, "No such session.");
  std::string text;
  for (const auto& [file, body] : printouts(folder)) {
    text += body;
    if (!body.empty() && body.back() != '\n') text += '\n';
  }
  Response res = reply(req, http::status::ok, "text/plain; charset=utf-8", text);
  res.set(http::field::content_disposition, attachment("printout.txt"));
  return res;
}

Response teacherLogin(Server& server, const Request& req, const std::string& address) {
  auto form = parseForm(req.body());
  CodeCheck check = server.checkTeacherCode(form["code"], address);
  if (check.verdict == CodeCheck::Verdict::tooMany) return tooMany(req, check);
  if (check.verdict != CodeCheck::Verdict::right)
    return error(req, http::status::forbidden, "That is not the teacher code.");
  Response res = json(req, http::status::ok, "{}");
  res.set(http::field::set_cookie, cookieHeader(req, kTeacherCookie, server.teacherCookie()));
  return res;
}

// The teacher's addresses that read the record (teacher_record.h).
Response teacherRecord(Server& server, const Request& req, const std::string& p) {
  const std::string target(req.target());
  const auto q = target.find('?');
  TeacherReply r = teacherRecordReply(server, p, q == std::string::npos ? "" : target.substr(q + 1));
  Response res = reply(req, static_cast<http::status>(r.status), r.type, std::move(r.body));
  if (!r.fileName.empty()) res.set(http::field::content_disposition, attachment(r.fileName));
  return res;
}

// GET /api/teacher/cast?session=ID: the session's recording.
Response teacherCast(Server& server, const Request& req) {
  std::string target(req.target());
  auto q = target.find('?');
  auto f = castFile(server, parseForm(q == std::string::npos ? "" : target.substr(q + 1))["session"]);
  if (!f) return error(req, http::status::not_found, "No such recording.");
  Response res = reply(req, http::status::ok, "application/x-asciicast", std::move(f->body));
  res.set(http::field::content_disposition, attachment(f->downloadName));
  return res;
}

}  // namespace

HttpConnection::HttpConnection(Server& server, boost::asio::ip::tcp::socket socket, std::string address)
    : server_(server), address_(std::move(address)), stream_(std::move(socket)) {
  server_.connectionOpened();
  server_.addressOpened(address_);
  server_.httpOpened(this);
}

HttpConnection::~HttpConnection() {
  server_.httpClosed(this);
  server_.addressClosed(address_);
  server_.connectionClosed();
}

void HttpConnection::start() { readRequest(); }

void HttpConnection::abort() {
  beast::error_code ignored;
  stream_.socket().close(ignored);
}

void HttpConnection::readRequest() {
  parser_.emplace();
  parser_->body_limit(kMaxBody);
  parser_->header_limit(kMaxHeader);
  stream_.expires_after(kRequestTime);
  auto self = shared_from_this();
  http::async_read(stream_, buffer_, *parser_, [self](beast::error_code ec, std::size_t) {
    // A request that cannot be read to its end gets its answer, and the
    // connection ends: what follows it cannot be told from its body.
    Request r;
    r.version(11);
    if (ec == http::error::body_limit || ec == http::error::header_limit || ec == http::error::buffer_overflow)
      return self->send(reply(r, http::status::payload_too_large, "text/plain; charset=utf-8", "Too large\n"), true);
    if (ec == beast::error::timeout || ec == http::error::end_of_stream || ec == boost::asio::error::eof ||
        ec == boost::asio::error::connection_reset || ec == boost::asio::error::operation_aborted)
      return;
    if (ec) return self->send(reply(r, http::status::bad_request, "text/plain; charset=utf-8", "Bad request\n"), true);
    self->handle(self->parser_->release());
  });
}

void HttpConnection::handle(Request req) {
  // Only the names this classroom is served under: a page of a foreign
  // name that resolves to this machine gets nothing.
  if (!server_.hostAllowed(req[http::field::host]))
    return send(reply(req, http::status::forbidden, "text/plain; charset=utf-8", "Unknown host name\n"), true);
  std::string p = path(req);
  bool teacher = hasCookie(req, kTeacherCookie, server_.teacherCookie());

  if (beast::websocket::is_upgrade(req)) {
    if (p != "/ws") return send(error(req, http::status::not_found, "No such address."));
    if (!sameOrigin(req)) return send(error(req, http::status::forbidden, "Foreign origin."));
    stream_.expires_never();
    std::string cookieToken = cookieValue(req[http::field::cookie], kSessionCookie);
    // The WebSocket goes on counting against its client's address.
    server_.addressOpened(address_);
    std::shared_ptr<Peer> peer(new Peer(server_, std::move(stream_), teacher, std::move(cookieToken)),
                               [server = &server_, alive = server_.alive(), address = address_](Peer* p) {
                                 delete p;
                                 if (!alive.expired()) server->addressClosed(address);
                               });
    peer->start(std::move(req));
    return;
  }

  if (req.method() == http::verb::get || req.method() == http::verb::head) {
    if (p == "/api/printouts") return send(studentPrintouts(server_, req));
    if (p == "/api/resume") return send(resume(server_, req));
    if (p.rfind("/api/teacher/", 0) == 0) {
      if (!teacher) return send(error(req, http::status::forbidden, "The teacher's code is needed."));
      if (isTeacherRecordPath(p)) return send(teacherRecord(server_, req, p));
      if (p == "/api/teacher/join") return send(json(req, http::status::ok, joinJson(server_)));
      if (p == "/api/teacher/cast") return send(teacherCast(server_, req));
      return send(error(req, http::status::not_found, "No such address."));
    }
    if (p == "/api/class") {
      return send(json(
          req, http::status::ok,
          std::string("{\"code\":") + (server_.classCodeRequired() ? "true" : "false") + ",\"programs\":[" +
              [&] {
                std::string list;
                for (const auto& [name, path] : server_.settings().programs)
                  list += (list.empty() ? "" : ",") + jsonString(name);
                return list;
              }() +
              "]}"));
    }
    return send(staticFile(server_, req));
  }
  if (req.method() == http::verb::post) {
    if (!sameOrigin(req)) return send(error(req, http::status::forbidden, "Foreign origin."));
    if (p == "/api/start") return send(startProgram(server_, req, address_));
    if (p == "/api/teacher/login") return send(teacherLogin(server_, req, address_));
    if (p == "/api/teacher/end") {
      RouteAnswer a = teacherEnd(server_, req.body(), teacher);
      return send(json(req, static_cast<http::status>(a.status), std::move(a.json)));
    }
    return send(error(req, http::status::not_found, "No such address."));
  }
  send(error(req, http::status::method_not_allowed, "Not allowed."));
}

void HttpConnection::send(Response res, bool close) {
  auto self = shared_from_this();
  if (close) res.keep_alive(false);
  auto msg = std::make_shared<Response>(std::move(res));
  stream_.expires_after(kAnswerTime);
  http::async_write(stream_, *msg, [self, msg](beast::error_code ec, std::size_t) {
    if (ec) return;
    if (msg->need_eof()) return self->closeAfterAnswer();
    self->readRequest();
  });
}

void HttpConnection::closeAfterAnswer() {
  beast::error_code ignored;
  stream_.socket().shutdown(boost::asio::ip::tcp::socket::shutdown_send, ignored);
  stream_.expires_after(std::chrono::seconds(2));
  drain(std::make_shared<std::array<char, 4096>>(), 0);
}

void HttpConnection::drain(std::shared_ptr<std::array<char, 4096>> sink, std::size_t total) {
  auto self = shared_from_this();
  stream_.async_read_some(boost::asio::buffer(*sink), [self, sink, total](beast::error_code ec, std::size_t n) {
    // At most 64 KB or 2 s; the client's end, or anything amiss, ends it.
    if (ec || total + n > 64 * 1024) return;
    self->drain(sink, total + n);
  });
}

}  // namespace classroom
