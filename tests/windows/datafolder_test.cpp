// The data folder inside the roaming application-data folder: the CTest
// set-up creates the Wine prefix for a user whose name has Cyrillic letters
// and a space, and names it in WINTEST_PROFILE_NAME.

#include <gtest/gtest.h>

#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <string>

#include "app/core/datafile.h"
#include "app/core/replacefile.h"
#include "global/configdir.h"
#include "global/pathtext.h"
#include "global/winstring.h"

namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path)
{
    auto file = app::openReadWrite(path, false, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(file) << file.error().Text();
    if (!file) {
        return {};
    }
    auto content = app::readAll(*file, path);
    EXPECT_TRUE(content) << content.error().Text();
    return content ? *content : std::string();
}

TEST(DataFolder, CreatedAndReplacedUnderTheRoamingFolder)
{
    auto config = global::UserConfigDir();
    ASSERT_TRUE(config) << config.error().Text();
    ASSERT_TRUE(fs::is_directory(*config)) << global::PathText(*config);
    const std::string configText = global::PathText(*config);
    // The wide form: the narrow one is in the ANSI code page.
    if (const wchar_t* profile = _wgetenv(L"WINTEST_PROFILE_NAME")) {
        EXPECT_NE(configText.find(global::ToUTF8(profile)), std::string::npos) << configText;
    }

    // As the service does it: the folder with its missing parents, then
    // data.cfg created empty, then replaced whole.
    const fs::path folder = *config / L"vestrel-2fa-desktop-test" / L"vestrel-2fa-desktop";
    fs::remove_all(folder.parent_path());
    ASSERT_TRUE(fs::create_directories(folder)) << global::PathText(folder);
    const fs::path target = folder / L"data.cfg";

    EXPECT_EQ(readWhole(target), "");
    ASSERT_TRUE(fs::exists(target));
    EXPECT_EQ(global::PathText(target), configText + "\\vestrel-2fa-desktop-test\\vestrel-2fa-desktop\\data.cfg");

    for (const std::string content : {"FIRST", "SECOND-AND-LONGER", ""}) {
        auto replaced = app::replaceFile(target, content);
        ASSERT_TRUE(replaced) << replaced.error().Text();
        EXPECT_EQ(readWhole(target), content);
    }
    // Nothing but the ticket file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);

    // Errors name the path in UTF-8.
    auto missing = app::replaceFile(folder / L"нет" / L"data.cfg", "x");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().Text().find(global::PathText(folder / L"нет")), std::string::npos)
        << missing.error().Text();

    fs::remove_all(folder.parent_path());
}

}  // namespace
