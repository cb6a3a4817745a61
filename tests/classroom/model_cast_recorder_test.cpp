// The recording of a session: asciicast v2 lines, the terminal's bytes as
// JSON text, characters split between two reads.
#include "classroom/files/cast_recorder.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>

#include "tests/classroom/session_folder.h"

namespace classroom {
namespace {

using namespace std::chrono_literals;

// Every input here is complete or plainly invalid, so nothing may be left in carry. Bad bytes are
// replaced one by one: the overlong pair gives two U+FFFD and the surrogate three, while in
// "\xc3(" the bracket after the lone lead byte survives.
TEST(CastText, EscapesWhatJsonNeedsAndKeepsUtf8) {
  struct Case {
    // The expected text is what stands between the JSON quotes, without the quotes themselves. The
    // views let a case hold a zero byte, given its length of 3.
    std::string_view bytes, json;
  } cases[] = {
      {"plain", "plain"},
      {"\"q\" \\ /", "\\\"q\\\" \\\\ /"},
      {"\x1b[2J\x1b[1;1H", "\\u001b[2J\\u001b[1;1H"},
      {"\r\n\t\b\f\x7f", "\\r\\n\\t\\b\\f\\u007f"},
      {std::string_view("a\0b", 3), "a\\u0000b"},
      {"Zo\xc3\xab \xe2\x95\x90\xe2\x96\x88", "Zo\xc3\xab \xe2\x95\x90\xe2\x96\x88"},  // ë and box characters
      {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
      {"a\xff" "b", "a\xef\xbf\xbd" "b"},                // a byte that begins nothing
      {"\xc3(", "\xef\xbf\xbd("},                       // a lead byte without its follower
      {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},         // an overlong '/'
      {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},  // a surrogate
  };
  for (const auto& c : cases) {
    std::string carry;
    EXPECT_EQ(castText(carry, c.bytes), c.json) << c.bytes;
    EXPECT_EQ(carry, "");
  }
}

TEST(CastText, ACharacterSplitBetweenReadsGoesOutWhole) {
  // With the final "!" the text has 10 bytes, so the loop makes 11 cuts, among them an empty first
  // part and an empty second part.
  const std::string text = "\xe2\x95\x90\xc3\xab\xf0\x9f\x98\x80!";  // 3, 2 and 4 bytes
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    std::string carry;
    std::string out = castText(carry, std::string_view(text).substr(0, cut));
    // The second call gets the same carry, which is how the head of a split character reaches its
    // tail.
    out += castText(carry, std::string_view(text).substr(cut));
    EXPECT_EQ(out, text) << "cut at " << cut;
    EXPECT_EQ(carry, "");
  }
  std::string carry;
  EXPECT_EQ(castText(carry, "ab\xe2\x95"), "ab");
  // The two bytes could still become a box character, so they are held back and not replaced yet.
  EXPECT_EQ(carry, "\xe2\x95");
  // The "x" shows that the held bytes will never be completed: each becomes one U+FFFD, and the
  // "x" itself is kept.
  EXPECT_EQ(castText(carry, "x"), "\xef\xbf\xbd\xef\xbf\xbdx");  // the character never came
}

TEST(CastRecorder, WritesTheHeaderAndOneEventPerOutput) {
  test::SessionFolder folder;
  // The times are handed in and never waited for, so the offsets in the file can be compared to
  // the microsecond.
  const auto t0 = CastRecorder::Clock::time_point{} + 100s;
  {
    CastRecorder r(folder / "session.cast", "Zo\xc3\xab O'Neil: \"aviorn\"", t0, 1767225600);
    ASSERT_TRUE(r.recording());
    r.output("\x1b[H", t0 + 10ms);
    // Writes no event, as no whole character has come yet. The next byte completes it, and the
    // event carries that byte's time, 1.501, not 1.500.
    r.output("\xe2\x95", t0 + 1500ms);
    r.output("\x90", t0 + 1501ms);
    r.output("late", t0 + 1000ms);  // a clock that went back: the time stays
    // Held back as well, so the 2 seconds never reach the file: the event written on closing
    // repeats the last written time, 1.501.
    r.output("\xc3", t0 + 2s);
  }  // closed: the unfinished character as U+FFFD
  // Read only after the recorder's block has ended, because its destructor writes the last line.
  EXPECT_EQ(folder.read("session.cast"),
            "{\"version\": 2, \"width\": 80, \"height\": 25, \"timestamp\": 1767225600, "
            "\"env\": {\"TERM\": \"xterm-256color\"}, \"title\": \"Zo\xc3\xab O'Neil: \\\"aviorn\\\"\"}\n"
            "[0.010000, \"o\", \"\\u001b[H\"]\n"
            "[1.501000, \"o\", \"\xe2\x95\x90\"]\n"
            "[1.501000, \"o\", \"late\"]\n"
            "[1.501000, \"o\", \"\xef\xbf\xbd\"]\n");
  struct stat st {};
  ASSERT_EQ(::stat((folder / "session.cast").c_str(), &st), 0);
  // Readable and writable for the owner alone; the mask drops the bits for the file's type.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A streaming program's events are held and written a block at a time (or at
// a flush, which the server makes every second): a ticking program costs no
// write per frame. Other output is written at once, after what was held.
TEST(CastRecorder, HoldsEventsUntilABlockOrAFlush) {
  test::SessionFolder folder;
  const auto t0 = CastRecorder::Clock::now();
  CastRecorder r(folder / "session.cast", "x", t0, 0);
  const std::string header = folder.read("session.cast");
  ASSERT_NE(header, "");
  r.output("first", t0, true);
  EXPECT_EQ(folder.read("session.cast"), header);
  r.flush();
  EXPECT_EQ(folder.read("session.cast"), header + "[0.000000, \"o\", \"first\"]\n");
  const std::size_t flushed = folder.read("session.cast").size();
  const std::string frame(1000, 'f');
  const std::size_t line = castEvent(0, frame).size();
  std::size_t frames = 0;
  while (folder.read("session.cast").size() == flushed && frames < 100) {
    r.output(frame, t0, true);
    ++frames;
  }
  EXPECT_GE(frames * line, CastRecorder::kBlock) << "written before a block was full";
  EXPECT_LT((frames - 1) * line, CastRecorder::kBlock) << "not written when a block was full";
  EXPECT_EQ(folder.read("session.cast").size(), flushed + frames * line);
  r.output("held", t0, true);
  r.output("answer", t0);
  EXPECT_EQ(folder.read("session.cast").size(),
            flushed + frames * line + castEvent(0, "held").size() + castEvent(0, "answer").size());
  r.output("last", t0, true);
  r.close();
  EXPECT_EQ(folder.read("session.cast").size(), flushed + frames * line + castEvent(0, "held").size() +
                                                    castEvent(0, "answer").size() + castEvent(0, "last").size())
      << "lost at close";
}

TEST(CastRecorder, NeverWritesThroughALinkNorOverAFile) {
  test::SessionFolder folder;
  folder.write("target", "keep");
  // The link has the recording's own name and points to an existing file, so an open that followed
  // it would destroy "keep".
  ASSERT_EQ(::symlink((folder / "target").c_str(), (folder / "session.cast").c_str()), 0);
  {
    CastRecorder r(folder / "session.cast", "x", CastRecorder::Clock::now(), 0);
    EXPECT_FALSE(r.recording());
    // Output to a recorder that could not open its file has to be accepted and dropped.
    r.output("text", CastRecorder::Clock::now());
  }
  EXPECT_EQ(folder.read("target"), "keep");
  folder.write("other.cast", "old");
  // The same refusal for an ordinary file: an older recording is never replaced.
  CastRecorder again(folder / "other.cast", "x", CastRecorder::Clock::now(), 0);
  EXPECT_FALSE(again.recording());
  EXPECT_EQ(folder.read("other.cast"), "old");
}

// Out of room for a while (a file size limit stands in for a full disk, in
// a child process of the test): the file only ever holds whole lines; the
// output without room is lost; a try once a second; with room again, a
// marker of the gap, the screen as it is then, and the recording goes on.
TEST(CastRecorder, ThroughAFullDiskWholeLinesThenAMarkerOfTheGapAndTheScreen) {
  test::SessionFolder folder;
  const std::string path = folder / "session.cast";
  const auto t0 = CastRecorder::Clock::time_point{} + 100s;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    CastRecorder r(path, "t", t0, 0, [] { return std::string("SCREEN"); });
    struct stat st {};
    rlimit was{};
    ::getrlimit(RLIMIT_FSIZE, &was);
    if (::stat(path.c_str(), &st) != 0) _exit(10);
    // Room for two events of 40 bytes and half of a third.
    rlimit small{static_cast<rlim_t>(st.st_size) + 100, was.rlim_max};
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(11);
    for (int i = 0; i < 20; ++i) r.output(std::string(20, static_cast<char>('a' + i)), t0 + i * 100ms);
    if (!r.inGap()) _exit(12);
    r.output("lost", t0 + 2500ms);  // tried, still no room
    if (::setrlimit(RLIMIT_FSIZE, &was) != 0) _exit(13);
    r.output("lost too", t0 + 2600ms);  // within a second of the last try
    if (!r.inGap()) _exit(14);
    r.output("after", t0 + 3600ms);
    if (r.inGap()) _exit(15);
    r.output("more", t0 + 3700ms);
    r.close();
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
  const std::string text = folder.read("session.cast");
  const std::string a(20, 'a'), b(20, 'b');
  const std::string events = text.substr(text.find('\n') + 1);
  EXPECT_EQ(events, "[0.000000, \"o\", \"" + a + "\"]\n"
                    "[0.100000, \"o\", \"" + b + "\"]\n"
                    "[3.600000, \"m\", \"3.4 s of the recording lost: the disk was full\"]\n"
                    "[3.600000, \"o\", \"\\u001b[0m\\u001b[H\\u001b[2JSCREEN\"]\n"
                    "[3.700000, \"o\", \"more\"]\n");
  std::printf("through a full disk: %zu lines, every one whole; after the gap: a marker, the screen, the output\n",
              static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
}

TEST(RecordingsList, NamesEachSessionThatHasARecording) {
  test::SessionFolder data;
  ASSERT_EQ(::mkdir((data / "sam-a1").c_str(), 0700), 0);
  ASSERT_EQ(::mkdir((data / "sam-2-b2").c_str(), 0700), 0);
  data.write("sam-a1/session.cast", "{}\n");
  // Both folders exist, but only the first holds a session.cast. The list names a file by its
  // folder's last part, not by the full path.
  std::vector<StudentFolder> folders = {{"sam", "aviorn", data / "sam-a1"}, {"sam (2)", "vestro", data / "sam-2-b2"}};
  EXPECT_EQ(recordingsList(folders),
            "==== Recordings (asciicast, on the teacher's page: Replay) ====\nsam (aviorn): sam-a1/session.cast\n");
  // Without a recording there is no heading either, just an empty text.
  EXPECT_EQ(recordingsList({folders[1]}), "");
}

}  // namespace
}  // namespace classroom
