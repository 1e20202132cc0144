#pragma once

#include <span>
#include <string>
#include <vector>

namespace cli {

// What the command line asks for. Everything except Run ends the process
// before the copy count, so printing the version or the usage never counts
// as a running copy and never opens a window.
enum class Action {
    Run,      // start the program
    Help,     // print the usage, exit 0
    Version,  // print the version, exit 0
};

struct Options {
    Action action = Action::Run;
    bool keyFile = false;  // keep the device key in the key file, never in the keyring
    // Arguments we do not know. Desktop launchers and autostart entries pass
    // some of their own (a file, "%U", a session option), so they are only
    // reported, never a reason not to start.
    std::vector<std::string> ignored;
};

// One log line naming the ignored arguments; empty when there are none.
std::string IgnoredText(const Options& options);

// Reads the arguments after the program name.
Options Parse(std::span<const char* const> args);

// The usage text, ending in a line break.
std::string UsageText();

// "vestrel-2fa-desktop <version>", ending in a line break.
std::string VersionText();

}  // namespace cli
