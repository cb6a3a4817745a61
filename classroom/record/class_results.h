// What the teacher downloads and the page draws from the record: the aviorn
// results as CSV, the series of each game for the chart, the sessions of a
// day for the page's list.
#pragma once

#include <boost/json/array.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "classroom/record/class_record.h"

namespace classroom {

// One CSV field (RFC 4180): quoted when it holds a comma, a quote or a line
// break. A text that a spreadsheet would take for a formula (it begins with
// = + - @, a tab or a carriage return) gets a leading apostrophe; a plain
// number such as "-12" stays a number.
std::string csvField(std::string_view text);

// UTF-8 with a byte-order mark: "student,started,date,day,ROI,total
// profit (thousands),how it ended,round", then one row per game with the
// figures of its last day (ROI in per cent with one decimal; round: the
// label of the lesson's round); lines end in CR LF.
std::string resultsCsv(const std::vector<AviornGame>& games);

// [{"session":ID,"name":..,"game":N,"how":..,"points":[{"day":N,"date":..,"roi":R,"profit":P},..]},..]
// with ROI and profit as numbers (null when the screen showed no number).
std::string seriesJson(const std::vector<AviornGame>& games);

// [{"id":..,"student":..,"program":..,"started":..,"ended":..,"how":..,"running":bool},..]
boost::json::array sessionsList(const std::vector<SessionRow>& sessions);

// The airline table: one object per game with its last figures.
boost::json::array aviornTable(const std::vector<AviornGame>& games);

}  // namespace classroom
