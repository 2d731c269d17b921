/*
 * Expands printf-like formats with typed arguments, in translated or plain form. Parse cuts a
 * format into literal and conversion chunks and records which class of argument each number takes;
 * Expand then walks the chunks and renders each conversion from its argument. The C library never
 * sees the format itself, just small directives rebuilt from the parsed parts with a value cast to
 * fit. NlsVsprintf parses the English text and its translation to compare their arguments before
 * it chooses one, and the console and file functions build on its result.
 */
#include "zrun/nls/nls_format.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

#include "platform/dos.h"
#include "zrun/nls/nls.h"

namespace zrun {

namespace {

constexpr int kMaxPlaceholder = 19;
constexpr int kMaxFieldWidth = 255;  // widths and precisions above this are cut

// The kind of argument a conversion takes.
enum class ArgClass { kWord, kLong, kText, kReal };

// One parsed conversion. Width and precision are -1 when not given, which differs from 0: "%.s"
// has precision 0 and prints no text.
struct Conversion {
  int argument = 0;
  std::string flags;
  int width = -1;
  int precision = -1;
  bool isLong = false;
  char conversion = 0;  // 'n' is kept so that it can print nothing
  // Letters of one class are interchangeable in a translation, so %u may stand for %d, but %ld may
  // not, because the 'l' makes it another class.
  ArgClass Class() const {
    switch (conversion) {
      case 's': return ArgClass::kText;
      case 'f':
      case 'e':
      case 'E':
      case 'g':
      case 'G': return ArgClass::kReal;
      default: return isLong ? ArgClass::kLong : ArgClass::kWord;
    }
  }
};

struct Chunk {
  std::string literal;  // used when !conversion
  std::optional<Conversion> conversion;
};

struct ParsedFormat {
  std::vector<Chunk> chunks;
  bool hasCountConversion = false;     // "%n"
  bool hasUnusableConversion = false;  // '*' width or an unknown conversion
  bool hasPlaceholders = false;
  // Number -> class; a number used with two classes makes the format unusable.
  std::map<int, ArgClass> arguments;
  bool classClash = false;
};

bool IsConversionChar(char c) {
  switch (c) {
    case 'd':
    case 'i':
    case 'u':
    case 'x':
    case 'X':
    case 'o':
    case 'c':
    case 's':
    case 'f':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'n': return true;
    default: return false;
  }
}

// Neighbouring pieces of text join into one chunk; a new chunk starts only at the beginning or
// after a conversion.
void AppendLiteral(ParsedFormat& f, std::string_view text) {
  if (text.empty()) return;
  if (f.chunks.empty() || f.chunks.back().conversion) f.chunks.push_back(Chunk{});
  f.chunks.back().literal.append(text);
}

// Reads a printf conversion at format[i] == '%'; on success `i` is left after it.
std::optional<Conversion> ReadConversion(std::string_view format, size_t& i) {
  size_t j = i + 1;
  Conversion c;
  while (j < format.size() && std::string_view("-+ #0").find(format[j]) != std::string_view::npos) {
    // Repeated flags are dropped, which keeps the rebuilt directive short however long the format
    // is.
    if (c.flags.find(format[j]) == std::string::npos) c.flags += format[j];
    ++j;
  }
  // Leaves `out` untouched when no digit follows, so a missing width stays -1 and a bare '.' keeps
  // precision 0.
  auto readNumber = [&](int& out) {
    if (j >= format.size() || format[j] < '0' || format[j] > '9') return;
    int v = 0;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') {
      // Cutting at each digit also prevents overflow: "%9999d" runs through 9, 99, 255 and 255.
      v = std::min(v * 10 + (format[j] - '0'), kMaxFieldWidth);
      ++j;
    }
    out = v;
  };
  readNumber(c.width);
  if (j < format.size() && format[j] == '.') {
    ++j;
    c.precision = 0;
    readNumber(c.precision);
  }
  // One 'l' is accepted; "%lld" and "%hd" fail the letter check below.
  if (j < format.size() && format[j] == 'l') {
    c.isLong = true;
    ++j;
  }
  if (j >= format.size() || !IsConversionChar(format[j])) return std::nullopt;
  c.conversion = format[j];
  i = j + 1;
  return c;
}

// A placeholder number waits in `pending` for the next conversion, even across literal text, and
// is used once. A conversion without a number takes its position among all conversions, numbered
// ones and %n included: in "$0%s %d" the %d takes argument 1. With `placeholders` false, '$' is
// plain text and the position alone decides.
ParsedFormat Parse(std::string_view format, bool placeholders) {
  ParsedFormat f;
  int pending = -1;    // a placeholder number waiting for its conversion
  int sequential = 0;  // conversions seen so far, for conversions without a number
  size_t i = 0;
  while (i < format.size()) {
    char ch = format[i];
    if (placeholders && ch == '$') {
      size_t j = i + 1;
      if (j < format.size() && format[j] >= '0' && format[j] <= '9') {
        int number = format[j] - '0';
        ++j;
        // Two digits at most belong to the number: "$123%d" binds %d to argument 12 and prints the
        // 3 as text.
        if (j < format.size() && format[j] >= '0' && format[j] <= '9') {
          number = number * 10 + (format[j] - '0');
          ++j;
        }
        if (number <= kMaxPlaceholder) {
          pending = number;
          f.hasPlaceholders = true;
        } else {
          AppendLiteral(f, format.substr(i, j - i));  // not a placeholder: shown as written
        }
        i = j;
        continue;
      }
      // A '$' without a digit is copied together with the next character, so
      // that "$$1" stays text. A '%' after it still begins a conversion:
      // "cost $%d" shows the number after the '$'.
      if (j < format.size() && format[j] == '%') {
        AppendLiteral(f, "$");
        i = j;
        continue;
      }
      // The minimum covers a '$' that ends the format, where there is no second character to copy.
      AppendLiteral(f, format.substr(i, std::min<size_t>(2, format.size() - i)));
      i += 2;
      continue;
    }
    if (ch == '%') {
      if (i + 1 < format.size() && format[i + 1] == '%') {
        AppendLiteral(f, "%");
        i += 2;
        continue;
      }
      size_t start = i;
      std::optional<Conversion> c = ReadConversion(format, i);
      if (!c) {
        f.hasUnusableConversion = true;
        // Just the '%' becomes text and scanning resumes behind it, so "%*d" is shown as written
        // and uses up no argument.
        AppendLiteral(f, format.substr(start, 1));
        i = start + 1;
        continue;
      }
      if (c->conversion == 'n') {
        f.hasCountConversion = true;
      } else {
        c->argument = pending >= 0 ? pending : sequential;
        // The map keeps the first class seen for a number; a later use with a different class
        // marks the clash.
        auto [it, inserted] = f.arguments.emplace(c->argument, c->Class());
        if (!inserted && it->second != c->Class()) f.classClash = true;
      }
      pending = -1;
      ++sequential;
      f.chunks.push_back(Chunk{{}, c});
      continue;
    }
    AppendLiteral(f, format.substr(i, 1));
    ++i;
  }
  return f;
}

// Rebuilds a directive from the parsed parts and leaves out the 'l', since the integers are passed
// as 32-bit values: "%05ld" becomes "%05d".
std::string ConversionText(const Conversion& c, std::string_view length, char conversion) {
  std::string directive = "%" + c.flags;
  if (c.width >= 0) directive += std::to_string(c.width);
  if (c.precision >= 0) directive += "." + std::to_string(c.precision);
  directive += length;
  directive += conversion;
  return directive;
}

// The directive must fit T, which the casts in Render see to. The 574-byte buffer holds even the
// longest %f: a sign, 309 digits, the point and 255 decimals make 566. The result is cut to the
// buffer because snprintf reports the full length wanted.
template <typename T>
std::string Snprintf(const std::string& directive, T value) {
  char buffer[kMaxFieldWidth * 2 + 64];
  int n = std::snprintf(buffer, sizeof buffer, directive.c_str(), value);
  if (n < 0) return std::string();
  return std::string(buffer, std::min<size_t>(size_t(n), sizeof buffer - 1));
}

std::string RenderText(const Conversion& c, std::string_view text) {
  // Precision cuts, width pads; done here so that any length of text is safe.
  std::string s(text.substr(0, c.precision >= 0 ? size_t(c.precision) : text.size()));
  // "%-6.3s" with "abcdef" gives "abc" and three spaces. Padding is always spaces, even with the
  // '0' flag.
  if (c.width > 0 && s.size() < size_t(c.width)) {
    std::string pad(size_t(c.width) - s.size(), ' ');
    s = c.flags.find('-') != std::string::npos ? s + pad : pad + s;
  }
  return s;
}

// The kind of the argument decides how it is read, and the conversion only how it is shown. Text
// given to a numeric conversion is printed as text, and a number given to %s is turned into digits
// first. A missing argument gives an empty string.
std::string Render(const Conversion& c, const NlsArg* arg) {
  if (c.conversion == 'n' || arg == nullptr) return std::string();
  switch (c.Class()) {
    case ArgClass::kText:
      if (arg->kind() == NlsArg::Kind::kText) return RenderText(c, arg->text());
      if (arg->kind() == NlsArg::Kind::kReal) return RenderText(c, Snprintf("%g", arg->real()));
      return RenderText(c, std::to_string(arg->integer()));
    case ArgClass::kReal: {
      double v = arg->kind() == NlsArg::Kind::kReal ? arg->real() : double(arg->integer());
      if (arg->kind() == NlsArg::Kind::kText) return RenderText(c, arg->text());
      return Snprintf(ConversionText(c, "", c.conversion), v);
    }
    case ArgClass::kWord:
    case ArgClass::kLong: {
      if (arg->kind() == NlsArg::Kind::kText) return RenderText(c, arg->text());
      int64_t v = arg->kind() == NlsArg::Kind::kReal ? int64_t(arg->real()) : arg->integer();
      // Only the low byte is printed, as one character; a zero byte is kept, since the length
      // comes from the count snprintf returns.
      if (c.conversion == 'c') return Snprintf(ConversionText(c, "", 'c'), int(uint8_t(v)));
      // int and long are both 32 bits wide here, as the DOS long the formats were written for.
      if (c.conversion == 'd' || c.conversion == 'i') return Snprintf(ConversionText(c, "", 'd'), int32_t(v));
      // Negative values wrap: -1 prints as 4294967295 with %u and as ffffffff with %x.
      return Snprintf(ConversionText(c, "", c.conversion), uint32_t(v));
    }
  }
  return std::string();
}

std::string Expand(const ParsedFormat& f, std::span<const NlsArg> args) {
  std::string out;
  for (const Chunk& p : f.chunks) {
    if (!p.conversion) {
      out += p.literal;
      continue;
    }
    const Conversion& c = *p.conversion;
    // A number beyond the passed arguments gives null, so "Drive $2%s." with two arguments prints
    // "Drive .".
    const NlsArg* arg = c.argument >= 0 && size_t(c.argument) < args.size() ? &args[size_t(c.argument)] : nullptr;
    out += Render(c, arg);
  }
  return out;
}

}  // namespace

std::string FormatWithPlaceholders(std::string_view format, std::span<const NlsArg> args) {
  return Expand(Parse(format, true), args);
}

std::string FormatPlain(std::string_view format, std::span<const NlsArg> args) {
  return Expand(Parse(format, false), args);
}

bool PlaceholdersMatch(std::string_view english, std::string_view translation) {
  ParsedFormat e = Parse(english, true);
  ParsedFormat t = Parse(translation, true);
  if (t.hasCountConversion || t.classClash) return false;
  // Comparing the maps ignores order and repeats. For "$0%s $1%d" the translation "$1%d: $0%s"
  // matches, while "$0%s" alone or "$0%s $1%ld" does not.
  return e.arguments == t.arguments;
}

std::string NlsVsprintf(std::string_view english, std::span<const NlsArg> args) {
  std::string translated = NlsText(english);
  // An unchanged text needs no check, so English formats are expanded even when they would fail
  // it.
  if (translated != english && !PlaceholdersMatch(english, translated)) return FormatWithPlaceholders(english, args);
  return FormatWithPlaceholders(translated, args);
}

std::string ConsoleLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    // A line feed that already follows a CR is left alone: "a\nb\r\n" becomes "a\r\nb\r\n".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

int NlsVprintf(std::string_view english, std::span<const NlsArg> args) {
  std::string text = NlsVsprintf(english, args);
  dos::WriteConsole(ConsoleLineEnds(text));
  // The count is taken before the added CRs, so it does not depend on the line ends.
  return int(text.size());
}

int NlsVfprintf(dos::File& file, std::string_view english, std::span<const NlsArg> args) {
  std::string text = NlsVsprintf(english, args);
  return file.Write(text) == dos::kOk ? int(text.size()) : -1;
}

}  // namespace zrun
