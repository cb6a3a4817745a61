// The screens a recording shows, as a player stepping through it shows
// them: for the classroom's tests, which read the recordings that Replay
// plays.
//   classroom_cast_screens FILE TEXT
// prints, for each output event after which the screen holds TEXT, one
// JSON line {"event": N, "rows": ["row 1", ..., "row 25"]}; exit status 0
// when there was one, 1 when none, 2 when the file is not a recording.
#include <boost/json.hpp>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>

#include "classroom/screen/screen_copy.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: classroom_cast_screens FILE TEXT\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string wanted = argv[2];
  std::string line;
  if (!std::getline(in, line)) return 2;
  classroom::ScreenCopy screen;
  bool shown = false;
  for (int event = 1; std::getline(in, line); ++event) {
    boost::system::error_code ec;
    const boost::json::value v = boost::json::parse(line, ec);
    if (ec || !v.is_array() || v.as_array().size() != 3) return 2;
    const auto& e = v.as_array();
    if (!e[1].is_string() || e[1].as_string() != "o" || !e[2].is_string()) continue;
    screen.feed(std::string(e[2].as_string()));
    boost::json::array rows;
    bool holds = false;
    for (int r = 1; r <= classroom::kScreenRows; ++r) {
      std::string text = screen.rowText(r);
      holds = holds || text.find(wanted) != std::string::npos;
      rows.emplace_back(text);
    }
    if (!holds) continue;
    shown = true;
    std::cout << boost::json::serialize(boost::json::object{{"event", event}, {"rows", rows}}) << "\n";
  }
  return shown ? 0 : 1;
}
