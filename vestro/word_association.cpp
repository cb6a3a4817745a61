// The word-association prompts: a word or phrase of the reply that stands
// in the word data, with a blank on each side, is answered with a near or
// opposite word; now and then a reply without one gets an unrelated word to
// connect with the problem.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "vestro/association_items.h"
#include "vestro/output.h"
#include "vestro/vestro.h"
#include "vestro/word_search.h"

namespace vestro {
namespace {

struct SearchIndex {
  std::vector<std::string> padded;  // " item "
  // The first word of an item -> the items beginning with it, in sequence order.
  std::unordered_map<std::string_view, std::vector<int>> byFirstWord;
};

const SearchIndex& searchIndex() {
  static const SearchIndex index = [] {
    SearchIndex ix;
    const auto& items = associationItems();
    ix.padded.reserve(items.size());
    for (const auto& item : items) ix.padded.push_back(" " + item + " ");
    std::unordered_map<std::string_view, bool> seen;
    for (int i = 0; i < static_cast<int>(items.size()); ++i) {
      std::string_view item = items[static_cast<std::size_t>(i)];
      if (item.empty() || !seen.emplace(item, true).second) continue;  // only the first of equal items can match
      ix.byFirstWord[item.substr(0, item.find(' '))].push_back(i);
    }
    return ix;
  }();
  return index;
}

void writePrompt(int row, const std::string& w, const std::string& f1, const std::string& f2) {
  switch (row) {
    case 1: sayLine(" I see you say '" + w + " ' . Can you develop that a little more , please."); break;
    case 2:
      sayLine("Computers sometimes pick out unimportant words or phrases - but sometimes they  can be helpful. "
              "What does " + f2 + " suggest to you.");
      break;
    case 3: sayLine(" Why did you say '" + w + "' ?"); break;
    case 4: sayLine(" What does '" + w + "' mean to you ? "); break;
    case 5: sayLine(" Might not '" + f2 + "' be more appropriate than '" + w + "' ? "); break;
    case 6: sayLine(" I would have said '" + f1 + "' instead of '" + w + "'."); break;
    case 7: sayLine(" I think '" + w + "' is a good choice of word. Can you develop that at all ?"); break;
    case 8:
      sayLine(" Don't you mean '" + f2 + "'. I think that that is much better than '" + w + "'. Or what about '" +
              f1 + "' ? ");
      break;
    case 9: sayLine(" I wouldn't have said '" + w + "'. I would have said '" + f1 + "'."); break;
    default: sayLine(" '" + w + "', you say.  What about '" + f1 + "' ? "); break;
  }
}

}  // namespace

int findAssociationItem(std::string_view reply) {
  const SearchIndex& ix = searchIndex();
  int best = -1;
  for (std::size_t p = 0; p < reply.size(); ++p) {
    if (reply[p] != ' ') continue;
    std::size_t end = reply.find(' ', p + 1);
    if (end == std::string_view::npos) break;  // no closing blank after this one
    auto it = ix.byFirstWord.find(reply.substr(p + 1, end - p - 1));
    if (it == ix.byFirstWord.end()) continue;
    for (int i : it->second) {
      if (best >= 0 && i >= best) break;
      if (reply.compare(p, ix.padded[static_cast<std::size_t>(i)].size(), ix.padded[static_cast<std::size_t>(i)]) == 0) {
        best = i;
        break;
      }
    }
  }
  return best;
}

bool associateWords() {
  ConversationState& st = conversation();
  const auto& items = associationItems();

  // A reply that takes up the word of the last prompt goes to the keyword engine.
  if (st.reply.find(st.associationWord) != std::string::npos) {
    st.associationWord = " * ";
    return false;
  }

  int found = findAssociationItem(st.reply);
  if (found >= 0) {
    auto at = static_cast<std::size_t>(found);
    st.associationWord = " " + items[at] + " ";
    st.followWord1 = items[at + 1];
    st.followWord2 = items[at + 2];
    writePrompt(st.random.whole(10), st.associationWord, st.followWord1, st.followWord2);
    return true;
  }

  st.associationWord = " * ";  // the search ran through to the end item
  if (st.random.whole(5) != 5) return false;
  st.associationWord = items[static_cast<std::size_t>(st.random.whole(associationItemCount()) - 1)];
  sayLine(" Alright , but can you see a connection between '" + st.associationWord + "' and your problem ? ");
  return true;
}

}  // namespace vestro
