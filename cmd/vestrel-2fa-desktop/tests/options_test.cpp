/*
 * Checks the command-line reader and its texts without starting the program. One table drives
 * Parse, each row giving the arguments after the program name and the action, key-file flag and
 * ignored list they must yield; the other tests call the text functions directly.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "options.h"

namespace {

TEST(OptionsTest, ArgumentsChooseTheAction)
{
    const struct {
        std::vector<const char*> args;
        cli::Action action;
        bool keyFile;
        std::vector<std::string> ignored;
    } cases[] = {
        {{}, cli::Action::Run, false, {}},
        {{"--key-file"}, cli::Action::Run, true, {}},
        {{"--help"}, cli::Action::Help, false, {}},
        {{"-h"}, cli::Action::Help, false, {}},
        {{"--version"}, cli::Action::Version, false, {}},
        // The first of help and version wins; nothing after it is read.
        {{"--version", "--bogus"}, cli::Action::Version, false, {}},
        {{"--key-file", "--help"}, cli::Action::Help, true, {}},
        // What we do not know is set aside and the program starts.
        {{"--bogus"}, cli::Action::Run, false, {"--bogus"}},
        {{"--key-file", "x", "%U"}, cli::Action::Run, true, {"x", "%U"}},
        {{"--bogus", "--version"}, cli::Action::Version, false, {"--bogus"}},
        // Near misses are not taken for the options they resemble.
        {{"--versions"}, cli::Action::Run, false, {"--versions"}},
        {{"-version"}, cli::Action::Run, false, {"-version"}},
        {{"--key-file=yes"}, cli::Action::Run, false, {"--key-file=yes"}},
        {{""}, cli::Action::Run, false, {""}},
    };
    for (const auto& c : cases) {
        std::string trace;
        for (const char* a : c.args) {
            // Brackets mark where each argument ends, so in a failure message the row with one
            // empty argument shows as [] and the row without arguments as an empty text.
            trace += std::string("[") + a + "]";
        }
        SCOPED_TRACE(trace);
        const cli::Options options = cli::Parse(c.args);
        EXPECT_EQ(options.action, c.action);
        EXPECT_EQ(options.keyFile, c.keyFile);
        // Compares order as well as content: --key-file x %U must leave x ahead of %U.
        EXPECT_EQ(options.ignored, c.ignored);
    }
}

TEST(OptionsTest, IgnoredArgumentsMakeOneQuotedLine)
{
    cli::Options options;
    EXPECT_EQ(cli::IgnoredText(options), "");
    options.ignored = {"%U", "a b"};
    EXPECT_EQ(cli::IgnoredText(options), "ignoring unknown arguments: \"%U\" \"a b\"");
}

TEST(OptionsTest, TextsNameTheProgram)
{
    // Only the name and the line break are pinned, so a new version number does not break the
    // test.
    EXPECT_TRUE(cli::VersionText().starts_with("vestrel-2fa-desktop "));
    EXPECT_TRUE(cli::VersionText().ends_with("\n"));
    for (const char* option : {"--help", "--version", "--key-file"}) {
        EXPECT_NE(cli::UsageText().find(option), std::string::npos) << option;
    }
}

}  // namespace
