/*
 * Carries one browser WebSocket from the upgrade to its end. start() accepts it, readFirst() binds
 * it to a session, to a relay or to nothing, and readMore() then reads one message at a time until
 * an error leads to ended(). Outgoing messages share one queue: sendBytes(), sendText() and
 * closeNormally() add to it, and flush() writes one entry at a time, its handler starting the
 * next. The pending handlers hold a shared pointer to the Peer, which keeps it alive between
 * steps.
 */
#include "classroom/http/peer.h"

#include <boost/asio/buffer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket.hpp>
#include <chrono>
#include <optional>

#include "classroom/api/class_view.h"
#include "classroom/api/cookies.h"
#include "classroom/http/watch_relay.h"
#include "classroom/record/class_record.h"
#include "classroom/session/program_session.h"
#include "classroom/protocol/student_protocol.h"

namespace classroom {

namespace beast = boost::beast;
namespace websocket = beast::websocket;

// shared_from_this() works only once a shared pointer owns the Peer, so nothing asynchronous
// begins here; start() does that.
Peer::Peer(ClassView& view, beast::tcp_stream stream, const Request& opening)
    : view_(view),
      ws_(std::move(stream)),
      teacher_(hasCookie(opening, kTeacherCookie, view.teacherCookie())),
      address_(opening.address),
      cookieToken_(opening.cookie(kSessionCookie)),
      firstTimer_(view.io()),
      keysTimer_(view.io()) {
  view_.connectionOpened();
  view_.slotOpened(*this);
}

// Undoes the constructor's two registrations in reverse order, so the view drops its reference to
// this slot before the object is gone.
Peer::~Peer() {
  view_.slotClosed(*this);
  view_.connectionClosed();
}

void Peer::makeRoom() {
  // Set before the socket closes, so later sends are dropped. The close makes a pending read fail,
  // and its handler runs ended().
  open_ = false;
  beast::error_code ignored;
  beast::get_lowest_layer(ws_).socket().close(ignored);
}

void Peer::start(beast::http::request<beast::http::string_body> request) {
  // The WebSocket layer has its own timeouts, set below; the stream's own timer must be off or the
  // two would conflict.
  beast::get_lowest_layer(ws_).expires_never();
  // Frames go out as they come: a small frame behind another is not held
  // for the browser's delayed acknowledgement (up to 40 ms).
  beast::error_code nodelay;
  beast::get_lowest_layer(ws_).socket().set_option(boost::asio::ip::tcp::no_delay(true), nodelay);
  // Pings every 10 s: a connection that answers nothing for 20 s is lost.
  websocket::stream_base::timeout t{};
  // This limit covers the closing handshake too, so a browser that never answers a close is still
  // let go.
  t.handshake_timeout = std::chrono::seconds(20);
  t.idle_timeout = std::chrono::seconds(20);
  t.keep_alive_pings = true;
  ws_.set_option(t);
  ws_.read_message_max(kMaxMessage);
  ws_.set_option(websocket::stream_base::decorator(
      [](websocket::response_type& res) { res.set(beast::http::field::server, "classroom"); }));
  auto self = shared_from_this();
  // async_accept keeps a reference to the request, so the handler shares ownership of it until the
  // accept is done.
  auto req = std::make_shared<beast::http::request<beast::http::string_body>>(std::move(request));
  ws_.async_accept(*req, [self, req](beast::error_code ec) {
    if (ec) return;
    self->open_ = true;
    self->firstTimer_.expires_after(std::chrono::seconds(15));
    // Holds only a weak pointer: a waiting timer must not keep a closed connection alive.
    // readFirst() cancels it at the first message, so a relayed view, which has no session_, is
    // not cut off by it.
    self->firstTimer_.async_wait([weak = std::weak_ptr<Peer>(self)](beast::error_code e) {
      auto p = weak.lock();
      if (e || !p || p->session_) return;
      beast::error_code ignored;
      beast::get_lowest_layer(p->ws_).socket().close(ignored);
    });
    self->readFirst();
  });
}

void Peer::readFirst() {
  auto self = shared_from_this();
  ws_.async_read(in_, [self](beast::error_code ec, std::size_t) {
    if (ec) return self->ended();
    self->firstTimer_.cancel();
    // Copied out, so that in_ can be emptied before the message is parsed.
    std::string msg = beast::buffers_to_string(self->in_.data());
    self->in_.consume(self->in_.size());
    // The first message is read as text, whatever its frame.
    const ClientMessage first = parseClientMessage(msg, false);
    std::shared_ptr<ProgramSession> s;
    std::optional<SessionEnd> how;  // of a session that has ended (or is ending)
    if (first.kind == ClientMessage::Kind::Attach) {
      // A token in the message wins over the cookie of the opening request.
      const std::string token = first.text.empty() ? self->cookieToken_ : first.text;
      s = self->view_.byToken(token);
      if (s && s->attach(self)) self->session_ = s;
      // Also reached when attach() refuses: the session itself then says how it ended. The record
      // is asked only when no session here has the token, and `how` stays empty when neither knows
      // it.
      if (s) how = s->end();
      else if (auto row = self->view_.record().byToken(token)) how = endFromHow(row->how);
    } else if (first.kind == ClientMessage::Kind::Watch && self->teacher_) {
      s = self->view_.byId(first.text);
      if (s && s->watch(self)) {
        self->session_ = s;
        self->watcher_ = true;
      }
      // Another server's running session: watched through that server.
      auto row = s ? std::nullopt : self->view_.record().session(first.text);
      if (row && row->running() && self->view_.record().elsewhere(*row)) {
        // The relay gets this Peer as a weak pointer while the Peer owns the relay, so the two do
        // not keep each other alive. session_ stays empty.
        self->relay_ = std::make_shared<WatchRelay>(self->view_.io(), self);
        self->relay_->start(row->server, self->view_.teacherCookie(), row->id);
        return self->readMore();
      }
    }
    if (!self->session_) {
      // The page is told how it ended, when that is known.
      self->sendText(endedMessage(how));
      self->closeNormally();
    }
    // Reading goes on even after closeNormally(), so that the end of the socket is still noticed
    // and ended() runs.
    self->readMore();
  });
}

void Peer::readMore() {
  auto self = shared_from_this();
  ws_.async_read(in_, [self](beast::error_code ec, std::size_t) {
    if (ec) return self->ended();
    auto data = self->in_.data();
    // A view into in_, valid only until the consume() below, so the message is parsed and handled
    // before that.
    std::string_view message(static_cast<const char*>(data.data()), data.size());
    std::chrono::steady_clock::duration wait{};
    // What a watcher or a relayed teacher sends is read and dropped; reading still matters, as it
    // answers pings and notices the close.
    if (self->session_ && !self->watcher_) {
      const ClientMessage m = parseClientMessage(message, !self->ws_.got_text());
      if (m.kind == ClientMessage::Kind::Keys) wait = self->session_->input(m.text, *self);
      if (m.kind == ClientMessage::Kind::Leave) self->session_->leave(*self);
    }
    self->in_.consume(self->in_.size());
    if (wait <= std::chrono::steady_clock::duration::zero()) return self->readMore();
    // Not read meanwhile: the browser's socket fills and it waits.
    self->keysTimer_.expires_after(wait);
    self->keysTimer_.async_wait([self](beast::error_code e) {
      if (!e) self->readMore();
    });
  });
}

void Peer::ended() {
  open_ = false;
  // Closed first, so that the relay does not try to close this socket in turn.
  if (relay_) relay_->close();
  // Moved out before the session is told, so session_ is already empty if the session calls back,
  // and a second ended() does nothing.
  auto s = std::move(session_);
  if (!s) return;
  if (watcher_) {
    s->unwatch(*this);
  } else {
    // However the socket closed (a reload, a closed tab, a lost network), the
    // program waits for the same browser; only "leave" ends it at once.
    s->studentGone(*this);
  }
}

void Peer::sendBytes(std::string_view bytes) {
  if (!open_ || closing_) return;
  // Bytes join the last waiting entry if that is bytes too: while one write is under way, chunks
  // of 10 and 20 bytes become one frame of 30. A text or close entry is never merged into, which
  // keeps the order. The entry being written has already left out_, so its buffer is not touched.
  if (!out_.empty() && !out_.back().text && !out_.back().close) {
    out_.back().data.append(bytes);
  } else {
    out_.push_back({false, false, std::string(bytes)});
  }
  // backlog_ counts bytes queued and in flight; flush() takes them off only when their write has
  // finished.
  backlog_ += bytes.size();
  flush();
}

void Peer::sendText(std::string text) {
  if (!open_ || closing_) return;
  backlog_ += text.size();
  out_.push_back({true, false, std::move(text)});
  flush();
}

void Peer::closeNormally() {
  if (!open_ || closing_) return;
  // Set at once, though the close waits its turn in the queue: what was queued before still goes
  // out, and later sends are dropped.
  closing_ = true;
  out_.push_back({false, true, ""});
  flush();
}

void Peer::flush() {
  // The stream allows one write at a time. A call during a write returns here, and that write's
  // handler calls flush() again.
  if (writing_ || out_.empty()) return;
  Out next = std::move(out_.front());
  out_.pop_front();
  writing_ = true;
  auto self = shared_from_this();
  if (next.close) {
    ws_.async_close(websocket::close_code::normal, [self](beast::error_code) { self->writing_ = false; });
    return;
  }
  // The write reads from this member until its handler runs, so it must not change before then.
  inFlight_ = std::move(next.data);
  ws_.text(next.text);
  ws_.binary(!next.text);
  ws_.async_write(boost::asio::buffer(inFlight_), [self](beast::error_code ec, std::size_t) {
    self->writing_ = false;
    self->backlog_ -= std::min(self->backlog_, self->inFlight_.size());
    self->inFlight_.clear();
    if (ec) {
      // After a failed write nothing queued can be delivered. The read side reports the end of the
      // connection to the session.
      self->out_.clear();
      self->backlog_ = 0;
      return;
    }
    // Output resumes only below a quarter of the limit, not just under it, so it does not stop and
    // start with every frame. writing_ is already false here, so output sent from within
    // resumeOutput() can start a write itself; the flush() below then returns.
    if (self->session_ && !self->watcher_ && self->backlog_ < kMaxBacklog / 4) self->session_->resumeOutput();
    self->flush();
  });
}

}  // namespace classroom
