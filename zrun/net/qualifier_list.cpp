/*
 * Walks a qualifier's list once, testing items through the caller's matcher; the '!' flag sticks,
 * so for user B the list "!A,B" sets it at A, matches at B and gives 0.
 */
#include "zrun/net/qualifier_list.h"

#include "zrun/net/tokens.h"

namespace zrun {

int MatchQualifierList(const char* list, const std::function<bool(std::string_view item)>& matches) {
  if (list == nullptr || *list == '\0') return 1;
  TokenIterator it;
  bool negated = false;
  bool matched = false;
  for (const char* item = NextToken(list, ",", it); item != nullptr; item = NextToken(nullptr, ",", it)) {
    std::string_view text = item;
    if (!text.empty() && text[0] == '!') {
      negated = true;
      text.remove_prefix(1);
    }
    if (matches(text)) {
      matched = true;
      break;
    }
  }
  return (matched != negated) ? 1 : 0;
}

}  // namespace zrun
