#include "classroom/screen/session_screen.h"

#include "classroom/screen/snapshot.h"

namespace classroom {

SessionScreen::SessionScreen() : screen_(std::make_unique<ScreenCopy>()) {}

void SessionScreen::feed(std::string_view bytes) {
  if (!screen_) return;
  screen_->feed(bytes);
  readerBehind_ = true;
}

std::string SessionScreen::redrawBytes() const { return screen_ ? screen_->redrawBytes() : std::string(); }

const std::string& SessionScreen::snapshot(Clock::time_point now) {
  if (screen_ && (snapshot_.empty() || now - snapshotAt_ >= kSnapshotAge)) {
    catchUp();
    snapshot_ = snapshotHtml(*screen_);
    snapshotAt_ = now;
  }
  return snapshot_;
}

const AviornResult& SessionScreen::aviorn() {
  catchUp();
  return reader_.result();
}

void SessionScreen::catchUp() {
  if (!screen_ || !readerBehind_) return;
  reader_.update(*screen_);
  readerBehind_ = false;
}

void SessionScreen::end() {
  catchUp();
  screen_.reset();
  std::string().swap(snapshot_);
}

}  // namespace classroom
