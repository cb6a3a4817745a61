/*
 * Turns aviorn games and session rows into text for other programs: one CSV table and three JSON
 * arrays. The CSV and the JSON table give one row per game with the figures of its last point,
 * while the series gives every point, its figures as JSON numbers. Nothing here keeps state
 * between calls; each builder returns a new string, and the cell and number helpers settle how odd
 * text is written.
 */
#include "classroom/api/class_results.h"

#include <cstdlib>

#include "classroom/http/http_util.h"

namespace classroom {
namespace {

// An optional sign, digits, and at most one decimal point among them.
bool plainNumber(std::string_view s) {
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
  // Needs a digit, so "." and a lone sign fail while "5." and ".5" pass.
  return digit;
}

// Shown text to a JSON number, or null when it is not one: "-1,234.50" loses its comma, becomes
// "-1234.500000" and is trimmed to "-1234.5".
std::string jsonNumber(const std::string& shown) {
  std::string s;
  for (char c : shown)
    if (c != ',' && c != ' ') s += c;  // a thousands separator, should the game ever write one
  // Checked before strtod, which would also take "inf", "nan", hex and exponents.
  if (!plainNumber(s)) return "null";
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (end == s.c_str()) return "null";
  std::string out = std::to_string(v);
  // Trailing zeros of the fixed form add nothing.
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    // "100.000000" is down to "100." here; the zeros before the point stay.
    if (out.back() == '.') out.pop_back();
  }
  // A tiny negative value rounds to "-0.000000", which trims to "-0".
  return out == "-0" ? "0" : out;
}

const AviornPoint kNoPoint{};

// The reference points into the game's own points, so it holds only while they are unchanged.
const AviornPoint& lastPoint(const AviornGame& g) { return g.points.empty() ? kNoPoint : g.points.back(); }

}  // namespace

std::string csvField(std::string_view text) {
  std::string cell(text);
  // A leading apostrophe makes a spreadsheet take "=1+1" as text; "-12.5" is a plain number and
  // stays one.
  if (!cell.empty() && std::string_view("=+-@\t\r").find(cell.front()) != std::string_view::npos && !plainNumber(cell))
    cell.insert(cell.begin(), '\'');
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string out = "\"";
  for (char c : cell) {
    // Inside a quoted cell a quote is doubled: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

std::string resultsCsv(const std::vector<AviornGame>& games) {
  // The byte-order mark tells a spreadsheet that guesses the encoding
  // that this is UTF-8.
  std::string out = "\xEF\xBB\xBFstudent,started,date,day,ROI,total profit (thousands),how it ended\r\n";
  for (const auto& g : games) {
    const AviornPoint& p = lastPoint(g);
    const std::string fields[] = {g.session.name, g.session.started, p.date, p.day > 0 ? std::to_string(p.day) : "",
                                  p.roi,          p.profit,          g.howEnded()};
    std::string line;
    for (const auto& f : fields) line += (line.empty() ? "" : ",") + csvField(f);
    out += line + "\r\n";
  }
  return out;
}

std::string seriesJson(const std::vector<AviornGame>& games) {
  std::string out = "[";
  for (const auto& g : games) {
    // Longer than the opening bracket means an element is already there.
    if (out.size() > 1) out += ',';
    out += "{\"session\":" + jsonString(g.session.id) + ",\"name\":" + jsonString(g.session.name) +
           ",\"game\":" + std::to_string(g.game) + ",\"how\":" + jsonString(g.howEnded()) + ",\"points\":[";
    for (std::size_t i = 0; i < g.points.size(); ++i) {
      const auto& p = g.points[i];
      out += (i ? ",{\"day\":" : "{\"day\":") + std::to_string(p.day) + ",\"date\":" + jsonString(p.date) +
             ",\"roi\":" + jsonNumber(p.roi) + ",\"profit\":" + jsonNumber(p.profit) + "}";
    }
    out += "]}";
  }
  return out + "]";
}

std::string sessionsJson(const std::vector<SessionRow>& sessions) {
  std::string out = "[";
  for (const auto& s : sessions) {
    if (out.size() > 1) out += ',';
    out += "{\"id\":" + jsonString(s.id) + ",\"student\":" + jsonString(s.name) +
           ",\"program\":" + jsonString(s.program) + ",\"started\":" + jsonString(s.started) +
           ",\"ended\":" + jsonString(s.ended) + ",\"how\":" + jsonString(s.how) +
           ",\"running\":" + (s.running() ? "true" : "false") + "}";
  }
  return out + "]";
}

// Unlike the series, roi and profit stay strings, exactly as the game showed them.
std::string aviornTableJson(const std::vector<AviornGame>& games) {
  std::string out = "[";
  for (const auto& g : games) {
    const AviornPoint& p = lastPoint(g);
    if (out.size() > 1) out += ',';
    out += "{\"session\":" + jsonString(g.session.id) + ",\"student\":" + jsonString(g.session.name) +
           ",\"started\":" + jsonString(g.session.started) + ",\"date\":" + jsonString(p.date) +
           ",\"day\":" + std::to_string(p.day) + ",\"roi\":" + jsonString(p.roi) + ",\"profit\":" + jsonString(p.profit) +
           ",\"outcome\":" + jsonString(g.howEnded()) + ",\"running\":" + (g.session.running() ? "true" : "false") +
           "}";
  }
  return out + "]";
}

}  // namespace classroom
