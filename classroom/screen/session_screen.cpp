/*
 * Cuts output into pieces that each end just before a sequence that takes the drawn screen away,
 * feeds them one at a time to the screen copy and judges the screen after each. A judged screen is
 * either read into the figures at once or leaves the reader marked as behind, to be caught up when
 * the figures or a new picture are asked for, or at the end.
 */
#include "classroom/screen/session_screen.h"

#include <array>

#include "classroom/screen/snapshot.h"

namespace classroom {
namespace {

// What takes the screen the program drew away at once: leaving the
// alternate screen (the program's end) and erasing the display (a new
// program's first frame). The screen before them is judged on its own.
constexpr std::array<std::string_view, 4> kScreenGone = {"\x1b[?1049l", "\x1b[?1047l", "\x1b[?47l", "\x1b[2J"};

// A marker split between two feeds is not found and need not be: the first feed ends on the screen
// before it, which is judged there.
std::size_t nextScreenGone(std::string_view bytes, std::size_t from) {
  for (std::size_t at = bytes.find('\x1b', from); at != std::string_view::npos; at = bytes.find('\x1b', at + 1))
    for (auto marker : kScreenGone)
      if (bytes.substr(at, marker.size()) == marker) return at;
  return std::string_view::npos;
}

}  // namespace

std::vector<std::string_view> screenPieces(std::string_view bytes) {
  std::vector<std::string_view> pieces;
  std::size_t from = 0;
  // The search starts at 1 so that a marker at the very start makes no empty piece: "ab" ESC[2J
  // "cd" gives "ab" and ESC[2J "cd".
  for (std::size_t at = nextScreenGone(bytes, 1); at != std::string_view::npos; at = nextScreenGone(bytes, at + 1)) {
    pieces.push_back(bytes.substr(from, at - from));
    from = at;
  }
  pieces.push_back(bytes.substr(from));
  return pieces;
}

SessionScreen::SessionScreen() : screen_(std::make_unique<ScreenCopy>()) {}

void SessionScreen::feed(std::string_view bytes) {
  if (!screen_) return;
  for (std::string_view piece : screenPieces(bytes)) {
    screen_->feed(piece);
    judge();
  }
}

void SessionScreen::judge() {
  if (mayShowEnding(*screen_)) {
    update();
  } else {
    readerBehind_ = true;
  }
}

void SessionScreen::update() {
  // A copy from before the update, so that an ending is told once: a later screen still read as
  // "fired" calls nothing.
  const std::string before = reader_.result().outcome;
  reader_.update(*screen_);
  readerBehind_ = false;
  const AviornResult& now = reader_.result();
  const bool ended = now.outcome == "fired" || now.outcome == "completed" || now.outcome == "quit";
  if (ended && now.outcome != before && decided_) decided_(now);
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
  update();
}

// The figures are read first because they need the copy; the swap gives the picture's memory back,
// which clear() need not do.
void SessionScreen::end() {
  catchUp();
  screen_.reset();
  std::string().swap(snapshot_);
}

}  // namespace classroom
