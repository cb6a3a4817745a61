// Where the game writes its figures: the route page's first rows, the
// options window below it, the accounts summary, and the two endings'
// messages on a cleared screen (rows 10 and 11) above the summary.
#include "classroom/screen/aviorn_results.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace classroom {
namespace {

constexpr std::string_view kRule = "-------------------   Cumulative Figures -------------------------------------";
constexpr std::string_view kHeading =
    "Route   Price  Profit ROS ROI  Flt Csales  MShare  Seats %Used Cost    Adv. Canc";
constexpr std::string_view kFired = "You have been fired because of the heavy losses.";
constexpr std::string_view kCompleted = "You have completed a year's trading. Well done.";
constexpr std::string_view kPosition = "The position you achieved at ";
constexpr std::string_view kPressAnyKey = "press any key to continue";
constexpr int kPressAnyKeyRow = 19, kPressAnyKeyCol = 3;
constexpr double kInvestmentPerDayThousands = 200.0 * 60;  // 200,000 a route a day, 60 routes

// The text of one row's columns first..last (1-based). The game draws in
// code page 437; its figures and words are plain ASCII, so a column is a
// byte wherever it matters here, and any other character simply fails to
// match.
struct Rows {
  const ScreenCopy& screen;
  std::string text(int row, int first, int last) const { return screen.text(row, first, last); }
  bool at(int row, int col, std::string_view expected) const {
    return text(row, col, col + static_cast<int>(expected.size()) - 1) == expected;
  }
  bool blank(int row) const { return text(row, 1, kScreenCols).find_first_not_of(' ') == std::string::npos; }
};

std::string trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The day of the year of a date text: its month's name and the day number
// before it (a year of 365 days).
int dayOfYear(const std::string& date) {
  static const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                        "July",    "August",   "September", "October", "November", "December"};
  static const int kLengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  int before = 0;
  for (int m = 0; m < 12; before += kLengths[m], ++m) {
    const auto at = date.find(kMonths[m]);
    if (at == std::string::npos) continue;
    const auto numberEnd = date.find_last_not_of(' ', at == 0 ? 0 : at - 1);
    if (at == 0 || numberEnd == std::string::npos) return 0;
    const auto numberStart = date.find_last_of(' ', numberEnd);
    const std::string number = date.substr(numberStart == std::string::npos ? 0 : numberStart + 1,
                                           numberEnd - (numberStart == std::string::npos ? 0 : numberStart + 1) + 1);
    if (number.empty() || number.size() > 2 || number.find_first_not_of("0123456789") != std::string::npos) return 0;
    const int d = std::stoi(number);
    return d >= 1 && d <= kLengths[m] ? before + d : 0;
  }
  return 0;
}

bool digit(const std::string& s) { return s.size() == 1 && s[0] >= '1' && s[0] <= '6'; }

// The route page: "List" and its page number, the rule and the heading.
bool routePageShown(const Rows& r) {
  return r.at(1, 1, "List") && digit(r.text(1, 5, 5)) && r.at(1, 40, "Speed  ") && r.at(2, 1, kRule) &&
         r.at(3, 1, kHeading);
}

bool optionsWindowShown(const Rows& r) {
  return r.at(15, 1, std::string(78, '-')) && r.at(16, 1, " ROS to date      ") && r.at(16, 40, " ROI to date     ") &&
         r.at(17, 1, " Total.  Sales '000 ") && r.at(17, 40, " Total.   Profit '000 ");
}

bool accountsSummaryShown(const Rows& r) {
  return r.at(15, 1, std::string(78, '-')) && r.at(16, 1, " Total Sales '000 ") && r.at(16, 40, " Total Profit '000 ") &&
         r.at(17, 1, " Cumlat. Sales '000 ") && r.at(17, 40, " Cumulat. Profit '000 ") && r.at(18, 1, " ROI  ") &&
         r.at(18, 40, " ROS ") && r.at(kPressAnyKeyRow, 1, "  ") && r.at(kPressAnyKeyRow, kPressAnyKeyCol, kPressAnyKey);
}

std::optional<long> wholeNumber(const std::string& shown) {
  const std::string s = trimmed(shown);
  long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// The ROI computed from the accounts when they can be read, otherwise as
// the screen shows it.
std::string roiText(int day, const std::string& sales, const std::string& profit, const std::string& shown) {
  return roiOfAccounts(day, sales, profit).value_or(trimmed(shown));
}

}  // namespace

bool mayShowEnding(const ScreenCopy& screen) {
  return screen.text(kPressAnyKeyRow, kPressAnyKeyCol, kPressAnyKeyCol + static_cast<int>(kPressAnyKey.size()) - 1) ==
         kPressAnyKey;
}

std::optional<std::string> roiOfAccounts(int days, const std::string& sales, const std::string& profit) {
  const auto s = wholeNumber(sales), p = wholeNumber(profit);
  if (days < 1 || !s || !p) return std::nullopt;
  // The costs to date are the sales less the profit.
  const double base = kInvestmentPerDayThousands * days + static_cast<double>(*s - *p);
  if (base <= 0) return std::nullopt;
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", 100.0 * static_cast<double>(*p) / base);
  return std::string(text);  // a loss too small for a decimal keeps its sign: "-0.0"
}

void AviornReader::update(const ScreenCopy& screen) {
  const std::string& outcome = result_.outcome;
  if (outcome == "fired" || outcome == "completed") return;  // the year's result stands
  const Rows r{screen};

  if (routePageShown(r)) {
    // A game after one that was quit (the menu can start aviorn again) is
    // read afresh.
    if (outcome == "quit") result_ = AviornResult{};
    result_.seen = true;
    result_.outcome = "playing";
    result_.date = trimmed(r.text(1, 10, 31));
    result_.day = dayOfYear(result_.date);
    if (optionsWindowShown(r)) {
      result_.profit = trimmed(r.text(17, 65, kScreenCols));
      result_.roi = roiText(result_.day, r.text(17, 21, 39), result_.profit, r.text(16, 65, kScreenCols));
    } else if (accountsSummaryShown(r)) {  // command key A
      result_.profit = trimmed(r.text(16, 65, kScreenCols));
      result_.roi = roiText(result_.day, r.text(16, 19, 39), result_.profit, r.text(18, 7, 39));
    }
    return;
  }
  // The endings clear the screen: only a game that was seen can end.
  if (!result_.seen || outcome == "quit" || !accountsSummaryShown(r)) return;
  const bool fired = r.at(10, 1, kFired);
  const bool completed = r.at(10, 1, kCompleted);
  const bool quit = [&r] {
    for (int row = 1; row <= 14; ++row)
      if (!r.blank(row)) return false;
    return true;
  }();
  int days = result_.day;  // the days the accounts hold
  if ((fired || completed) && r.at(11, 1, kPosition)) {
    const std::string after = r.text(11, static_cast<int>(kPosition.size()) + 1, kScreenCols);
    const auto was = after.rfind(" was ");
    result_.date = trimmed(after.substr(0, was == std::string::npos ? after.size() : was));
    result_.day = dayOfYear(result_.date);
    result_.outcome = fired ? "fired" : "completed";
    // A firing is judged after the day's accounts, before its date is shown:
    // the figures are one day further than the date (the first day's when
    // there is none yet). The year ends before the last day's accounts.
    days = fired ? result_.day + 1 : result_.day;
  } else if (quit) {
    result_.outcome = "quit";
  } else {
    return;
  }
  result_.profit = trimmed(r.text(16, 65, kScreenCols));
  result_.roi = roiText(days, r.text(16, 19, 39), result_.profit, r.text(18, 7, 39));
}

}  // namespace classroom
