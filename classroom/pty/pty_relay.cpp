#include "classroom/pty/pty_relay.h"

#include <errno.h>
#include <termios.h>
#include <unistd.h>

#include <boost/asio/write.hpp>

namespace classroom {
namespace {

constexpr std::size_t kReadSize = 16384;

}  // namespace

pid_t PtyRelay::foregroundGroup() {
  if (unwatched_ >= 0) return ::tcgetpgrp(unwatched_);
  return master_.is_open() ? ::tcgetpgrp(master_.native_handle()) : -1;
}

PtyRelay::PtyRelay(boost::asio::io_context& io, int master, PaceTick& tick, Hooks hooks)
    : master_(io, master), tick_(tick), hooks_(std::move(hooks)), buffer_(kReadSize) {
  // The tick's reads must never block the server.
  boost::system::error_code ec;
  master_.non_blocking(true, ec);
}

PtyRelay::~PtyRelay() {
  if (unwatched_ >= 0) ::close(unwatched_);
}

void PtyRelay::start() { read(); }

void PtyRelay::read() {
  if (state_ == ReadState::Reading || state_ == ReadState::Closed) return;
  watch();
  if (!draining_ && hooks_.behind()) {
    state_ = ReadState::Paused;
    return;
  }
  state_ = ReadState::Reading;
  readIssued_ = Clock::now();
  auto self = shared_from_this();
  master_.async_read_some(boost::asio::buffer(buffer_), [self](boost::system::error_code ec, std::size_t n) {
    if (self->state_ == ReadState::Closed) return;
    if (ec) {
      // EIO: every holder of the terminal has gone, the program has ended.
      self->state_ = ReadState::Closed;
      self->hooks_.closed();
      return;
    }
    self->afterRead(n);
  });
}

void PtyRelay::afterRead(std::size_t n) {
  state_ = ReadState::Idle;
  hooks_.output(std::string_view(buffer_.data(), n));
  if (state_ == ReadState::Closed) return;
  auto now = Clock::now();
  // Busy: output was already waiting when the read began, or came soon
  // after the last one; but what answers a key is never held.
  bool busy = now - readIssued_ < std::chrono::milliseconds(2) || now - lastRead_ < tick_.period();
  bool answering = now - keyWritten_ < kAnswerTime;
  lastRead_ = now;
  // A key on its way to the program keeps the terminal in the loop.
  if (!busy || answering || draining_ || writing_) return read();
  pace();
}

void PtyRelay::pace() {
  state_ = ReadState::Paced;
  quietTicks_ = 0;
  if (unwatched_ < 0) unwatched_ = master_.release();
  tick_.wait(weak_from_this());
}

void PtyRelay::watch() {
  if (unwatched_ < 0) return;
  boost::system::error_code ec;
  master_.assign(unwatched_, ec);
  if (ec) ::close(unwatched_);
  unwatched_ = -1;
  master_.non_blocking(true, ec);
}

void PtyRelay::paceDue() {
  if (state_ != ReadState::Paced) return;
  if (!draining_ && hooks_.behind()) {
    watch();
    state_ = ReadState::Paused;
    return;
  }
  // Read at the tick itself: what the program drew since, or nothing yet.
  ssize_t n = unwatched_ >= 0 ? ::read(unwatched_, buffer_.data(), buffer_.size()) : -1;
  if (unwatched_ < 0 || n <= 0) {
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) && ++quietTicks_ < kQuietTicks)
      return tick_.wait(weak_from_this());
    // Quiet (the watch hands on what follows at once), or the end of the
    // program's output, which the watch reports.
    state_ = ReadState::Idle;
    return read();
  }
  quietTicks_ = 0;
  hooks_.output(std::string_view(buffer_.data(), static_cast<std::size_t>(n)));
  if (state_ != ReadState::Paced) return;  // closed, or drained, meanwhile
  lastRead_ = Clock::now();
  tick_.wait(weak_from_this());
}

void PtyRelay::drain() {
  draining_ = true;
  if (state_ == ReadState::Paced || state_ == ReadState::Paused) state_ = ReadState::Idle;
  read();
}

void PtyRelay::resume() {
  if (state_ == ReadState::Paused) {
    state_ = ReadState::Idle;
    read();
  }
}

void PtyRelay::write(std::string_view keys) {
  if (state_ == ReadState::Closed) return;
  if (!input_.push(keys)) return;  // a program that reads nothing gets no flood
  // The key goes through the loop, and its answer must not wait for a tick.
  if (state_ == ReadState::Paced) {
    state_ = ReadState::Idle;
    read();
  }
  watch();
  writeNext();
}

void PtyRelay::writeNext() {
  if (writing_ || input_.empty() || state_ == ReadState::Closed) return;
  writing_ = true;
  auto self = shared_from_this();
  boost::asio::async_write(master_, boost::asio::buffer(input_.front()),
                           [self](boost::system::error_code ec, std::size_t) {
                             self->writing_ = false;
                             if (self->state_ == ReadState::Closed) return;
                             if (ec) {
                               self->input_.clear();
                               return;
                             }
                             self->input_.pop();
                             // The key is with the program: its answer goes at once.
                             self->keyWritten_ = Clock::now();
                             self->writeNext();
                           });
}

void PtyRelay::close() {
  state_ = ReadState::Closed;
  input_.clear();
  boost::system::error_code ec;
  master_.close(ec);
  if (unwatched_ >= 0) ::close(unwatched_);
  unwatched_ = -1;
  std::vector<char>().swap(buffer_);
}

}  // namespace classroom
