// The device key lives in $XDG_DATA_HOME/vestrel-2fa-desktop/device.key
// (else ~/.local/share/...): 32 random bytes, mode 0600, in a folder of mode
// 0700, created on the first save only.

#include "store/devicekey_linux.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>

#include "global/cryptoapi.h"
#include "global/pathtext.h"

namespace store {

namespace {

namespace fs = std::filesystem;
using global::Fail;
using global::Result;
using global::Status;

constexpr std::string_view kFolderName = "vestrel-2fa-desktop";
constexpr std::string_view kKeyFileName = "device.key";
constexpr std::string_view kPendingFileName = "device.key.new";

std::string sysMessage(int err) { return std::generic_category().message(err); }

Result<fs::path> keyFolder()
{
    // Only absolute values count, as the XDG base directory rules say.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && xdg[0] == '/') {
        return fs::path(xdg) / kFolderName;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0') {
        return Fail("neither $XDG_DATA_HOME nor $HOME are defined");
    }
    return fs::path(home) / ".local" / "share" / kFolderName;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }

private:
    int fd_;
};

Status readFull(int fd, unsigned char* data, std::size_t len)
{
    while (len > 0) {
        ssize_t n = ::read(fd, data, len);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Fail(sysMessage(errno));
        }
        if (n == 0) {
            return Fail("unexpected end of file");
        }
        data += n;
        len -= static_cast<std::size_t>(n);
    }
    return {};
}

Status writeFull(int fd, const unsigned char* data, std::size_t len)
{
    while (len > 0) {
        ssize_t n = ::write(fd, data, len);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return Fail(sysMessage(errno));
        }
        data += n;
        len -= static_cast<std::size_t>(n);
    }
    return {};
}

// Writes the whole key and brings it to the disk.
Status writeAndSync(int fd, const DeviceKey& key)
{
    if (auto w = writeFull(fd, key.bytes.data(), key.bytes.size()); !w) {
        return w;
    }
    if (::fsync(fd) != 0) {
        return Fail(sysMessage(errno));
    }
    return {};
}

std::unexpected<global::Error> keyError(const fs::path& path, const std::string& reason)
{
    return Fail("device key " + global::PathText(path) + ": " + reason);
}

// Reads the device key; false when there is none yet.
Result<bool> readKey(const fs::path& path, DeviceKey& key)
{
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT) {
            return false;
        }
        return keyError(path, sysMessage(errno));
    }
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        return keyError(path, sysMessage(errno));
    }
    if (!S_ISREG(st.st_mode) || st.st_size != static_cast<off_t>(kDeviceKeyLen)) {
        return keyError(path, "not a " + std::to_string(kDeviceKeyLen) + "-byte key file");
    }
    if (auto read = readFull(fd.get(), key.bytes.data(), key.bytes.size()); !read) {
        return keyError(path, read.error().Text());
    }
    return true;
}

// Makes a new key file survive a power loss. Only a best effort: the key is
// in place whatever happens here, and some FUSE and network file systems
// cannot sync a folder at all.
void syncFolder(const fs::path& folder)
{
    FileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) {
        ::fsync(fd.get());
    }
}

Status makeKeyFolder(const fs::path& folder)
{
    std::error_code ec;
    fs::create_directories(folder.parent_path(), ec);
    if (ec) {
        return Fail("mkdir " + global::PathText(folder.parent_path()) + ": " + ec.message());
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return Fail("mkdir " + global::PathText(folder) + ": " + sysMessage(errno));
    }
    return {};
}

// Whether link(2) failed because the file system has no hard links (vfat,
// some FUSE and network mounts).
bool noHardLinks(int err) { return err == EPERM || err == ENOTSUP || err == EOPNOTSUPP; }

enum class Placed {
    Created,  // this call's key is in place
    Taken,    // another save put its key there first
};

// Writes the key straight into a file created exclusively. The race still
// has one winner, but unlike a link a racing reader may find the file before
// its 32 bytes are in; it refuses such a file rather than use it.
Result<Placed> createExclusive(const fs::path& path, const DeviceKey& key)
{
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd.get() < 0) {
        if (errno == EEXIST) {
            return Placed::Taken;
        }
        return keyError(path, sysMessage(errno));
    }
    if (auto written = writeAndSync(fd.get(), key); !written) {
        // The file is ours and no block was made with it yet.
        ::unlink(path.c_str());
        return keyError(path, written.error().Text());
    }
    return Placed::Created;
}

// Writes a new key to a private temporary file and links it into place. The
// link is exclusive, so of two first saves racing here one key wins and the
// other save reads it; nobody ever sees a partly written key file. Where the
// file system has no hard links, an exclusive create takes the link's place.
Result<Placed> createKey(const fs::path& folder, const fs::path& path, DeviceKey& key, LinkFile link)
{
    if (auto loaded = global::LoadCrypto(); !loaded) {
        return std::unexpected(loaded.error());
    }
    if (global::Crypto().rand_bytes(key.bytes.data(), static_cast<int>(key.bytes.size())) != 1) {
        global::Crypto().err_clear_error();
        return Fail("device key: the random generator failed");
    }
    std::string tmpName = (folder / (std::string(kKeyFileName) + ".XXXXXX")).native();
    FileDescriptor fd(::mkstemp(tmpName.data()));  // O_EXCL, mode 0600
    if (fd.get() < 0) {
        return keyError(path, sysMessage(errno));
    }
    struct Unlink {
        const std::string& name;
        ~Unlink() { ::unlink(name.c_str()); }
    } removeTmp{tmpName};

    if (auto written = writeAndSync(fd.get(), key); !written) {
        return keyError(path, written.error().Text());
    }
    if (link(tmpName.c_str(), path.c_str()) == 0) {
        return Placed::Created;
    }
    const int err = errno;
    if (err == EEXIST) {
        return Placed::Taken;
    }
    if (noHardLinks(err)) {
        return createExclusive(path, key);
    }
    return keyError(path, sysMessage(err));
}

// The private files of waiting keys whose writing was cut short. Only one
// replacement runs at a time, so none of them is being written now.
void removePendingLeftovers(const fs::path& folder)
{
    const std::string prefix = std::string(kPendingFileName) + ".";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == prefix.size() + 6 && name.starts_with(prefix)) {
            fs::remove(entry.path(), ec);
        }
    }
}

}  // namespace

Status loadOrCreateDeviceKey(DeviceKey& key, LinkFile link)
{
    auto folder = keyFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    const fs::path path = *folder / kKeyFileName;
    auto found = readKey(path, key);
    if (!found || *found) {
        return found ? Status{} : std::unexpected(found.error());
    }
    if (auto made = makeKeyFolder(*folder); !made) {
        return made;
    }
    auto placed = createKey(*folder, path, key, link);
    if (!placed) {
        return std::unexpected(placed.error());
    }
    if (*placed == Placed::Created) {
        syncFolder(*folder);
        return {};
    }
    found = readKey(path, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    return *found ? Status{} : keyError(path, "vanished while it was created");
}

Result<bool> readDeviceKeyFile(DeviceKey& key)
{
    auto folder = keyFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    return readKey(*folder / kKeyFileName, key);
}

Status removeDeviceKeyFile()
{
    auto folder = keyFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    const fs::path path = *folder / kKeyFileName;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return keyError(path, sysMessage(errno));
    }
    syncFolder(*folder);
    return {};
}

Status loadDeviceKey(DeviceKey& key)
{
    auto folder = keyFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    const fs::path path = *folder / kKeyFileName;
    auto found = readKey(path, key);
    if (!found) {
        return std::unexpected(found.error());
    }
    if (!*found) {
        return keyError(path, "missing; the data was protected by another user or device");
    }
    return {};
}

Status writePendingDeviceKey(const DeviceKey& key)
{
    auto folder = keyFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    if (auto made = makeKeyFolder(*folder); !made) {
        return made;
    }
    const fs::path path = *folder / kPendingFileName;
    removePendingLeftovers(*folder);
    // Written under a private name and renamed: a waiting key file is either
    // whole or absent, never a part of a key.
    std::string tmpName = (*folder / (std::string(kPendingFileName) + ".XXXXXX")).native();
    FileDescriptor fd(::mkstemp(tmpName.data()));  // O_EXCL, mode 0600
    if (fd.get() < 0) {
        return keyError(path, sysMessage(errno));
    }
    if (auto written = writeAndSync(fd.get(), key); !written) {
        ::unlink(tmpName.c_str());
        return keyError(path, written.error().Text());
    }
    if (::rename(tmpName.c_str(), path.c_str()) != 0) {
        const int err = errno;
        ::unlink(tmpName.c_str());
        return keyError(path, sysMessage(err));
    }
    syncFolder(*folder);
    return {};
}

Result<bool> readPendingDeviceKey(DeviceKey& key)
{
    auto folder = keyFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    return readKey(*folder / kPendingFileName, key);
}

Status promotePendingDeviceKey()
{
    auto folder = keyFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    const fs::path from = *folder / kPendingFileName;
    const fs::path to = *folder / kKeyFileName;
    // No waiting key: opening a block made with it has put it in place
    // already.
    if (::rename(from.c_str(), to.c_str()) != 0 && errno != ENOENT) {
        return keyError(to, sysMessage(errno));
    }
    syncFolder(*folder);
    return {};
}

Status removePendingDeviceKey()
{
    auto folder = keyFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    const fs::path path = *folder / kPendingFileName;
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        return keyError(path, sysMessage(errno));
    }
    syncFolder(*folder);
    return {};
}

}  // namespace store
