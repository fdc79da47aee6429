// The test kit runner's decisions: its list of tests, each run's outcome from
// its exit and its GoogleTest report, the merged JUnit report, the closing
// line, and the saved registry state's file.
#include <gtest/gtest.h>

#include <string>

#include "KitPlan.h"

namespace {

using namespace kit;

// A comment line, an empty line and a CRLF line end surround two data lines. The first line's
// empty seventh field followed by the carriage return must give no environment, so the line end is
// not kept in the field.
TEST(KitTestsFileTest, ReadsEveryFieldAndSkipsCommentsAndEmptyLines) {
    const std::string text =
        "# name\tprogram\tfolder\targuments\ttime limit\tmonitors\tenvironment\r\n"
        "\n"
        "plain\tsaver\\tests\\plain.exe\tsaver\\tests\t--gtest_color=no\t600\t1\t\r\n"
        "three\ttests\\monitor.exe\t\t--gtest_color=no --x\t90\t3\tSAVER_WINE_LOCALE=en_US.UTF-8;EMPTY=\n";
    // error starts out non-empty, so the check below shows that a successful parse clears it.
    std::string error = "stale";
    const std::vector<KitTest> tests = ParseKitTests(text, error);
    EXPECT_EQ("", error);
    ASSERT_EQ(2u, tests.size());
    EXPECT_EQ("plain", tests[0].name);
    EXPECT_EQ("saver\\tests\\plain.exe", tests[0].program);
    EXPECT_EQ("saver\\tests", tests[0].folder);
    EXPECT_EQ("--gtest_color=no", tests[0].arguments);
    EXPECT_EQ(600u, tests[0].timeoutSeconds);
    EXPECT_EQ(1u, tests[0].monitorsNeeded);
    EXPECT_TRUE(tests[0].environment.empty());
    EXPECT_EQ("", tests[1].folder);
    EXPECT_EQ(90u, tests[1].timeoutSeconds);
    EXPECT_EQ(3u, tests[1].monitorsNeeded);
    // The environment field is split at semicolons and each entry at its equals sign; EMPTY= keeps
    // an empty value, and the pairs keep the line's order.
    const std::vector<std::pair<std::string, std::string>> environment{{"SAVER_WINE_LOCALE", "en_US.UTF-8"},
                                                                       {"EMPTY", ""}};
    EXPECT_EQ(environment, tests[1].environment);
}

TEST(KitTestsFileTest, RefusesAMalformedLineAndNamesIt) {
    // Each line needs exactly seven tab-separated fields; each case breaks one rule: a field
    // count, an empty program, a zero or non-numeric time limit, zero monitors, or an environment
    // entry that lacks a name or an equals sign.
    const struct {
        const char* name;
        const char* line;
    } cases[] = {
        {"too few fields", "a\tb.exe\t\t\t600\t1"},
        {"too many fields", "a\tb.exe\t\t\t600\t1\t\textra"},
        {"no program", "a\t\t\t\t600\t1\t"},
        {"no time limit", "a\tb.exe\t\t\t0\t1\t"},
        {"a time limit that is no number", "a\tb.exe\t\t\t10m\t1\t"},
        {"no monitor", "a\tb.exe\t\t\t600\t0\t"},
        {"an environment entry without a name", "a\tb.exe\t\t\t600\t1\t=x"},
        {"an environment entry without a value", "a\tb.exe\t\t\t600\t1\tNAME"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        const std::string text = std::string("ok\tok.exe\t\t\t600\t1\t\n") + c.line + "\n";
        EXPECT_TRUE(ParseKitTests(text, error).empty()) << "a partial list";
        EXPECT_EQ(0u, error.rfind("line 2:", 0)) << error;
    }
}

// A report as GoogleTest writes it: one case of each kind.
constexpr char kReport[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<testsuites tests="4" failures="1" disabled="1" errors="0" time="0.5" timestamp="2026-12-13T16:00:00.000" name="AllTests">
  <testsuite name="Suite" tests="4" failures="1" disabled="1" skipped="1" errors="0" time="0.5" timestamp="2026-12-13T16:00:00.000">
    <testcase name="Passes" file="a.cpp" line="3" status="run" result="completed" time="0.1" timestamp="2026-12-13T16:00:00.000" classname="Suite" />
    <testcase name="Fails" file="a.cpp" line="7" status="run" result="completed" time="0.2" timestamp="2026-12-13T16:00:00.000" classname="Suite">
      <failure message="a.cpp:9&#x0A;Expected equality" type=""><![CDATA[a.cpp:9
Expected equality]]></failure>
    </testcase>
    <testcase name="Skips" file="a.cpp" line="11" status="run" result="skipped" time="0" timestamp="2026-12-13T16:00:00.000" classname="Suite">
      <skipped message="a.cpp:12&#x0A;needs 2 monitors &amp; &quot;more&quot;"><![CDATA[a.cpp:12
needs 2 monitors & "more"]]></skipped>
    </testcase>
    <testcase name="DISABLED_Off" file="a.cpp" line="15" status="notrun" result="suppressed" time="0" timestamp="2026-12-13T16:00:00.000" classname="Suite" />
  </testsuite>
</testsuites>
)";

// The report holds one case each that passes, fails, skips and is disabled; the disabled one has
// status notrun and is not counted, leaving 3. The skip reason joins Suite.Skips to the skip text
// after its a.cpp:12 line, with &amp; and &quot; decoded.
TEST(GTestReportTest, CountsTheCasesThatRanAndGivesEachSkipsReason) {
    const CaseSummary summary = SummarizeReport(kReport);
    EXPECT_EQ(3, summary.cases) << "the disabled case did not run";
    EXPECT_EQ(1, summary.failed);
    EXPECT_EQ(1, summary.skipped);
    EXPECT_EQ(std::vector<std::string>{"Suite.Skips: needs 2 monitors & \"more\""}, summary.skipReasons);
    EXPECT_EQ(0, SummarizeReport("").cases);
}

TEST(OutcomeTest, FollowsTheExitTheTimeLimitAndTheReport) {
    // CaseSummary's fields are cases, failed, skipped and skip reasons, in that order.
    const CaseSummary allPassed{3, 0, 0, {}}, someSkipped{3, 0, 1, {}}, allSkipped{2, 0, 2, {}},
        failedButExitedZero{2, 1, 0, {}}, none{0, 0, 0, {}};
    const struct {
        const char* name;
        bool timedOut;
        unsigned long exitCode;
        std::optional<CaseSummary> report;
        Outcome expected;
    } cases[] = {
        {"every case passed", false, 0, allPassed, Outcome::Passed},
        {"some cases skipped", false, 0, someSkipped, Outcome::Passed},
        {"every case skipped", false, 0, allSkipped, Outcome::Skipped},
        {"no case selected", false, 0, none, Outcome::Passed},
        {"a failure in the report", false, 0, failedButExitedZero, Outcome::Failed},
        {"a failing exit", false, 1, allPassed, Outcome::Failed},
        {"a crash without report", false, 0xC0000005, std::nullopt, Outcome::Failed},
        {"timed out", true, 1, std::nullopt, Outcome::Failed},
        {"timed out after its report", true, 0, allSkipped, Outcome::Failed},
    };
    // A time-out fails even with exit 0 and a report, a failure in the report fails despite exit
    // 0, and a run with no cases passes. Only when every case is skipped is the outcome Skipped;
    // some skips still pass.
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, Classify(c.timedOut, c.exitCode, c.report)) << c.name;
}

// Two runs carry the full report and two carry none. Each program's suites get its name as a
// prefix, and each run without a report becomes a single case whose message is given as a failure
// or a skip, according to its outcome.
TEST(MergedReportTest, PrefixesEachProgramsSuitesAndTellsRunsWithoutAReport) {
    const std::vector<ProgramResult> results{
        {"first_tests", Outcome::Failed, "", kReport, 0.5},
        {"hung_tests", Outcome::Failed, "timed out after 600 s", "", 600},
        {"monitor_tests", Outcome::Skipped, "needs 2 monitors; this desktop has 1", "", 0},
        {"crashed_after_report", Outcome::Failed, "exited with code 3", kReport, 1},
    };
    const std::string merged = MergeReports(results);
    EXPECT_NE(std::string::npos, merged.find("<testsuite name=\"first_tests.Suite\"")) << merged;
    EXPECT_NE(std::string::npos, merged.find("<testsuite name=\"crashed_after_report.Suite\""));
    EXPECT_NE(std::string::npos, merged.find("<failure message=\"timed out after 600 s\"/>"));
    EXPECT_NE(std::string::npos, merged.find("<skipped message=\"needs 2 monitors; this desktop has 1\"/>"));
    EXPECT_EQ(std::string::npos, merged.find("exited with code 3"))
        << "a report with a failure tells the failing exit itself";
    EXPECT_EQ(std::string::npos, merged.find("<testsuites tests=\"4\"")) << "the programs' own roots are left out";
    // Both reports' three cases that ran, and one case for each run without one.
    EXPECT_NE(std::string::npos,
              merged.find("<testsuites name=\"SaverTests\" tests=\"8\" failures=\"3\" errors=\"0\" skipped=\"3\""))
        << merged;
    // Summarizing the merged text again gives the same totals, so the merged report is one that
    // SummarizeReport itself reads.
    const CaseSummary again = SummarizeReport(merged);
    EXPECT_EQ(8, again.cases);
    EXPECT_EQ(3, again.failed);
    EXPECT_EQ(3, again.skipped);
}

// With no skips the line ends after the failed count.
TEST(ClosingLineTest, NamesSkippedOnlyWhenAnyWere) {
    EXPECT_EQ("12 passed, 0 failed", ClosingLine(12, 0, 0));
    EXPECT_EQ("10 passed, 1 failed, 2 skipped", ClosingLine(10, 1, 2));
}

TEST(SavedStateTest, ReadsBackWhatItWroteWhateverTheNamesAndBytes) {
    // The state mixes a subkey name with a tab and a percent sign, a value with an empty name
    // whose 12 bytes hold a newline, a carriage return and a null, an absent tree and an absent
    // single value; the round trip must keep each of them exactly.
    const SavedState state{
        {{"Software\\vostik\\ssaver", true, {"Software\\vostik\\ssaver\\Orvalis", "Software\\vostik\\ssaver\\a\tb%c"},
          {{"Software\\vostik\\ssaver\\Orvalis", "Speed", true, 4, std::string("\x07\x00\x00\x00", 4)},
           {"Software\\vostik\\ssaver\\a\tb%c", "", true, 1, std::string("line\nbreak\r\0", 12)}}},
         {"Software\\SaverTests", false, {}, {}}},
        {{"Control Panel\\Desktop", "ScreenSaveUsePassword", true, 1, std::string("1\0", 2)},
         {"Control Panel\\Desktop", "Wallpaper", false, 0, ""}}};
    const std::string text = FormatSavedState(state);
    const std::optional<SavedState> read = ParseSavedState(text);
    ASSERT_TRUE(read.has_value()) << text;
    EXPECT_TRUE(*read == state) << text;
}

TEST(SavedStateTest, RefusesAFileCutShortOrOfAnotherKind) {
    const SavedState state{{{"Software\\SaverTests", true, {}, {{"Software\\SaverTests", "x", true, 4, "abcd"}}}},
                           {}};
    const std::string text = FormatSavedState(state);
    // The text ends with an end line, and rfind finds that last one, so the second case keeps
    // every line before it. Dropping 12 characters cuts into the final lines. The last case has a
    // well-formed header and end, so only its non-hexadecimal bytes can make it fail.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"without its end", text.substr(0, text.rfind("end"))},
        {"cut inside a line", text.substr(0, text.size() - 12)},
        {"another file", "REGEDIT4\n\nend\n"},
        {"a value's bytes that are no hexadecimal", std::string("saver test kit: registry state 1\n") +
                                                       "value\tK\tN\t1\t4\tzz\nend\n"},
    };
    for (const auto& c : cases) EXPECT_FALSE(ParseSavedState(c.text).has_value()) << c.name;
}

}  // namespace
