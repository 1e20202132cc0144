#pragma once

// Runs the oathtool program, an independent one-time code implementation,
// for cross-checks. scripts/setup installs it.

#include <cstdio>
#include <cstdlib>
#include <string>

namespace testsupport {

inline bool haveOathtool()
{
    return std::system("oathtool --version >/dev/null 2>&1") == 0;
}

// The command's standard output without its trailing line break.
inline std::string runCommand(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
            out += buffer;
        }
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
        out.pop_back();
    }
    return out;
}

}  // namespace testsupport
