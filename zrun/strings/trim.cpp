/*
 * Trims lines in place, once for C strings and once for std::string. IsTrimmed decides in both
 * forms which characters go, and a text made only of such characters becomes empty.
 */
#include "zrun/strings/trim.h"

#include <cstring>

namespace zrun {

char* TrimRight(char* text) {
  size_t length = std::strlen(text);
  while (length > 0 && IsTrimmed(text[length - 1])) --length;
  text[length] = '\0';
  return text;
}

char* TrimLeft(char* text) {
  size_t start = 0;
  while (text[start] != '\0' && IsTrimmed(text[start])) ++start;
  // The ranges overlap, hence memmove; the + 1 takes the terminating zero along.
  if (start > 0) std::memmove(text, text + start, std::strlen(text + start) + 1);
  return text;
}

// The right end goes first, so TrimLeft has fewer bytes to move.
char* Trim(char* text) { return TrimLeft(TrimRight(text)); }

std::string& TrimRight(std::string& text) {
  size_t length = text.size();
  while (length > 0 && IsTrimmed(text[length - 1])) --length;
  text.resize(length);
  return text;
}

std::string& TrimLeft(std::string& text) {
  size_t start = 0;
  while (start < text.size() && IsTrimmed(text[start])) ++start;
  text.erase(0, start);
  return text;
}

std::string& Trim(std::string& text) { return TrimLeft(TrimRight(text)); }

}  // namespace zrun
