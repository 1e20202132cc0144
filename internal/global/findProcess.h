#pragma once

#include <string>
#include <vector>

#include "global/error.h"

namespace global {

// Other copies of this program run by the current user.
struct DuplicateProcesses {
    bool another = false;  // at least one other copy runs
    int count = 0;         // how many other copies run
};

// Counts the other copies of this program that the current user runs. Fails
// only when the current user cannot be determined.
Result<DuplicateProcesses> FindDublicateProcess();

// The IDs of the other processes that run an executable of this program's
// file name and belong to `userName` (compared byte for byte). Processes
// whose name or owner cannot be read are left out.
std::vector<int> uniquePid(const std::string& userName);

// True when `name` is exactly the file name of this program's executable.
bool checkProcessName(const std::string& name);

}  // namespace global
