#include <mutex>
#include <optional>

#include "app/core/datafile.h"
#include "app/core/replacefile.h"
#include "app/core/service.h"
#include "app/core/shared.h"
#include "global/log.h"
#include "global/wipe.h"
#include "store/ticket.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// Puts `text` in place of data.cfg in `folder`, through the test's replacer
// where one is set. The caller holds the file mutex.
Status putDataFile(const Result<fs::path>& folder, const Service::FileReplacer& replacer, std::string_view text)
{
    if (!folder) {
        return std::unexpected(folder.error());
    }
    const fs::path target = *folder / "data.cfg";
    return replacer ? replacer(target, text) : replaceFile(target, text);
}

}  // namespace

Result<std::string> Service::getData() const
{
    auto folder = openFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    auto file = openFile(false);
    if (!file) {
        return std::unexpected(file.error());
    }
    return readAll(*file, *folder / "data.cfg");
}

// data.cfg is replaced whole rather than rewritten in place, so a failed
// write can never leave a half-written ticket file behind.
Status Service::SaveTickets()
{
    std::lock_guard saving(fileMutex_);
    std::string currentPin;
    {
        auto reader = RLocker();
        std::lock_guard lock(reader);
        currentPin = pin;
    }
    auto text = EncryptData(currentPin, salt);
    global::Wipe(currentPin);
    if (!text) {
        return std::unexpected(text.error());
    }
    return putDataFile(openFolder(), replaceFile_, *text);
}

Status Service::SaveTicketsWithPin(const std::string& newPin, bool replaceDeviceKey)
{
    std::lock_guard saving(fileMutex_);
    std::optional<store::DeviceKeyReplacement> replacement;
    if (replaceDeviceKey) {
        auto begun = store::DeviceKeyReplacement::Begin();
        if (!begun) {
            return std::unexpected(begun.error());
        }
        replacement.emplace(std::move(*begun));
    }
    auto text = replacement ? EncryptData(newPin, salt, *replacement) : EncryptData(newPin, salt);
    if (!text) {
        return std::unexpected(text.error());
    }
    if (auto put = putDataFile(openFolder(), replaceFile_, *text); !put) {
        return put;
    }
    // The new file is in place: from here on only the new PIN opens it.
    Lock();
    global::Wipe(pin);
    pin.assign(newPin);
    Unlock();
    if (replacement) {
        // The file opens either way; an old key that stays only lets old
        // copies open until the next replacement.
        if (auto finished = replacement->Finish(); !finished) {
            global::Log(finished.error().Text());
        }
    }
    return {};
}

Status Service::wipeTicketFile()
{
    std::lock_guard saving(fileMutex_);
    auto file = openFile(true);
    if (!file) {
        return std::unexpected(file.error());
    }
    file->close();
    // Only now that nothing is left for the key to open may it go: a copy of
    // the old file (a backup, a snapshot) opens no longer.
    return store::forgetDeviceKey();
}

void Service::SaveTicketsLater()
{
    workers().Start([this](std::stop_token) { (void)SaveTickets(); });
}

void Service::removeSaveLeftovers()
{
    const auto folder = openFolder();
    if (!folder) {
        return;
    }
    const auto target = *folder / "data.cfg";
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, ec)) {
        if (entry.is_regular_file(ec) && isReplacementLeftover(target, entry.path())) {
            std::filesystem::remove(entry.path(), ec);
        }
    }
}

}  // namespace app
