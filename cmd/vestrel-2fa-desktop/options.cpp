/*
 * Turns the command line into an Options value and builds the texts the program prints or logs.
 * Parse reads the arguments once, left to right, and sets unknown ones aside for IgnoredText;
 * nothing here prints or exits, which is left to the caller.
 */
#include "options.h"

#include <string_view>

namespace cli {

Options Parse(std::span<const char* const> args)
{
    Options options;
    for (const char* raw : args) {
        const std::string_view arg = raw;
        if (arg == "--help" || arg == "-h") {
            // Returns at once but keeps what was read before: --key-file --help gives Help with
            // keyFile still true.
            options.action = Action::Help;
            return options;
        }
        if (arg == "--version") {
            options.action = Action::Version;
            return options;
        }
        if (arg == "--key-file") {
            options.keyFile = true;
            continue;
        }
        options.ignored.emplace_back(arg);
    }
    return options;
}

std::string IgnoredText(const Options& options)
{
    if (options.ignored.empty()) {
        return {};
    }
    std::string text = "ignoring unknown arguments:";
    for (const auto& arg : options.ignored) {
        // The quotes keep an argument with spaces in one piece and make an empty one visible as
        // "".
        text += " \"" + arg + "\"";
    }
    return text;
}

std::string UsageText()
{
    return "Usage: vestrel-2fa-desktop [--key-file]\n"
           "       vestrel-2fa-desktop --help | --version\n"
           "\n"
           "A two-factor authenticator: one-time codes, enrolment by activation link\n"
           "and push login requests, kept in one file encrypted under your PIN.\n"
           "\n"
           "  --key-file   keep the device key in a file readable only by you, not in\n"
           "               the desktop keyring (same as VESTREL_KEY_STORE=file)\n"
           "  -h, --help   print this text and exit\n"
           "  --version    print the version and exit\n";
}

std::string VersionText() { return std::string("vestrel-2fa-desktop ") + VESTREL_VERSION + "\n"; }

}  // namespace cli
