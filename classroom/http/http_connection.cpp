/*
 * Runs one connection as a chain of asynchronous steps: readRequest, handle, send, and back to
 * readRequest while the connection is kept alive. Each pending step holds a shared pointer to the
 * connection, so the chain ending is what destroys it and closes the socket. A request for a
 * WebSocket leaves the chain: its stream moves into a Peer. The view is told of the connection in
 * the constructor and again in the destructor, so its counts follow the object's life.
 */
#include "classroom/http/http_connection.h"

#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <cctype>
#include <chrono>

#include "classroom/api/class_view.h"
#include "classroom/api/routes.h"
#include "classroom/http/peer.h"

namespace classroom {

namespace beast = boost::beast;
namespace http = beast::http;

namespace {

using BeastRequest = HttpConnection::BeastRequest;
using Response = HttpConnection::Response;

// What every answer has.
void common(Response& res) {
  res.set(http::field::server, "classroom");
  res.set("X-Content-Type-Options", "nosniff");
  res.set("X-Frame-Options", "DENY");
  res.set("Referrer-Policy", "no-referrer");
  res.set("Content-Security-Policy",
          "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data: blob:; "
          "connect-src 'self'; frame-ancestors 'none'");
}

Request requestValue(const BeastRequest& req, const std::string& address) {
  Request r;
  r.method = std::string(req.method_string());
  std::string target(req.target());
  const auto q = target.find('?');
  r.path = target.substr(0, q);
  if (q != std::string::npos) r.query = target.substr(q + 1);
  for (const auto& field : req) {
    std::string name(field.name_string());
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Names are lower-cased so that lookups need one spelling, and repeated fields are joined in
    // order: two of "a" and "b" become "a, b".
    auto [it, added] = r.headers.emplace(std::move(name), std::string(field.value()));
    if (!added) it->second += ", " + std::string(field.value());
  }
  r.address = address;
  r.body = req.body();
  r.upgrade = beast::websocket::is_upgrade(req);
  return r;
}

Response response(Reply reply, unsigned version, bool keepAlive, bool head) {
  Response res{static_cast<http::status>(reply.status), version};
  common(res);
  if (!reply.type.empty()) res.set(http::field::content_type, reply.type);
  if (reply.header("Cache-Control").empty()) res.set(http::field::cache_control, "no-store");
  // insert, unlike set, keeps earlier fields of the same name, so a reply can carry several
  // Set-Cookie lines. Connection is left to keep_alive below, which already takes the reply's wish
  // to close into account.
  for (auto& [name, value] : reply.headers)
    if (name != "Connection") res.insert(name, value);
  res.keep_alive(keepAlive && !reply.closes());
  // The size is taken before the body is moved away. An answer to HEAD has no body but still
  // states the length GET would give; prepare_payload would leave it at 0, so it is set
  // afterwards.
  const std::size_t size = reply.body.size();
  if (!head) res.body() = std::move(reply.body);
  res.prepare_payload();
  if (head && reply.status != 304) res.content_length(size);
  return res;
}

}  // namespace

HttpConnection::HttpConnection(ClassView& view, boost::asio::ip::tcp::socket socket, std::string address)
    : view_(view), address_(std::move(address)), stream_(std::move(socket)) {
  view_.connectionOpened();
  view_.addressOpened(address_);
  view_.httpOpened(this);
  view_.slotOpened(*this);
}

// Undoes the constructor's calls in reverse order. It also runs after an upgrade, when the stream
// has already gone to the Peer.
HttpConnection::~HttpConnection() {
  view_.slotClosed(*this);
  view_.httpClosed(this);
  view_.addressClosed(address_);
  view_.connectionClosed();
}

// Apart from the constructor because readRequest calls shared_from_this, which needs a shared_ptr
// to own the object already.
void HttpConnection::start() { readRequest(); }

void HttpConnection::abort() {
  beast::error_code ignored;
  stream_.socket().close(ignored);
}

void HttpConnection::readRequest() {
  waiting_ = true;
  waitingSince_ = Clock::now();
  // A parser serves one message, so each request gets a new one. buffer_ is kept, since it may
  // already hold the start of the next request.
  parser_.emplace();
  parser_->body_limit(kMaxBody);
  parser_->header_limit(kMaxHeader);
  stream_.expires_after(kRequestTime);
  auto self = shared_from_this();
  http::async_read(stream_, buffer_, *parser_, [self](beast::error_code ec, std::size_t) {
    // A request that cannot be read to its end gets its answer, and the
    // connection ends: what follows it cannot be told from its body.
    if (ec == http::error::header_limit || (ec == http::error::buffer_overflow && !self->parser_->is_header_done()))
      return self->send(response(textReply(431, "Request header fields too large\n"), 11, false, false), true);
    if (ec == http::error::body_limit || ec == http::error::buffer_overflow)
      return self->send(response(textReply(413, "Too large\n"), 11, false, false), true);
    // The client has gone, was too slow or the socket was closed here: there is no answer to give.
    // Returning starts no further step, which lets go of the connection.
    if (ec == beast::error::timeout || ec == http::error::end_of_stream || ec == boost::asio::error::eof ||
        ec == boost::asio::error::connection_reset || ec == boost::asio::error::operation_aborted)
      return;
    if (ec) return self->send(response(textReply(400, "Bad request\n"), 11, false, false), true);
    self->handle(self->parser_->release());
  });
}

void HttpConnection::handle(BeastRequest req) {
  waiting_ = false;
  // Two Host headers name no one host: whichever a check or a proxy read,
  // the other could be the one meant.
  if (req.count(http::field::host) > 1)
    return send(response(textReply(400, "Bad request: more than one Host header\n"), req.version(), false, false), true);
  const Request value = requestValue(req, address_);
  Reply reply = route(view_, value);
  if (reply.status != 101) {
    // Read before the call, because the same call moves the reply away.
    const bool closes = reply.closes();
    return send(response(std::move(reply), req.version(), req.keep_alive(), req.method() == http::verb::head),
                closes);
  }
  // Otherwise the deadline set for the request would go along with the stream and cut the
  // WebSocket off.
  stream_.expires_never();
  // The WebSocket goes on counting against its client's address.
  view_.addressOpened(address_);
  // The Peer's share of the address count is given back by its deleter, apart from the share this
  // connection's destructor returns. The Peer may outlive the view, hence the test of `alive`
  // before the view is touched.
  std::shared_ptr<Peer> peer(new Peer(view_, std::move(stream_), value),
                             [view = &view_, alive = view_.alive(), address = address_](Peer* p) {
                               delete p;
                               if (!alive.expired()) view->addressClosed(address);
                             });
  peer->start(std::move(req));
}

void HttpConnection::send(Response res, bool close) {
  auto self = shared_from_this();
  if (close) res.keep_alive(false);
  // The message must live until the write has finished; the handler's copy of the pointer sees to
  // that.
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
  // This one deadline covers the whole drain, as drain never renews it: a client sending slowly
  // cannot stretch the 2 seconds.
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
