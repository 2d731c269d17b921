/*
 * Turns an expression over eight fixed variables into 1, 0 or an error code. An evaluation first
 * writes the values into g_variables, upper-cases the text and lets Check refuse malformed input;
 * Simplify then rewrites the text without the variables worth -1, and Evaluator computes the rest
 * by recursive descent. The order matters, since Simplify stops at an invalid token and Evaluator
 * would read -1 as true. All three steps read through Tokenizer and look words up in the one
 * shared table, so evaluations must not overlap in time.
 */
#include "zrun/qualify/qualifier_expression.h"

#include <cstring>
#include <string>
#include <string_view>

#include "zrun/net/network.h"
#include "zrun/strings/ascii_case.h"

namespace zrun {
namespace {

struct QualifierVariable {
  const char* name;
  int16_t value;
};

// Slots 0-7 in this order; filled anew by every evaluation.
QualifierVariable g_variables[8] = {{"NETWORK", -1}, {"STATIONS", -1}, {"HARDWARE", -1}, {"GROUPS", -1},
                                    {"USERS", -1},   {"FILE", -1},     {"DIR", -1},      {"CONTEXT", -1}};

// Compares exactly, so the text must be upper-cased first. The result points into g_variables,
// which lets Check get the slot number by subtraction; nullptr means an unknown word.
const QualifierVariable* FindVariable(std::string_view word) {
  for (const auto& v : g_variables) {
    if (word == v.name) return &v;
  }
  return nullptr;
}

enum class TokenKind { kOperator, kWord, kInvalid };

// A default Token is an operator with empty text, which is the end mark. The text is a view into
// the tokenizer's input, which must outlive the token.
struct Token {
  TokenKind kind = TokenKind::kOperator;
  std::string_view text;  // empty for the end of the text
  bool IsEnd() const { return kind == TokenKind::kOperator && text.empty(); }
  bool Is(char c) const { return kind == TokenKind::kOperator && text.size() == 1 && text[0] == c; }
  bool IsJoin() const { return Is('+') || Is('|'); }
};

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsOperatorChar(char c) { return c == '+' || c == '(' || c == ')' || c == '|'; }

class Tokenizer {
 public:
  explicit Tokenizer(std::string_view text) : text_(text) {}
  // A word runs to the next blank or operator, whatever lies between, so USERS&GROUPS is a single
  // word, while a '&' that starts a token is kInvalid. An invalid token comes back on every
  // further call, so a loop must stop at it.
  Token Next() {
    while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return Token{TokenKind::kOperator, {}};
    const char c = text_[pos_];
    if (IsOperatorChar(c)) return Token{TokenKind::kOperator, text_.substr(pos_++, 1)};
    if (!IsLetter(c)) return Token{TokenKind::kInvalid, text_.substr(pos_, 1)};  // does not move on
    size_t start = pos_;
    while (pos_ < text_.size() && !IsBlank(text_[pos_]) && !IsOperatorChar(text_[pos_])) ++pos_;
    return Token{TokenKind::kWord, text_.substr(start, pos_ - start)};
  }
  // Undoes the latest Next only: the position stands at that token's end, so stepping back by its
  // length lands on its start. The end token has length 0 and an invalid one was not passed, so
  // neither moves the position.
  void PushBack(const Token& t) {
    if (t.kind != TokenKind::kInvalid) pos_ -= t.text.size();
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

// The depth is only a total: "USERS)+(GROUPS" ends at 0 and is left for Evaluator to refuse.
// Unknown words pass here too, and a variable may occur more than once.
int Check(std::string_view text) {
  Tokenizer tokens(text);
  int depth = 0;
  bool seen[8] = {};
  for (Token t = tokens.Next(); !t.IsEnd(); t = tokens.Next()) {
    if (t.kind == TokenKind::kInvalid) return kQualifierInvalidValue;
    if (t.Is('(')) ++depth;
    if (t.Is(')')) --depth;
    if (t.kind == TokenKind::kWord) {
      if (const QualifierVariable* v = FindVariable(t.text)) seen[v - g_variables] = true;
    }
  }
  if (depth != 0) return kQualifierUnbalancedParentheses;
  for (bool s : seen) {
    if (!s) return kQualifierMissingVariable;
  }
  return 0;
}

int16_t WordValue(std::string_view word) {
  const QualifierVariable* v = FindVariable(word);
  return v ? v->value : 0;  // unknown words stay in; evaluation reports them
}

// Takes out every not-applicable variable with one operator beside it.
std::string Simplify(std::string_view text) {
  std::string out;
  // The operator read but not yet written, held back until the next term shows whether it stays.
  // In USERS|GROUPS with GROUPS at -1 the '|' is dropped.
  char pending = 0;
  Tokenizer tokens(text);
  for (Token t = tokens.Next(); !t.IsEnd(); t = tokens.Next()) {
    if (t.kind == TokenKind::kInvalid) break;  // refused by the check before
    if (t.IsJoin()) {
      pending = t.text[0];
    } else if (t.Is('(')) {
      // The operator before a group stays before it.
      if (pending) out += pending;
      pending = 0;
      out += '(';
    } else if (t.Is(')')) {
      out += ')';
    } else if (WordValue(t.text) != -1) {
      if (pending) out += pending;
      pending = 0;
      out.append(t.text);
      // The blank keeps neighbouring words apart: USERS GROUPS must reach Evaluator as two words
      // to give kQualifierBadTerm, not as one unknown word.
      out += ' ';
    } else if (pending) {
      pending = 0;  // the operator joining it to what stands before goes with it
    } else {
      // In (GROUPS|USERS) with GROUPS at -1 the '|' is consumed here, which leaves "(USERS )". A
      // ')' or a word is handed back to the loop.
      Token after = tokens.Next();
      if (!after.IsJoin()) tokens.PushBack(after);  // first in its group: the next operator goes
    }
  }
  // Empty groups, operators after '(' or before ')' or another operator, and
  // operators at either end, until none is left.
  std::string prev;
  // One pass can expose new leftovers: "(())+USERS " becomes "()+USERS ", then "USERS ". A pass
  // only copies or drops characters, so the loop ends.
  do {
    prev = out;
    std::string next;
    for (size_t i = 0; i < out.size(); ++i) {
      const char c = out[i];
      if (c == ' ') {
        next += c;
        continue;
      }
      size_t j = i + 1;
      while (j < out.size() && out[j] == ' ') ++j;
      const char following = j < out.size() ? out[j] : '\0';
      if (c == '(' && following == ')') {
        i = j;
        continue;
      }
      if (c == '+' || c == '|') {
        // Looks back in the cleaned output but ahead in the old text, so of two operators in a row
        // the later one stays: "USERS |()+STATIONS " becomes "USERS |+STATIONS ", then "USERS
        // +STATIONS ".
        size_t k = next.size();
        while (k > 0 && next[k - 1] == ' ') --k;
        const char before = k > 0 ? next[k - 1] : '\0';
        if (before == '\0' || before == '(' || following == '\0' || following == ')' || following == '+' ||
            following == '|') {
          continue;
        }
      }
      next += c;
    }
    out = next;
  } while (out != prev);
  return out;
}

class Evaluator {
 public:
  explicit Evaluator(std::string_view text) : tokens_(text) {}

  // Verdicts and errors share the return value, which works because a verdict is 0 or 1 and the
  // codes start at 10.
  int Run() {
    current_ = tokens_.Next();
    if (current_.IsEnd()) return kQualifierNoExpression;
    int value = 0;
    if (int error = Expression(value)) return error;
    if (current_.IsEnd()) return value;
    if (current_.kind == TokenKind::kInvalid) return kQualifierInvalidValue;
    if (current_.Is(')')) return kQualifierUnbalancedParentheses;
    return kQualifierBadTerm;  // two expressions side by side
  }

 private:
  // Without precedence, 1|0+0 is (1|0)+0 = 0. The right side is parsed before the values are
  // combined, so an error there is reported even when the left side already decides the result.
  int Expression(int& value) {
    if (int error = Term(value)) return error;
    while (current_.IsJoin()) {
      const char op = current_.text[0];
      current_ = tokens_.Next();
      int right = 0;
      if (int error = Term(right)) return error;
      value = op == '+' ? (value && right) : (value || right);
    }
    return 0;
  }

  // On success current_ is the token after the term; Expression and the test for ')' rely on that.
  int Term(int& value) {
    if (current_.Is('(')) {
      current_ = tokens_.Next();
      if (int error = Expression(value)) return error;
      if (!current_.Is(')')) return kQualifierMissingParenthesis;
      current_ = tokens_.Next();
      return 0;
    }
    if (current_.kind == TokenKind::kWord) {
      const QualifierVariable* v = FindVariable(current_.text);
      if (!v) return kQualifierUnknownVariable;
      value = v->value != 0 ? 1 : 0;
      current_ = tokens_.Next();
      return 0;
    }
    if (current_.IsEnd()) return kQualifierNoExpression;
    // Simplified, a ')' can stand where a term starts only before its '('.
    if (current_.Is(')')) return kQualifierUnbalancedParentheses;
    return kQualifierBadTerm;
  }

  Tokenizer tokens_;
  Token current_;
};

}  // namespace

void SetQualifierValues(int16_t network, int16_t stations, int16_t hardware, int16_t groups, int16_t users,
                        int16_t file, int16_t dir, int16_t context) {
  // The order must match the slots of g_variables, because the values are copied by index.
  const int16_t values[8] = {network, stations, hardware, groups,
                             users,   file,     dir,      NETTYPE() == kNetWareDirectory ? context : int16_t(-1)};
  for (int i = 0; i < 8; ++i) g_variables[i].value = values[i];
}

int EvaluateQualifierExpression(const char* expression, int16_t network, int16_t stations, int16_t hardware,
                                int16_t groups, int16_t users, int16_t file, int16_t dir, int16_t context) {
  SetQualifierValues(network, stations, hardware, groups, users, file, dir, context);
  const std::string_view given = expression ? expression : "";
  // Blanks count towards the length. The limit also bounds how deep nested parentheses can make
  // Evaluator recurse.
  if (given.size() > size_t(kQualifierExpressionMax)) return kQualifierInvalidValue;
  const std::string text = UpperCased(given);
  if (int error = Check(text)) return error;
  const std::string simplified = Simplify(text);
  bool anyWord = false;
  Tokenizer scan(simplified);
  for (Token t = scan.Next(); !t.IsEnd() && t.kind != TokenKind::kInvalid; t = scan.Next()) {
    if (t.kind == TokenKind::kWord) anyWord = true;
  }
  // Evaluator would answer an empty text with kQualifierNoExpression. An unknown word survives
  // Simplify, so it counts as a word here and still gets its error.
  if (!anyWord) return 1;  // every variable was not applicable
  return Evaluator(simplified).Run();
}

// The verdicts 0 and 1 give nullptr just as an unknown code does, so a caller must sort them out
// before it takes nullptr for an unknown error.
const char* QualifierErrorMessage(int code) {
  switch (code) {
    case kQualifierUnknownVariable:
      return "A variable defined in the Evaluation Expression is not valid.  Please check the Evaluation "
             "Expression for the correct variables.";
    case kQualifierBadTerm:
      return "A value other than a valid variable name, '+', '|', '(', or ')' was found while processing the "
             "Evaluation Expression.  Please correct the expression.";
    case kQualifierNoExpression:
      return "No Evaluation Expression was found, but an entry in the ZEVERED.INI file was specified.  Please "
             "check the QualifierExpression setting in the ZEVERED.INI file.";
    case kQualifierMissingParenthesis:
      return "During processing of the Evaluation Expression a parenthesis was expected, but was not found.  "
             "Please check the Evaluation Expression for matching parenthesis.";
    case kQualifierInvalidValue:
      return "An invalid value was found in the Evaluation Expression.  Please check the expression for valid "
             "values.";
    case kQualifierUnbalancedParentheses:
      return "In the Evaluation Expression, a matching parenthesis is missing.  Please correct the problem.";
    case kQualifierMissingVariable:
      return "The Evaluation Expression is missing a variable.  Please check the expression for all of the "
             "valid variables.";
    default: return nullptr;
  }
}

}  // namespace zrun
