/*
 * Turns the compiled-in text into rows and into one flat sequence of the same items, and serves
 * both from a single read-only copy. The first call to an accessor builds that copy; later calls
 * return references to it, which stay valid until the program's statics are destroyed. The
 * sequence ends in at least kEndItems "*" items, and the item count leaves that many out.
 */
#include "vestro/association_items.h"

namespace vestro {
namespace {

struct WordData {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> items;
};

const WordData& wordData() {
  static const WordData data = [] {
    WordData d;
    d.rows = parseAssociationRows(kAssociationItemsText);
    for (const auto& row : d.rows) d.items.insert(d.items.end(), row.begin(), row.end());
    // The search always stops at an end item, and the two items after the
    // last real one are end items.
    int ends = 0;
    // Counts the "*" items already at the end: an end row of six adds nothing, two would add four.
    // Stopping at kEndItems keeps the difference below from going negative, which the cast would
    // turn into a huge count.
    for (auto it = d.items.rbegin(); it != d.items.rend() && *it == "*" && ends < kEndItems; ++it) ++ends;
    d.items.insert(d.items.end(), static_cast<std::size_t>(kEndItems - ends), "*");
    return d;
  }();
  return data;
}

}  // namespace

std::vector<std::vector<std::string>> parseAssociationRows(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Done before the test for an empty line, so that a line holding only "\r" is skipped as well.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) {
      std::vector<std::string> row;
      std::size_t from = 0;
      for (;;) {
        std::size_t comma = line.find(',', from);
        // Copies the piece into a string of its own, so the rows do not depend on text staying
        // alive. Two commas in a row give an empty item.
        row.emplace_back(line.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from));
        if (comma == std::string_view::npos) break;
        from = comma + 1;
      }
      rows.push_back(std::move(row));
    }
    start = end + 1;
  }
  return rows;
}

const std::vector<std::string>& associationItems() { return wordData().items; }
const std::vector<std::vector<std::string>>& associationRows() { return wordData().rows; }
int associationItemCount() { return static_cast<int>(wordData().items.size()) - kEndItems; }

}  // namespace vestro
