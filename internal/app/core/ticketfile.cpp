#include <mutex>
#include <optional>

#include "app/core/datafile.h"
#include "app/core/replacefile.h"
#include "app/core/ticketVault.h"
#include "app/core/shared.h"
#include "global/log.h"
#include "global/wipe.h"
#include "store/ticket.h"

namespace app {
namespace fs = std::filesystem;

Result<std::string> TicketVault::getData() const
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

// Puts `text` in place of data.cfg, through the test's replacer where one is
// set. The caller holds the file mutex.
Status TicketVault::putDataFile(std::string_view text)
{
    const auto folder = openFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    const fs::path target = *folder / "data.cfg";
    return replaceFile_ ? replaceFile_(target, text) : replaceFile(target, text);
}

// data.cfg is replaced whole rather than rewritten in place, so a failed
// write can never leave a half-written ticket file behind.
Status TicketVault::SaveTickets()
{
    std::lock_guard saving(fileMutex_);
    std::string currentPin = Read([this](const store::UserData&) { return pin_; });
    auto text = store_.EncryptData(currentPin, salt);
    global::Wipe(currentPin);
    if (!text) {
        return std::unexpected(text.error());
    }
    return putDataFile(*text);
}

Status TicketVault::SaveTicketsWithPin(const std::string& newPin, bool replaceDeviceKey)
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
    auto text = replacement ? store_.EncryptData(newPin, salt, *replacement) : store_.EncryptData(newPin, salt);
    if (!text) {
        return std::unexpected(text.error());
    }
    if (auto put = putDataFile(*text); !put) {
        return put;
    }
    // The new file is in place: from here on only the new PIN opens it.
    setPin(newPin);
    if (replacement) {
        // The file opens either way; an old key that stays only lets old
        // copies open until the next replacement.
        if (auto finished = replacement->Finish(); !finished) {
            global::Log(finished.error().Text());
        }
    }
    return {};
}

Status TicketVault::wipeTicketFile()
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

void TicketVault::removeSaveLeftovers()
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
