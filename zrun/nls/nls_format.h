// Formatted output with translated formats. A format may carry numbered
// placeholders: "$0%s" binds the %s conversion to argument 0, "$1%d" the %d
// to argument 1, so that a translation can put the arguments in another order
// ("$1%d ... $0%s") while the caller passes them in the order of their numbers.
//
// The arguments are typed values (NlsArg), not a C argument list: a format can
// never make the formatter read a value of another type or one that was not
// passed. "%n" prints nothing. A translation whose placeholders do not match
// the English text's (another number, another conversion type, a "%n") is not
// used; the English text is printed instead.
#pragma once

#include <array>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dos {
class File;
}

namespace zrun {

class NlsArg {
 public:
  enum class Kind { kInteger, kText, kReal };

  template <std::integral T>
  NlsArg(T value) : kind_(Kind::kInteger), integer_(static_cast<int64_t>(value)) {}
  template <std::floating_point T>
  NlsArg(T value) : kind_(Kind::kReal), real_(static_cast<double>(value)) {}
  NlsArg(const char* text) : kind_(Kind::kText), text_(text ? std::string_view(text) : std::string_view("(null)")) {}
  NlsArg(char* text) : NlsArg(static_cast<const char*>(text)) {}
  NlsArg(std::string_view text) : kind_(Kind::kText), text_(text) {}
  NlsArg(const std::string& text) : kind_(Kind::kText), text_(text) {}

  Kind kind() const { return kind_; }
  int64_t integer() const { return integer_; }
  double real() const { return real_; }
  std::string_view text() const { return text_; }

 private:
  Kind kind_;
  int64_t integer_ = 0;
  double real_ = 0;
  std::string_view text_;
};

// Expands `format` (placeholders and printf conversions) with `args`, as is:
// no translation, no check against another text.
std::string FormatWithPlaceholders(std::string_view format, std::span<const NlsArg> args);

// The same for a plain printf format: a '$' is an ordinary character and the
// conversions take the arguments in turn.
std::string FormatPlain(std::string_view format, std::span<const NlsArg> args);

// True when `translation` may stand for `english`: the same placeholder
// numbers with the same kinds of conversion, and no "%n".
bool PlaceholdersMatch(std::string_view english, std::string_view translation);

// Translates `english` with NlsText and expands it; falls back to the English
// format when the translation's placeholders do not match.
std::string NlsVsprintf(std::string_view english, std::span<const NlsArg> args);

template <typename... A>
std::string NlsSprintf(std::string_view english, const A&... args) {
  const std::array<NlsArg, sizeof...(A)> list{NlsArg(args)...};
  return NlsVsprintf(english, list);
}

// Prints on the console (line feeds become CR LF, as in a DOS text stream);
// the result is the number of characters of the formatted text.
int NlsVprintf(std::string_view english, std::span<const NlsArg> args);
template <typename... A>
int NlsPrintf(std::string_view english, const A&... args) {
  const std::array<NlsArg, sizeof...(A)> list{NlsArg(args)...};
  return NlsVprintf(english, list);
}

// Writes to a file opened in text mode; -1 when the write failed.
int NlsVfprintf(dos::File& file, std::string_view english, std::span<const NlsArg> args);
template <typename... A>
int NlsFprintf(dos::File& file, std::string_view english, const A&... args) {
  const std::array<NlsArg, sizeof...(A)> list{NlsArg(args)...};
  return NlsVfprintf(file, english, list);
}

// LF -> CR LF, for text written to the console.
std::string ConsoleLineEnds(std::string_view text);

}  // namespace zrun
