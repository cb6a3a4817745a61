#include "classroom/pty/pty_relay.h"

#include <termios.h>
#include <unistd.h>

#include <boost/asio/write.hpp>

namespace classroom {
namespace {

constexpr std::size_t kReadSize = 16384;

}  // namespace

pid_t PtyRelay::foregroundGroup() { return master_.is_open() ? ::tcgetpgrp(master_.native_handle()) : -1; }

PtyRelay::PtyRelay(boost::asio::io_context& io, int master, PaceTick& tick, Hooks hooks)
    : master_(io, master), tick_(tick), hooks_(std::move(hooks)), buffer_(kReadSize) {}

PtyRelay::~PtyRelay() = default;

void PtyRelay::start() { read(); }

void PtyRelay::read() {
  if (state_ == ReadState::Reading || state_ == ReadState::Closed) return;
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
  if (!busy || answering || draining_) return read();
  state_ = ReadState::Paced;
  tick_.wait(weak_from_this());
}

void PtyRelay::paceDue() {
  if (state_ == ReadState::Paced) {
    state_ = ReadState::Idle;
    read();
  }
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
                             self->paceDue();
                             self->writeNext();
                           });
}

void PtyRelay::close() {
  state_ = ReadState::Closed;
  input_.clear();
  boost::system::error_code ec;
  master_.close(ec);
  std::vector<char>().swap(buffer_);
}

}  // namespace classroom
