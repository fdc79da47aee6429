/*
 * Reads the kit's test list, summarizes GoogleTest XML reports, merges them into one JUnit
 * document, and saves and restores a registry state as text. The XML is never fully parsed: tags
 * and attributes are found by plain string search, so the code relies on GoogleTest's fixed layout
 * of tags and double-quoted attributes. The saved state is line-based and tab-separated. Its
 * fields are percent-escaped and its data hex-encoded, so FormatSavedState's output parses back to
 * an equal SavedState. A header line and a closing "end" line let ParseSavedState reject a file
 * that was cut short.
 */
#include "KitPlan.h"

#include <cstdio>

namespace kit {

namespace {

// Empty parts are kept, so "a\t\tb" gives {"a", "", "b"} and empty text gives one empty part.
// Callers may therefore always read parts[0]. On the last part, end is npos, and substr clamps the
// length to the rest of the text.
std::vector<std::string> Split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end - start));
        if (end == std::string::npos) return parts;
        start = end + 1;
    }
}

// A trailing '\r' is dropped so that files with CRLF line ends parse like LF ones. A final newline
// leaves one empty last line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines = Split(text, '\n');
    for (std::string& line : lines)
        if (!line.empty() && line.back() == '\r') line.pop_back();
    return lines;
}

// At most nine digits keeps the value below 10^9, so stoul neither throws nor overflows unsigned.
// Signs, spaces and empty text are rejected.
std::optional<unsigned> Number(const std::string& text) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return {};
    return static_cast<unsigned>(std::stoul(text));
}

// The value of attribute `name` in the start tag `tag`, undecoded.
std::optional<std::string> Attribute(const std::string& tag, const char* name) {
    // The leading space keeps "name" from matching inside "classname=". The value ends at the next
    // quote, which is sound because quotes inside values appear as &quot;.
    const std::string key = std::string(" ") + name + "=\"";
    const auto start = tag.find(key);
    if (start == std::string::npos) return {};
    const auto from = start + key.size();
    const auto end = tag.find('"', from);
    if (end == std::string::npos) return {};
    return tag.substr(from, end - from);
}

// Named entities and numeric references are decoded. Code points from 0x80 up become '?' rather
// than UTF-8. Unknown entities are kept as written, so "a&lt;b&#233;&x;" gives "a<b?&x;".
std::string DecodeXml(const std::string& text) {
    std::string out;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
            continue;
        }
        const auto end = text.find(';', i);
        if (end == std::string::npos) {
            out += text.substr(i);
            break;
        }
        const std::string entity = text.substr(i + 1, end - i - 1);
        if (entity == "amp") out += '&';
        else if (entity == "lt") out += '<';
        else if (entity == "gt") out += '>';
        else if (entity == "quot") out += '"';
        else if (entity == "apos") out += '\'';
        else if (entity.size() > 1 && entity[0] == '#') {
            const bool hex = entity[1] == 'x' || entity[1] == 'X';
            const unsigned long code = std::stoul(entity.substr(hex ? 2 : 1), nullptr, hex ? 16 : 10);
            out += code < 0x80 ? static_cast<char>(code) : '?';
        } else {
            out += text.substr(i, end - i + 1);
        }
        // Setting i to the ';' lets the loop's increment step past the entity.
        i = end;
    }
    return out;
}

// Used for attribute values in double quotes, so apostrophes are not escaped. A newline is written
// as a character reference because an XML parser turns a literal newline in an attribute into a
// space. Carriage returns are dropped.
std::string EscapeXml(const std::string& text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "&#x0A;"; break;
        case '\r': break;
        default: out += c;
        }
    }
    return out;
}

// Always three decimals, e.g. 1.5 gives "1.500".
std::string Seconds(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", seconds);
    return text;
}

// The report's suites with the program's name before each suite's.
std::string PrefixedSuites(const std::string& report, const std::string& program) {
    // Keeps only what lies between the end of the <testsuites> start tag and the last
    // </testsuites>. It returns empty when either is missing, which MergeReports then treats as a
    // report that tells nothing. Each suite name gets the program's name as a prefix, e.g.
    // name="Foo" in program "a_test" becomes name="a_test.Foo".
    const auto open = report.find("<testsuites");
    const auto body = open == std::string::npos ? std::string::npos : report.find('>', open);
    const auto close = report.rfind("</testsuites>");
    if (body == std::string::npos || close == std::string::npos || close < body) return {};
    std::string suites = report.substr(body + 1, close - body - 1);
    const std::string tag = "<testsuite name=\"";
    for (auto at = suites.find(tag); at != std::string::npos; at = suites.find(tag, at + tag.size())) {
        suites.insert(at + tag.size(), EscapeXml(program) + ".");
    }
    return suites;
}

// Escapes the separators of the saved state's lines.
std::string EscapeField(const std::string& text) {
    // Each '%', tab, LF and CR becomes '%' and two uppercase hex digits, e.g. tab gives "%09" and
    // '%' gives "%25". A field then never holds the line's separators.
    std::string out;
    for (const char c : text) {
        if (c == '%' || c == '\t' || c == '\n' || c == '\r') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            out += code;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<std::string> UnescapeField(const std::string& text) {
    std::string out;
    for (std::string::size_type i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two characters must follow the '%': "%0" at the end of the text fails, while "%09"
        // passes.
        if (i + 2 >= text.size()) return {};
        const std::string code = text.substr(i + 1, 2);
        // Only uppercase hex is accepted, matching EscapeField's %02X. Any bad escape fails the
        // whole field.
        if (code.size() != 2 || code.find_first_not_of("0123456789ABCDEF") != std::string::npos) return {};
        out += static_cast<char>(std::stoul(code, nullptr, 16));
        i += 2;
    }
    return out;
}

// Two lowercase digits per byte, e.g. bytes 0x01 0xAB give "01ab". Empty data gives an empty
// field.
std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        out += digits[static_cast<unsigned char>(c) >> 4];
        out += digits[static_cast<unsigned char>(c) & 15];
    }
    return out;
}

std::optional<std::string> FromHex(const std::string& text) {
    // Only even-length, lowercase text is accepted, which is exactly what Hex writes.
    if (text.size() % 2 != 0 || text.find_first_not_of("0123456789abcdef") != std::string::npos) return {};
    std::string out;
    for (std::string::size_type i = 0; i < text.size(); i += 2)
        out += static_cast<char>(std::stoul(text.substr(i, 2), nullptr, 16));
    return out;
}

// The line has six tab-separated fields: keyword, key, name, presence flag, type in decimal, and
// data in hex. ParseValue expects exactly these six.
std::string ValueLine(const char* keyword, const SavedValue& value) {
    return std::string(keyword) + "\t" + EscapeField(value.key) + "\t" + EscapeField(value.name) + "\t" +
           (value.present ? "1" : "0") + "\t" + std::to_string(value.type) + "\t" + Hex(value.data) + "\n";
}

// The keyword in fields[0] is checked by the caller, not here.
std::optional<SavedValue> ParseValue(const std::vector<std::string>& fields) {
    if (fields.size() != 6 || (fields[3] != "0" && fields[3] != "1")) return {};
    const auto key = UnescapeField(fields[1]), name = UnescapeField(fields[2]), data = FromHex(fields[5]);
    const auto type = Number(fields[4]);
    if (!key || !name || !data || !type) return {};
    return SavedValue{*key, *name, fields[3] == "1", *type, *data};
}

// ParseSavedState rejects any text whose first line is not exactly this.
constexpr char kStateHeader[] = "saver test kit: registry state 1";

}  // namespace

// The line number counts skipped and comment lines too, so errors point at the real line in the
// file. Any bad line discards all tests read so far. An empty file gives no tests and an empty
// error, so callers tell failure by the error text.
std::vector<KitTest> ParseKitTests(const std::string& text, std::string& error) {
    std::vector<KitTest> tests;
    error.clear();
    int number = 0;
    for (const std::string& line : Lines(text)) {
        ++number;
        if (line.empty() || line[0] == '#') continue;
        const std::vector<std::string> fields = Split(line, '\t');
        const auto timeout = fields.size() == 7 ? Number(fields[4]) : std::nullopt;
        const auto monitors = fields.size() == 7 ? Number(fields[5]) : std::nullopt;
        // Exactly seven fields are required. Time limit and monitors must be positive, and name
        // and program non-empty; folder and arguments may be empty.
        if (!timeout || !monitors || *timeout == 0 || *monitors == 0 || fields[0].empty() || fields[1].empty()) {
            error = "line " + std::to_string(number) + ": expected name, program, folder, arguments, " +
                    "time limit, monitors and environment separated by tabs";
            return {};
        }
        KitTest test{fields[0], fields[1], fields[2], fields[3], *timeout, *monitors, {}};
        if (!fields[6].empty()) {
            // A value may be empty or contain '=', so "A=1;B=x=y" gives (A, 1) and (B, x=y). A
            // trailing ';' leaves an empty entry, which has no '=' and is an error.
            for (const std::string& pair : Split(fields[6], ';')) {
                const auto equals = pair.find('=');
                if (equals == std::string::npos || equals == 0) {
                    error = "line " + std::to_string(number) + ": environment entry \"" + pair + "\" is not NAME=VALUE";
                    return {};
                }
                test.environment.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
            }
        }
        tests.push_back(std::move(test));
    }
    return tests;
}

CaseSummary SummarizeReport(const std::string& xml) {
    CaseSummary summary;
    const std::string open = "<testcase ";
    for (auto at = xml.find(open); at != std::string::npos; at = xml.find(open, at + open.size())) {
        const auto tagEnd = xml.find('>', at);
        if (tagEnd == std::string::npos) break;
        const std::string tag = xml.substr(at, tagEnd - at + 1);
        // A case that did not run (disabled) is no case of this run.
        if (Attribute(tag, "status").value_or("run") != "run") continue;
        ++summary.cases;
        // tag ends with '>', so the character before it tells whether the start tag closes itself.
        if (tag[tag.size() - 2] == '/') continue;  // <testcase .../>: ran and passed
        const auto close = xml.find("</testcase>", tagEnd);
        const std::string body = xml.substr(tagEnd, close == std::string::npos ? std::string::npos : close - tagEnd);
        // A failure outranks a skip in the same case.
        if (body.find("<failure") != std::string::npos) {
            ++summary.failed;
        } else if (const auto skipped = body.find("<skipped"); skipped != std::string::npos) {
            ++summary.skipped;
            // This is the skipped element's text up to its '>', where Attribute finds the message.
            const std::string skipTag = body.substr(skipped, body.find('>', skipped) - skipped);
            const std::string name = DecodeXml(Attribute(tag, "classname").value_or("") + "." +
                                               Attribute(tag, "name").value_or(""));
            // GoogleTest starts the message with "file:line" on a line of its own.
            std::string message = DecodeXml(Attribute(skipTag, "message").value_or(""));
            if (const auto newline = message.find('\n'); newline != std::string::npos) message.erase(0, newline + 1);
            summary.skipReasons.push_back(name + ": " + message);
        }
    }
    return summary;
}

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Passed: return "passed";
    case Outcome::Failed: return "failed";
    case Outcome::Skipped: return "skipped";
    }
    return "?";
}

// A timeout or a non-zero exit fails the run whatever the report says. Report failures fail it
// even with exit 0. With 3 cases all skipped the outcome is Skipped, while 3 cases with 2 skipped
// is Passed. With no report, or a report with no cases, the outcome is Passed.
Outcome Classify(bool timedOut, unsigned long exitCode, const std::optional<CaseSummary>& report) {
    if (timedOut || exitCode != 0) return Outcome::Failed;
    if (report && report->failed > 0) return Outcome::Failed;
    if (report && report->cases > 0 && report->skipped == report->cases) return Outcome::Skipped;
    return Outcome::Passed;
}

// Totals come from each report's summary, plus one case for each untold run. For example, a
// program that exited with 3 after a report of 5 passing cases counts as 6 cases with 1 failure,
// and the extra case carries result.message.
std::string MergeReports(const std::vector<ProgramResult>& results) {
    int cases = 0, failures = 0, skipped = 0;
    double seconds = 0;
    std::string suites;
    for (const ProgramResult& result : results) {
        seconds += result.seconds;
        const CaseSummary summary = SummarizeReport(result.report);
        std::string own = result.report.empty() ? std::string() : PrefixedSuites(result.report, result.name);
        cases += summary.cases;
        failures += summary.failed;
        skipped += summary.skipped;
        suites += own;
        // A run its report does not tell: one case of the program's name.
        const bool untold = own.empty() || (result.outcome == Outcome::Failed && summary.failed == 0);
        if (!untold) continue;
        const bool failed = result.outcome == Outcome::Failed, skip = result.outcome == Outcome::Skipped;
        ++cases;
        // The bools add 0 or 1 to the totals.
        failures += failed;
        skipped += skip;
        const std::string name = EscapeXml(result.name), time = Seconds(result.seconds);
        suites += "\n  <testsuite name=\"" + name + "\" tests=\"1\" failures=\"" + (failed ? "1" : "0") +
                  "\" errors=\"0\" skipped=\"" + (skip ? "1" : "0") + "\" time=\"" + time + "\">\n" +
                  "    <testcase name=\"" + name + "\" classname=\"" + name + "\" time=\"" + time + "\"";
        if (failed) suites += ">\n      <failure message=\"" + EscapeXml(result.message) + "\"/>\n    </testcase>";
        else if (skip) suites += ">\n      <skipped message=\"" + EscapeXml(result.message) + "\"/>\n    </testcase>";
        else suites += "/>";
        suites += "\n  </testsuite>";
    }
    // The root holds the summed totals; errors is always 0.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"SaverTests\" tests=\"" +
           std::to_string(cases) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"0\" skipped=\"" +
           std::to_string(skipped) + "\" time=\"" + Seconds(seconds) + "\">" + suites + "\n</testsuites>\n";
}

// (4, 1, 0) gives "4 passed, 1 failed", and (4, 1, 2) gives "4 passed, 1 failed, 2 skipped".
std::string ClosingLine(int passed, int failed, int skipped) {
    std::string line = std::to_string(passed) + " passed, " + std::to_string(failed) + " failed";
    if (skipped > 0) line += ", " + std::to_string(skipped) + " skipped";
    return line;
}

// The subkey and tree-value lines follow their tree line, because the parser attaches them to the
// last tree read. Single values come after all trees. The closing "end" marks a complete file.
std::string FormatSavedState(const SavedState& state) {
    std::string text = std::string(kStateHeader) + "\n";
    for (const SavedTree& tree : state.trees) {
        text += std::string("tree\t") + EscapeField(tree.key) + "\t" + (tree.present ? "1" : "0") + "\n";
        for (const std::string& subkey : tree.subkeys) text += "subkey\t" + EscapeField(subkey) + "\n";
        for (const SavedValue& value : tree.values) text += ValueLine("tree-value", value);
    }
    for (const SavedValue& value : state.values) text += ValueLine("value", value);
    return text + "end\n";
}

std::optional<SavedState> ParseSavedState(const std::string& text) {
    const std::vector<std::string> lines = Lines(text);
    if (lines.empty() || lines[0] != kStateHeader) return {};
    SavedState state;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> fields = Split(lines[i], '\t');
        // Split always yields at least one field, so fields[0] exists. Lines after "end" are
        // ignored.
        if (fields[0] == "end") return state;
        if (fields[0] == "tree" && fields.size() == 3 && (fields[2] == "0" || fields[2] == "1")) {
            const auto key = UnescapeField(fields[1]);
            if (!key) return {};
            state.trees.push_back(SavedTree{*key, fields[2] == "1", {}, {}});
        } else if (fields[0] == "subkey" && fields.size() == 2 && !state.trees.empty()) {
            const auto key = UnescapeField(fields[1]);
            if (!key) return {};
            state.trees.back().subkeys.push_back(*key);
        } else if ((fields[0] == "tree-value" && !state.trees.empty()) || fields[0] == "value") {
            const auto value = ParseValue(fields);
            if (!value) return {};
            (fields[0] == "value" ? state.values : state.trees.back().values).push_back(*value);
        } else {
            return {};
        }
    }
    // Running out of lines without an "end" line rejects the whole text, however much was parsed.
    return {};  // no end: cut short
}

}  // namespace kit
