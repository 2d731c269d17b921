// The qualifier expression: how the results of a line's qualifier lists
// combine into the line's verdict, for example
//   (USERS|GROUPS)+STATIONS+HARDWARE+NETWORK+(FILE|DIR)+CONTEXT
// '+' is AND and '|' is OR, of equal precedence and evaluated left to right,
// with parentheses. Each of the eight variables must occur; each is 1 true,
// 0 false or -1 not applicable. A not-applicable variable is taken out
// together with the operator that joins it to what stands before it (or, first
// in its group, to what follows), so it neither grants nor refuses.
#pragma once

#include <cstdint>

namespace zrun {

inline constexpr int kQualifierUnknownVariable = 10;
inline constexpr int kQualifierBadTerm = 20;
inline constexpr int kQualifierNoExpression = 30;
inline constexpr int kQualifierMissingParenthesis = 40;
inline constexpr int kQualifierInvalidValue = 50;
inline constexpr int kQualifierUnbalancedParentheses = 60;
inline constexpr int kQualifierMissingVariable = 70;

// Expressions longer than this are refused with kQualifierInvalidValue.
inline constexpr int kQualifierExpressionMax = 255;

// 1 true, 0 false, or one of the error codes above. The values come in this
// order: NETWORK, STATIONS, HARDWARE, GROUPS, USERS, FILE, DIR, CONTEXT.
int EvaluateQualifierExpression(const char* expression, int16_t network, int16_t stations, int16_t hardware,
                                int16_t groups, int16_t users, int16_t file, int16_t dir, int16_t context);
// Fills the variable table; CONTEXT is kept only under NetWare Directory
// Services, otherwise it is not applicable.
void SetQualifierValues(int16_t network, int16_t stations, int16_t hardware, int16_t groups, int16_t users,
                        int16_t file, int16_t dir, int16_t context);

// The text programs show for an error code (nullptr for any other value).
const char* QualifierErrorMessage(int code);
// The text for an unknown code; "$0%d" takes the code.
inline constexpr const char* kQualifierUnknownErrorMessage =
    "The dynamic item configuration expression parser encountered an unknown error evaluating the "
    "expression string.  The unknown error code is $0%d.";

}  // namespace zrun
