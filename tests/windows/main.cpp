// The Windows platform test program. Started with "--idle <event>" it is
// instead one of the extra copies the copy-count test starts: it waits until
// the named event is set (at most a minute, so a failed test leaves nothing
// behind) and ends.

#include <gtest/gtest.h>

#include <cwchar>

#include <windows.h>

namespace {

int idleUntil(const wchar_t* eventName)
{
    HANDLE stop = OpenEventW(SYNCHRONIZE, FALSE, eventName);
    if (stop == nullptr) {
        return 2;
    }
    const DWORD waited = WaitForSingleObject(stop, 60'000);
    CloseHandle(stop);
    return waited == WAIT_OBJECT_0 ? 0 : 3;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 3 && std::wcscmp(argv[1], L"--idle") == 0) {
        return idleUntil(argv[2]);
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
