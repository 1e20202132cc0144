/*
 * Checks how the settings file and the process-wide interface language follow each other.
 * LoadSettings sets the language from settings.cfg in the service's folder and replaces a missing
 * or unreadable document with one that says Russian. SaveSettings overwrites the file with the
 * current language. When the file cannot be opened, loading leaves the language alone and saving
 * reports failure.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "app/core/service.h"
#include "i18n/i18n.h"
#include "tests/support/files.h"
#include "tests/support/languageguard.h"
#include "tests/support/tempfolder.h"

namespace {
namespace fs = std::filesystem;

// The data folder is a temporary folder of its own; each test starts in
// Russian, and the language of before comes back after it.
class SettingsFile : public ::testing::Test {
protected:
    fs::path settingsPath() const { return folder_ / "settings.cfg"; }

    void writeSettings(const std::string& content) const
    {
        std::ofstream out(settingsPath(), std::ios::binary | std::ios::trunc);
        out << content;
    }

    // Nothing means no file, which keeps it distinct from a file that exists but is empty.
    std::optional<std::string> readSettings() const
    {
        if (!fs::exists(settingsPath())) return std::nullopt;
        return testsupport::ReadWholeFile(settingsPath());
    }

    testsupport::TempFolder tempFolder_{"settings-test"};
    // A reference into tempFolder_, so it must stay declared after it: members are initialised in
    // that order.
    const fs::path& folder_ = tempFolder_.path();
    testsupport::ScopedLanguage language_{"ru"};
};

TEST_F(SettingsFile, LoadFollowsTheFileContent)
{
    const std::string rewritten = R"({"language":"ru"})";
    // Three outcomes: text that does not parse, or has the wrong type, falls back to Russian and
    // is rewritten; a document without a usable language changes nothing; an unknown language such
    // as de selects Russian but leaves the file as it was. Most rows start in the language they
    // must not end in, so a load that did nothing would fail them.
    const struct {
        const char* name;
        std::optional<std::string> content;  // nullopt: no file
        std::string before;                  // language before loading
        std::string want;                    // language after loading
        std::optional<std::string> fileAfter;  // nullopt: unchanged
    } cases[] = {
        {"missing file", std::nullopt, "ru", "ru", rewritten},
        {"empty", "", "en", "ru", rewritten},
        {"garbage", "language=en", "en", "ru", rewritten},
        {"truncated JSON", R"({"language":"en")", "en", "ru", rewritten},
        {"trailing text", R"({"language":"en"} x)", "en", "ru", rewritten},
        {"array", "[]", "en", "ru", rewritten},
        {"number for language", R"({"language":5})", "en", "ru", rewritten},
        {"english", R"({"language":"en"})", "ru", "en", std::nullopt},
        {"english with spaces and extras", "{ \"other\": 1, \"language\" : \"en\" }\n", "ru", "en", std::nullopt},
        {"russian", R"({"language":"ru"})", "en", "ru", std::nullopt},
        {"no member keeps current", "{}", "en", "en", std::nullopt},
        {"empty language keeps current", R"({"language":""})", "en", "en", std::nullopt},
        {"null language keeps current", R"({"language":null})", "en", "en", std::nullopt},
        {"null document keeps current", "null", "en", "en", std::nullopt},
        {"upper case is not english", R"({"language":"EN"})", "en", "ru", std::nullopt},
        {"other language", R"({"language":"de"})", "en", "ru", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so the previous case's file has to go first or the
        // missing-file row would find it.
        fs::remove(settingsPath());
        if (c.content) writeSettings(*c.content);
        i18n::SetLanguage(c.before);

        app::Service service(folder_);
        service.LoadSettings();

        EXPECT_EQ(i18n::Current(), c.want);
        const auto after = readSettings();
        ASSERT_TRUE(after.has_value());
        // An unchanged file is compared with the row's own content; the row without content names
        // its expected file, so the empty optional is not dereferenced.
        EXPECT_EQ(*after, c.fileAfter ? *c.fileAfter : *c.content);
    }
}

TEST_F(SettingsFile, CreatedFileHasModeRwxrXrX)
{
    app::Service service(folder_);
    service.LoadSettings();
    ASSERT_TRUE(fs::exists(settingsPath()));
    // The mask drops the file type and keeps the permission bits. The comparison is exact, so a
    // missing execute bit fails as much as an extra write bit.
    EXPECT_EQ(fs::status(settingsPath()).permissions() & fs::perms::mask, static_cast<fs::perms>(0755));
}

TEST_F(SettingsFile, MissingDataFolderIsCreated)
{
    const fs::path nested = folder_ / "a" / "b";
    app::Service service(nested);
    service.LoadSettings();
    std::ifstream in(nested / "settings.cfg");
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, R"({"language":"ru"})");
}

TEST_F(SettingsFile, UnopenableFileLeavesLanguageAndWritesNothing)
{
    // A directory in the file's place makes opening fail whatever the user's rights, whereas
    // permission bits would not stop root.
    fs::create_directory(settingsPath());
    i18n::SetLanguage("en");
    app::Service service(folder_);

    service.LoadSettings();

    EXPECT_EQ(i18n::Current(), "en");
    EXPECT_TRUE(fs::is_directory(settingsPath()));
    EXPECT_TRUE(fs::is_empty(settingsPath()));
    EXPECT_FALSE(service.SaveSettings().has_value());
}

TEST_F(SettingsFile, DataFolderBlockedByAFileLeavesLanguage)
{
    // A plain file cannot have children, so the data folder below it cannot be created.
    const fs::path blocked = folder_ / "blocked";
    { std::ofstream(blocked) << "x"; }
    i18n::SetLanguage("en");
    app::Service service(blocked / "inner");

    service.LoadSettings();

    EXPECT_EQ(i18n::Current(), "en");
    EXPECT_FALSE(service.SaveSettings().has_value());
}

TEST_F(SettingsFile, SaveWritesTheCurrentLanguageWhole)
{
    // Longer than what is saved next, so a write that did not truncate would leave its tail
    // behind.
    writeSettings(R"({"language":"ru","padding":"a long old text that must go"})");
    app::Service service(folder_);

    i18n::SetLanguage("en");
    ASSERT_TRUE(service.SaveSettings().has_value());
    EXPECT_EQ(readSettings(), R"({"language":"en"})");

    i18n::SetLanguage("ru");
    ASSERT_TRUE(service.SaveSettings().has_value());
    EXPECT_EQ(readSettings(), R"({"language":"ru"})");

    // What was saved is what the next start loads.
    i18n::SetLanguage("en");
    ASSERT_TRUE(service.SaveSettings().has_value());
    // Switched away from the saved language before loading; otherwise the check below would pass
    // even if the load did nothing.
    i18n::SetLanguage("ru");
    service.LoadSettings();
    EXPECT_EQ(i18n::Current(), "en");
}

}  // namespace
