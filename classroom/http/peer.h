// One browser's WebSocket: a student's terminal or a teacher's live view.
// The first message names what it is for; the messages are those of
// protocol/student_protocol.h.
#pragma once

#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <deque>
#include <memory>
#include <string>

#include "classroom/http/request.h"
#include "classroom/http/slot.h"
#include "classroom/session/viewer.h"

namespace classroom {

class ClassView;
class ProgramSession;
class WatchRelay;

class Peer : public Viewer, public Slot, public std::enable_shared_from_this<Peer> {
 public:
  static constexpr std::size_t kMaxMessage = 16 * 1024;

  // `opening`: the request that opened it; its cookies say whether the
  // teacher opened it, and which session an "attach" without a token
  // means (a tab reopened after a lost connection).
  Peer(ClassView& view, boost::beast::tcp_stream stream, const Request& opening);
  ~Peer() override;
  void start(boost::beast::http::request<boost::beast::http::string_body> request);

  void sendBytes(std::string_view bytes) override;
  void sendText(std::string text) override;
  void closeNormally() override;  // after what is queued
  std::size_t backlog() const override { return backlog_; }
  // Idle while it names no program (a student's that has not attached, or
  // whose program has gone); the teacher's are never.
  const std::string& slotAddress() const override { return address_; }
  bool slotIdle() const override { return !session_ && !teacher_; }
  Clock::time_point slotIdleSince() const override { return openedAt_; }
  void makeRoom() override;

 private:
  struct Out {
    bool text;
    bool close;
    std::string data;
  };
  void readFirst();
  void readMore();
  void ended();
  void flush();

  ClassView& view_;
  boost::beast::websocket::stream<boost::beast::tcp_stream> ws_;
  bool teacher_;
  std::string address_;
  Slot::Clock::time_point openedAt_ = Slot::Clock::now();
  std::string cookieToken_;
  bool watcher_ = false;
  bool open_ = false;
  bool closing_ = false;
  std::shared_ptr<ProgramSession> session_;
  std::shared_ptr<WatchRelay> relay_;  // a live view of another server's session
  boost::beast::flat_buffer in_;
  boost::asio::steady_timer firstTimer_;  // a socket that names nothing is closed
  boost::asio::steady_timer keysTimer_;   // a flood of keys waits for its session's allowance
  std::deque<Out> out_;
  std::string inFlight_;
  bool writing_ = false;
  std::size_t backlog_ = 0;
};

}  // namespace classroom
