/*
 * Turns the compiled-in word text into rows, joins the rows into one sequence and draws the
 * suggested attributes from it. The rows and the sequence are each built on first use and then
 * kept, so later draws parse nothing. A draw advances the random generator of the analysis state
 * and replaces the whole set of suggestions there.
 */
#include "kaldr2/suggestion_words.h"

namespace kaldr2 {

namespace {

std::string trimmed(std::string_view w) {
  std::size_t b = w.find_first_not_of(" \t\r");
  if (b == std::string_view::npos) return "";
  std::size_t e = w.find_last_not_of(" \t\r");
  return std::string(w.substr(b, e - b + 1));
}

}  // namespace

std::vector<std::vector<std::string>> parseSuggestionRows(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (trimmed(line).empty()) continue;
    std::vector<std::string> row;
    for (;;) {
      std::size_t comma = line.find(',');
      // An empty place between commas still counts as a word: "a,,b" gives three, the middle one
      // empty. Dropping it would shift all later words against the blocks.
      row.push_back(trimmed(line.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      line = line.substr(comma + 1);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}

const std::vector<std::vector<std::string>>& suggestionRows() {
  static const std::vector<std::vector<std::string>> rows = parseSuggestionRows(kSuggestionWordsText);
  return rows;
}

const std::vector<std::string>& suggestionWords() {
  static const std::vector<std::string> words = [] {
    std::vector<std::string> all;
    for (const auto& row : suggestionRows()) all.insert(all.end(), row.begin(), row.end());
    return all;
  }();
  return words;
}

std::array<std::string, kSuggestions + 1> pickSuggestions(con::Rnd24& random, const std::vector<std::string>& words) {
  std::array<int, kSuggestions + 1> pick{};
  for (int k = 1; k <= kSuggestions; ++k) pick[k] = random.whole(kPickRange);
  std::array<std::string, kSuggestions + 1> out;
  for (int k = 1; k <= kSuggestions; ++k) {
    // The -1 turns the count from 1 into an index from 0: k = 1 with pick 1 reads index 0, k = 20
    // with pick 57 reads 58 * 19 + 56 = 1158. A place past the end of a shorter list leaves that
    // suggestion empty.
    std::size_t at = static_cast<std::size_t>(kBlockLength * (k - 1) + pick[k] - 1);
    if (at < words.size()) out[k] = words[at];
  }
  return out;
}

void drawSuggestions() {
  AnalysisState& st = analysis();
  st.suggestions = pickSuggestions(st.random, suggestionWords());
}

}  // namespace kaldr2
