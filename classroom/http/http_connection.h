// One browser's HTTP connection: it reads requests, writes the replies the
// routes give, and hands an upgrade on to a WebSocket.
#pragma once

#include <array>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>
#include <memory>
#include <optional>
#include <string>

#include "classroom/http/slot.h"

namespace classroom {

class ClassView;

class HttpConnection : public Slot, public std::enable_shared_from_this<HttpConnection> {
 public:
  static constexpr std::size_t kMaxBody = 16 * 1024;
  static constexpr std::size_t kMaxHeader = 8 * 1024;
  // A request, headers and body, must have arrived this long after the
  // connection was opened or the last answer sent; otherwise it is closed.
  static constexpr std::chrono::seconds kRequestTime{10};
  // An answer (the largest is a script of the page) must be taken within
  // this, even by a slow phone.
  static constexpr std::chrono::seconds kAnswerTime{60};

  // `address`: the client's, as clientAddress() gives it.
  HttpConnection(ClassView& view, boost::asio::ip::tcp::socket socket, std::string address);
  ~HttpConnection() override;
  void start();
  // Idle while it waits for a request: since it opened, or since its last answer.
  const std::string& slotAddress() const override { return address_; }
  bool slotIdle() const override { return waiting_; }
  Clock::time_point slotIdleSince() const override { return waitingSince_; }
  void makeRoom() override { abort(); }
  // Closes the socket: what waits on it ends with an error.
  void abort();

  using BeastRequest = boost::beast::http::request<boost::beast::http::string_body>;
  using Response = boost::beast::http::response<boost::beast::http::string_body>;

 private:
  void readRequest();
  void handle(BeastRequest req);
  // The answer; with `close` (an error the connection cannot go on after,
  // such as a body that was never read) the connection then ends.
  void send(Response res, bool close = false);
  // Ends the connection after an answer: no more is sent; what the client
  // still sends is read and dropped for a moment, so that the answer is
  // not lost to a reset.
  void closeAfterAnswer();
  void drain(std::shared_ptr<std::array<char, 4096>> sink, std::size_t total);

  ClassView& view_;
  std::string address_;
  boost::beast::tcp_stream stream_;
  boost::beast::flat_buffer buffer_;
  std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
  bool waiting_ = false;
  Clock::time_point waitingSince_{};
};

}  // namespace classroom
