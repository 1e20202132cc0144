#include <cerrno>
#include <optional>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/core/datafile.h"
#include "app/core/service.h"
#include "global/jsonout.h"
#include "i18n/i18n.h"

namespace app {
namespace fs = std::filesystem;

namespace {

// The settings as stored, or nothing when the text is not a settings object.
// A missing or null "language" reads as empty; any other non-text value makes
// the whole file unreadable, as a strict decoder would see it.
std::optional<AppSettings> parseSettings(const std::string& content)
{
    auto json = nlohmann::json::parse(content, nullptr, /*allow_exceptions=*/false);
    if (json.is_discarded()) {
        return std::nullopt;
    }
    AppSettings settings;
    if (json.is_null()) {
        return settings;
    }
    if (!json.is_object()) {
        return std::nullopt;
    }
    auto it = json.find("language");
    if (it == json.end() || it->is_null()) {
        return settings;
    }
    if (!it->is_string()) {
        return std::nullopt;
    }
    settings.Language = it->get<std::string>();
    return settings;
}

}  // namespace

Result<std::fstream> Service::openSettingsFile(bool truncate) const
{
    auto folder = vault_.openFolder();
    if (!folder) {
        return std::unexpected(folder.error());
    }
    // The file holds only the interface language, nothing private.
    return openReadWrite(*folder / "settings.cfg", truncate, static_cast<fs::perms>(0755));
}

void Service::LoadSettings()
{
    auto file = openSettingsFile(false);
    if (!file) {
        return;
    }
    auto content = readAll(*file, "settings.cfg");
    file->close();

    std::optional<AppSettings> settings;
    if (content && !content->empty()) {
        settings = parseSettings(*content);
    }
    if (!settings) {
        // A settings file that cannot be used is replaced by the default.
        i18n::SetLanguage("ru");
        (void)SaveSettings();
        return;
    }
    if (!settings->Language.empty()) {
        i18n::SetLanguage(i18n::StringToLanguage(settings->Language));
    }
}

Status Service::SaveSettings()
{
    auto file = openSettingsFile(true);
    if (!file) {
        return std::unexpected(file.error());
    }
    const AppSettings settings{i18n::Current()};
    const std::string text = global::DumpJSON(nlohmann::ordered_json{{"language", settings.Language}});
    errno = 0;
    file->write(text.data(), static_cast<std::streamsize>(text.size()));
    file->flush();
    const bool written = static_cast<bool>(*file);
    file->close();
    if (!written || file->fail()) {
        return global::Fail("write settings.cfg: " + std::generic_category().message(errno != 0 ? errno : EIO));
    }
    return {};
}

}  // namespace app
