#pragma once

#include <string>
#include <vector>

#include "global/error.h"

namespace global {

// The facts about running processes that the copy count needs, answered by
// findProcess_linux.cpp or findProcess_windows.cpp in the forms the platform
// reports them.

// The account name of the user running this program; on Windows qualified by
// its domain ("DOMAIN\user").
Result<std::string> currentUserName();

// This process's ID.
int currentProcessId();

// The IDs of all processes of the system; empty when they cannot be listed.
std::vector<int> processIds();

// The file name of the executable that process `pid` runs; "" when it
// cannot be read. On Linux, where a non-dumpable process hides its exe link
// from other processes, the name it was started under stands in for it.
std::string processExeName(int pid);

// The account name of the owner of process `pid`, in the same form as
// currentUserName(); "" when it cannot be read.
std::string processOwnerName(int pid);

// The full path of this program's executable; "" when it cannot be found.
std::string ownExecutablePath();

}  // namespace global
