/*
 * Turns games and sessions of the record into CSV text, JSON text for the chart and JSON arrays
 * for the page's tables. The functions share no changing state and only read the vectors they are
 * given, so their order of calls does not matter. The CSV and the game table take a game's last
 * point through lastPoint(), while the series walks all of its points. Figures stay text as the
 * screen showed them in the CSV and the table; the series turns them into numbers through
 * jsonNumber().
 */
#include "classroom/record/class_results.h"

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>
#include <cmath>
#include <cstdlib>

#include "classroom/text/json_text.h"

namespace classroom {
namespace {

// An optional sign, digits, and at most one decimal point among them.
bool plainNumber(std::string_view s) {
  // At most one sign comes off, so "+-5" fails at its second sign and a lone "-" is empty by the
  // next line.
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  if (s.empty()) return false;
  bool point = false, digit = false;
  for (char c : s) {
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digit = true;
    } else {
      return false;
    }
  }
  // Without this a text such as "." or "-." would count as a number.
  return digit;
}

// A figure as the screen showed it, as a JSON number; null when it is none.
boost::json::value jsonNumber(const std::string& shown) {
  std::string s;
  for (char c : shown)
    if (c != ',' && c != ' ') s += c;  // a thousands separator, should the game ever write one
  // strtod alone would also take "1e5", "nan" or digits followed by other text. Checked first,
  // "1,234.50" becomes 1234.5 and "n/a" becomes null.
  if (!plainNumber(s)) return nullptr;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // A very long run of digits overflows to infinity, which JSON cannot express.
  if (end == s.c_str() || !std::isfinite(v)) return nullptr;
  // Below 9e15 a double holds every whole number exactly (the limit is 2^53, about 9.007e15), and
  // the cast cannot overflow: "12.0" goes out as 12, "12.5" as 12.5.
  if (v == std::trunc(v) && std::fabs(v) < 9e15) return static_cast<std::int64_t>(v);  // whole: no exponent
  return v;
}

// Lives as long as the program, so lastPoint() can return a reference to it for a game without
// points.
const AviornPoint kNoPoint{};

const AviornPoint& lastPoint(const AviornGame& g) { return g.points.empty() ? kNoPoint : g.points.back(); }

}  // namespace

std::string csvField(std::string_view text) {
  std::string cell(text);
  // Comes before the quoting, so that the apostrophe lands inside the quotes: =A1,B1 ends up as
  // "'=A1,B1".
  if (!cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos && !plainNumber(cell))
    cell.insert(cell.begin(), '\'');
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string out = "\"";
  for (char c : cell) {
    // A quote inside a quoted field is doubled: 5" wide becomes "5"" wide".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string resultsCsv(const std::vector<AviornGame>& games) {
  // The byte-order mark tells a spreadsheet that guesses the encoding
  // that this is UTF-8.
  std::string out = "\xEF\xBB\xBFstudent,started,date,day,ROI,total profit (thousands),how it ended,round\r\n";
  for (const auto& g : games) {
    const AviornPoint& p = lastPoint(g);
    // The order here must match the header line above. A day of 0 or less becomes an empty cell.
    const std::string fields[] = {g.session.name, g.session.started, p.date, p.day > 0 ? std::to_string(p.day) : "",
                                  p.roi,          p.profit,          g.howEnded(),
                                  g.session.roundLabel};
    std::string line;
    for (const auto& f : fields) line += (line.empty() ? "" : ",") + csvField(f);
    out += line + "\r\n";
  }
  return out;
}

std::string seriesJson(const std::vector<AviornGame>& games) {
  boost::json::array out;
  for (const auto& g : games) {
    boost::json::array points;
    // A point whose figures are no numbers stays in the series with null, so its day is not lost.
    for (const auto& p : g.points)
      points.push_back(boost::json::object{
          {"day", p.day}, {"date", p.date}, {"roi", jsonNumber(p.roi)}, {"profit", jsonNumber(p.profit)}});
    out.push_back(boost::json::object{{"session", g.session.id},
                                      {"name", g.session.name},
                                      {"game", g.game},
                                      {"how", g.howEnded()},
                                      {"round", g.session.round},
                                      {"points", std::move(points)}});
  }
  return jsonText(out);
}

boost::json::array sessionsList(const std::vector<SessionRow>& sessions) {
  boost::json::array out;
  for (const auto& s : sessions)
    out.push_back(boost::json::object{{"id", s.id},
                                      {"student", s.name},
                                      {"program", s.program},
                                      {"started", s.started},
                                      {"ended", s.ended},
                                      {"how", s.how},
                                      {"running", s.running()},
                                      {"round", s.round},
                                      {"roundLabel", s.roundLabel}});
  return out;
}

boost::json::array aviornTable(const std::vector<AviornGame>& games) {
  boost::json::array out;
  for (const auto& g : games) {
    const AviornPoint& p = lastPoint(g);
    // A game without points is still listed, with the values of kNoPoint.
    out.push_back(boost::json::object{{"session", g.session.id},
                                      {"student", g.session.name},
                                      {"started", g.session.started},
                                      {"date", p.date},
                                      {"day", p.day},
                                      {"roi", p.roi},
                                      {"profit", p.profit},
                                      {"outcome", g.howEnded()},
                                      {"running", g.session.running()},
                                      {"round", g.session.round},
                                      {"roundLabel", g.session.roundLabel}});
  }
  return out;
}

}  // namespace classroom
