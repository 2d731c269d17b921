// The walks and the report texts of the host reporting program.
#include "platform/kov/host_report.h"

#include <algorithm>
#include <cstring>

namespace kov {

namespace {

// Turns one type of a data agent's rows into texts, then into reports. Walk has the agent
// enumerate the rows into TakeRow, which filters and copies them, and only afterwards asks the
// agent for each copy's field texts. In a WalkResult, records and rows run in parallel by index,
// so any reordering must move both. Text and Csv work on the walks handed to them, though Text
// reads a report type's spec from the agent again to lay out its groups.
struct WalkContext {
  const AgentExports* agent;
  const std::vector<HostFilter>* filters;
  int16_t type;
  size_t rowLength;
  WalkResult* result;
};

// The callback: the row is valid only until it returns, so it is copied.
int16_t TakeRow(uint8_t* row, void* user) {
  auto* c = static_cast<WalkContext*>(user);
  for (const HostFilter& f : *c->filters) {
    if (f.type != c->type) continue;
    // Packed as field, operator and data at offsets 0, 2 and 4. The extra byte stays zero and ends
    // the data, since the copy below brings no terminator: data "16" makes 7 bytes.
    std::vector<uint8_t> filter(4 + f.data.size() + 1, 0);
    std::memcpy(&filter[0], &f.field, 2);
    std::memcpy(&filter[2], &f.op, 2);
    std::memcpy(&filter[4], f.data.data(), f.data.size());
    // A row must pass every filter of its type. A rejected row returns the same 1 as a kept one.
    if (!c->agent->FieldMatch(0, 0, c->type, filter.data(), row)) return 1;
  }
  c->result->records.emplace_back(row, row + c->rowLength);
  return 1;
}

void Line(std::string& out, const std::string& text) { out += text + "\r\n"; }

}  // namespace

WalkResult HostReport::Walk(int16_t type, const std::string& name, bool report) {
  WalkResult w;
  w.type = type;
  w.name = name;
  w.report = report;
  const int16_t count = agent_.QFieldCount(0, type);
  // A negative count is taken as 0, because cast to size_t it would ask for an enormous vector.
  std::vector<FieldDescriptor> fields(size_t(std::max<int16_t>(count, 0)));
  if (count > 0) agent_.InitBrowseFields(0, type, fields.data(), count);
  for (const FieldDescriptor& f : fields) w.captions.emplace_back(f.caption, strnlen(f.caption, sizeof f.caption));
  // The context points into this frame and at w, so both must stay in place until the enumeration
  // returns.
  WalkContext context{&agent_, &filters_, type, size_t(std::max<int16_t>(agent_.GetBrowseRecLen(0, type), 0)), &w};
  w.result = agent_.BrowseEnumRecords(0, 0, type, &TakeRow, &context);
  for (const auto& record : w.records) {
    std::vector<std::string> texts;
    for (int16_t i = 0; i < count; ++i) {
      // Zeroed for each field, and read with a bound, so a text that fills all 128 bytes still
      // ends.
      char out[128] = {};
      int16_t kind = 0;
      agent_.GetBrowseFieldText(0, type, record.data(), i, 1, out, &kind);
      texts.emplace_back(out, strnlen(out, sizeof out));
    }
    w.rows.push_back(std::move(texts));
  }
  if (report) {
    // Sorted by the grouping field, then the listed ones, as the agent compares them.
    const ReportSpec* spec = agent_.GetReportSpec(0, type);
    std::vector<int16_t> order;
    // A negative field ends the spec. With no spec there are no keys, and the stable sort keeps
    // the agent's order.
    for (const ReportSpec* s = spec; s && s->field >= 0; ++s) order.push_back(s->field);
    std::vector<size_t> index(w.records.size());
    for (size_t i = 0; i < index.size(); ++i) index[i] = i;
    // Indexes are sorted instead of rows, so that one permutation serves both vectors: with index
    // {2, 0, 1}, the old row 2 comes first.
    std::stable_sort(index.begin(), index.end(), [&](size_t a, size_t b) {
      for (int16_t f : order) {
        const int16_t c = agent_.FieldCompare(0, type, f, w.records[a].data(), w.records[b].data());
        if (c != 0) return c < 0;
      }
      return false;
    });
    WalkResult sorted = w;
    for (size_t i = 0; i < index.size(); ++i) {
      sorted.records[i] = w.records[index[i]];
      sorted.rows[i] = w.rows[index[i]];
    }
    w = std::move(sorted);
  }
  return w;
}

std::string HostReport::Text(const std::vector<WalkResult>& walks, const AgentExports& agent,
                             const std::string& header) {
  std::string out;
  Line(out, header);
  for (const WalkResult& w : walks) {
    Line(out, "");
    std::string status = std::to_string(w.rows.size()) + (w.rows.size() == 1 ? " record" : " records");
    if (w.result == 0) status = "stopped: the collection was cancelled, no records";
    if (w.result == -1) status = "stopped: the progress dialog could not be shown";
    Line(out, w.name + " (" + status + ")");
    if (w.result != 1) continue;
    if (!w.report) {
      for (const auto& row : w.rows) {
        for (size_t i = 0; i < row.size() && i < w.captions.size(); ++i) {
          if (!row[i].empty()) Line(out, (i == 0 ? "  " : "    ") + w.captions[i] + ": " + row[i]);
        }
      }
      continue;
    }
    const ReportSpec* spec = agent.GetReportSpec(0, w.type);
    int16_t group = -1;
    std::vector<int16_t> listed;
    for (const ReportSpec* s = spec; s && s->field >= 0; ++s) {
      // Flags 3 marks the grouping field and the rest become columns: fields 2 (flags 3), 0 and 1
      // give group 2 and listed {0, 1}.
      if (s->flags == 3) group = s->field;
      else listed.push_back(s->field);
    }
    std::string current;
    bool first = true;
    for (const auto& row : w.rows) {
      // A heading is written whenever the group text changes, which relies on Walk having put
      // equal groups together. The first flag gives an empty first group its heading too, as
      // current also starts empty.
      if (group >= 0 && size_t(group) < row.size() && (first || row[size_t(group)] != current)) {
        current = row[size_t(group)];
        Line(out, "  " + w.captions[size_t(group)] + ": " + current);
        first = false;
      }
      std::string item;
      for (int16_t f : listed) {
        if (size_t(f) >= row.size()) continue;
        if (!item.empty()) item += "  ";
        item += row[size_t(f)];
      }
      Line(out, (group >= 0 ? "    " : "  ") + item);
    }
  }
  return out;
}

std::string CsvLine(const std::vector<std::string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i) line += ',';
    const std::string& f = fields[i];
    if (f.find_first_of(",\"\r\n") == std::string::npos) {
      line += f;
      continue;
    }
    line += '"';
    // A quote inside a quoted field is doubled: a"b is written as "a""b".
    for (char c : f) line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
  }
  return line;
}

std::string HostReport::Csv(const std::vector<WalkResult>& walks) {
  std::string out;
  for (const WalkResult& w : walks) {
    // Reports and walks that did not complete are left out of the CSV.
    if (w.report || w.result != 1) continue;
    std::vector<std::string> header{"View"};
    // Captions differ from type to type, so each view gets its own header line.
    header.insert(header.end(), w.captions.begin(), w.captions.end());
    Line(out, CsvLine(header));
    for (const auto& row : w.rows) {
      std::vector<std::string> fields{w.name};
      fields.insert(fields.end(), row.begin(), row.end());
      Line(out, CsvLine(fields));
    }
  }
  return out;
}

}  // namespace kov
