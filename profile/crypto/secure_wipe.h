// Overwriting secrets in memory so that the compiler cannot drop the stores.
#pragma once

#include <cstddef>
#include <string>

namespace profile {

void SecureWipe(void* data, size_t size);
// Overwrites the whole capacity of the string, then empties it.
void SecureWipe(std::string& text);

}  // namespace profile
