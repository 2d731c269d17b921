// Feeds arbitrary expressions and values to the qualifier expression evaluator.
#include <cstddef>
#include <cstdint>
#include <string>

#include "zrun/qualify/qualifier_expression.h"

// Two bits less 1 make each value, so 0 to 3 become -1 to 2, one more than the documented range.
// The remaining bytes are the expression, which ends at its first zero byte. An error code without
// a message traps.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int16_t values[8];
  for (int i = 0; i < 8; ++i) values[i] = int16_t(((data[i / 4] >> ((i % 4) * 2)) & 3) - 1);
  std::string expression(reinterpret_cast<const char*>(data + 2), size - 2);
  int result = zrun::EvaluateQualifierExpression(expression.c_str(), values[0], values[1], values[2], values[3],
                                                 values[4], values[5], values[6], values[7]);
  if (result != 0 && result != 1 && zrun::QualifierErrorMessage(result) == nullptr) __builtin_trap();
  return 0;
}
