// Country information: the workstation description's [country] section, or
// the United States defaults (country 1, code page 437).
#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "platform/core/workstation.h"

namespace dos {

namespace {

// Accepts only text that is a number to its last character, so "12x" fails. A number too large for
// long is clamped by strtol and then fails the range test. On failure value is left untouched.
bool Number(const std::string& text, long low, long high, long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  if (*end != 0 || v < low || v > high) return false;
  value = v;
  return true;
}

}  // namespace

// Starts from the defaults and lets each usable setting replace its own field. A missing or
// malformed setting leaves the default standing and is not reported, so the result is kOk in every
// case.
int GetCountryInfo(CountryInfo& info) {
  info = CountryInfo{};
  const zdos::Workstation* ws = zdos::Workstation::Current();
  if (!ws) return kOk;
  auto text = [&](const char* key) { return ws->Get("country", key, ""); };
  auto character = [&](const char* key, char& field) {
    std::string v = text(key);
    // Exactly one character is required; an empty or longer text keeps the default.
    if (v.size() == 1) field = v[0];
  };
  auto number = [&](const char* key, long low, long high, auto& field) {
    long v;
    // The range limits passed by each call are checked before the value is narrowed to the field's
    // type.
    if (Number(text(key), low, high, v)) field = static_cast<std::remove_reference_t<decltype(field)>>(v);
  };
  number("Country", 1, 999, info.country);
  number("CodePage", 1, 65535, info.codePage);
  number("DateFormat", 0, 2, info.dateFormat);
  std::string currency = text("Currency");
  // At most four characters are kept, so "ABCDE" becomes "ABCD".
  if (!currency.empty()) info.currency = currency.substr(0, 4);
  character("ThousandsSeparator", info.thousandsSeparator);
  character("DecimalSeparator", info.decimalSeparator);
  character("DateSeparator", info.dateSeparator);
  character("TimeSeparator", info.timeSeparator);
  character("ListSeparator", info.listSeparator);
  number("CurrencyFormat", 0, 255, info.currencyFormat);
  number("CurrencyDigits", 0, 9, info.currencyDigits);
  number("TimeFormat", 0, 1, info.timeFormat);
  return kOk;
}

}  // namespace dos
