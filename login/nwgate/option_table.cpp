// The option-table parser.
#include "login/nwgate/option_table.h"

#include "zrun/strings/ascii_case.h"

namespace login {

namespace {

// Splits each argument into a name and a value, finds its row and calls the row's handler at once.
// Switches ahead of a faulty argument have therefore already taken effect when the parser reports
// it and stops. Required rows are checked only after all arguments.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

OptionRow* FindRow(std::span<OptionRow> table, std::string_view name) {
  for (OptionRow& row : table)
    if (row.name.size() == name.size() && zrun::EqualsIgnoreCase(row.name, name)) return &row;
  return nullptr;
}

}  // namespace

std::string UnescapeQuotes(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    // Only the pair is replaced: "@'A B@'" becomes "A B" in double quotes, and a lone "@" stays.
    if (value[i] == '@' && i + 1 < value.size() && value[i + 1] == '\'') {
      out += '"';
      ++i;
    } else {
      out += value[i];
    }
  }
  return out;
}

int ParseOptionTable(std::span<const std::string> args, std::span<OptionRow> table, const OptionErrorHandler& report) {
  bool helpAsked = false;
  for (const std::string& arg : args) {
    const std::string work = arg.substr(0, kOptionWorkBytes - 1);
    if (!work.empty() && work[0] == '-') {
      std::string name;
      std::string value;
      const size_t colon = work.find(':');
      std::string shown = work;  // the argument as cut for the report
      if (colon != std::string::npos) {
        // The colon is at index 1 or later because work begins with '-', so the length cannot
        // wrap; "-:5" gives an empty name.
        name = work.substr(1, colon - 1);
        value = work.substr(colon + 1);
        shown = work.substr(0, colon);
      } else {
        name = work.substr(1);
      }
      // "-B5" first gives the name "B5" without a value; the digit at index 2 splits it into "B"
      // and "5".
      if (value.empty() && work.size() > 2 && IsDigit(work[2])) {
        name = work.substr(1, 1);
        value = work.substr(2);
        shown = work.substr(0, 2);
      }
      OptionRow* row = FindRow(table, name);
      if (!row) {
        report(OptionError::kUnknownSwitch, shown);
        return -1;
      }
      if (row->handler && row->handler(UnescapeQuotes(value)) == kOptionRejected) {
        report(OptionError::kRejectedValue, work);
        return -1;
      }
      row->seen = true;
      if (name == "?") helpAsked = true;
    } else {
      OptionRow* row = FindRow(table, "!");
      if (!row) {
        report(OptionError::kUnknownSwitch, work);
        return -1;
      }
      // A plain word reaches the handler as it stands, without UnescapeQuotes.
      if (row->handler && row->handler(work) == kOptionRejected) {
        report(OptionError::kRejectedValue, work);
        return -1;
      }
      row->seen = true;
    }
  }
  // A request for help is accepted even when required arguments are missing.
  if (helpAsked) return 0;
  for (const OptionRow& row : table)
    if (row.required && !row.seen) {
      report(OptionError::kRequiredMissing, row.name);
      return -1;
    }
  return 0;
}

}  // namespace login
