/*
 * Supplies the Windows side of the process queries: the list of process IDs, the file name and
 * owner of a process, and this program's own path. Owner names, for the current process and for
 * others, come from the same route: process handle, access token, SID, then account name, so they
 * can be compared directly. Lookups for other processes return empty text on failure, while the
 * current user's name comes with an error.
 */
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <tlhelp32.h>

#include <string>
#include <vector>

#include "global/process.h"
#include "global/winstring.h"

namespace global {

namespace {

// Closes a kernel handle on every path.
class Handle {
public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    ~Handle()
    {
        if (valid()) {
            ::CloseHandle(handle_);
        }
    }
    // A copy would close the same handle twice.
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    // Both values mark failure: OpenProcess returns null, CreateToolhelp32Snapshot returns
    // INVALID_HANDLE_VALUE.
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }
    // For calls that write a handle through a pointer. Use it on an empty Handle only, since a
    // value overwritten this way is not closed.
    HANDLE* out() { return &handle_; }

private:
    HANDLE handle_;
};

std::string lastError(const std::string& what)
{
    return what + ": error " + std::to_string(::GetLastError());
}

// "DOMAIN\user" of the account that owns `token`.
Result<std::string> tokenUserName(HANDLE token)
{
    // The first call has no buffer and is expected to fail; it only reports the size needed.
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    if (size == 0) {
        return Fail(lastError("GetTokenInformation"));
    }
    std::vector<unsigned char> buffer(size);
    if (!::GetTokenInformation(token, TokenUser, buffer.data(), size, &size)) {
        return Fail(lastError("GetTokenInformation"));
    }
    // The SID lies inside buffer, which must therefore outlive the account lookup below.
    PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;

    // Again a sizing call first; these lengths include the terminating zero.
    DWORD nameLen = 0;
    DWORD domainLen = 0;
    SID_NAME_USE use{};
    ::LookupAccountSidW(nullptr, sid, nullptr, &nameLen, nullptr, &domainLen, &use);
    if (nameLen == 0) {
        return Fail(lastError("LookupAccountSid"));
    }
    std::wstring name(nameLen, L'\0');
    std::wstring domain(domainLen, L'\0');
    if (!::LookupAccountSidW(nullptr, sid, name.data(), &nameLen, domain.data(), &domainLen, &use)) {
        return Fail(lastError("LookupAccountSid"));
    }
    // On success the lengths no longer count the terminating zero.
    name.resize(nameLen);
    domain.resize(domainLen);
    return ToUTF8(domain) + "\\" + ToUTF8(name);
}

Result<std::string> processUserName(HANDLE process)
{
    Handle token;
    if (!::OpenProcessToken(process, TOKEN_QUERY, token.out())) {
        return Fail(lastError("OpenProcessToken"));
    }
    return tokenUserName(token.get());
}

std::string fileNamePart(const std::wstring& path)
{
    const auto pos = path.find_last_of(L"\\/");
    return ToUTF8(pos == std::wstring::npos ? path : path.substr(pos + 1));
}

}  // namespace

// GetCurrentProcess returns a pseudo handle that needs no closing, so it is not put into a Handle.
Result<std::string> currentUserName() { return processUserName(::GetCurrentProcess()); }

int currentProcessId() { return static_cast<int>(::GetCurrentProcessId()); }

std::vector<int> processIds()
{
    std::vector<int> pids;
    Handle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid()) {
        return pids;
    }
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the structure size is set beforehand.
    entry.dwSize = sizeof entry;
    for (BOOL ok = ::Process32FirstW(snapshot.get(), &entry); ok; ok = ::Process32NextW(snapshot.get(), &entry)) {
        pids.push_back(static_cast<int>(entry.th32ProcessID));
    }
    return pids;
}

std::string processExeName(int pid)
{
    // The limited right is enough for the image path and is granted for more processes than the
    // full query right.
    Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
    if (!process.valid()) {
        return {};
    }
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // Goes in as the buffer's capacity and comes back as the path length without the
        // terminating zero, hence the fresh value on each round.
        DWORD size = static_cast<DWORD>(path.size());
        if (::QueryFullProcessImageNameW(process.get(), 0, path.data(), &size)) {
            path.resize(size);
            return fileNamePart(path);
        }
        // Doubling from 260 gives 520, 1040 and so on up to 33280, the last size tried.
        if (::GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768) {
            return {};
        }
        path.resize(path.size() * 2);
    }
}

std::string processOwnerName(int pid)
{
    Handle process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(pid)));
    if (!process.valid()) {
        return {};
    }
    auto name = processUserName(process.get());
    return name ? *name : std::string();
}

std::string ownExecutablePath()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD size = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (size == 0) {
            return {};
        }
        // A full buffer means the path was cut short.
        if (size < path.size()) {
            path.resize(size);
            return ToUTF8(path);
        }
        if (path.size() >= 32768) {
            return {};
        }
        path.resize(path.size() * 2);
    }
}

}  // namespace global
