// UTF-16 from the Windows API to UTF-8 and back: the compiler's own literals
// are the reference in both directions.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <windows.h>

#include "global/pathtext.h"
#include "global/winstring.h"

namespace {

using namespace std::literals;

std::string bytes(std::u8string_view text) { return std::string(text.begin(), text.end()); }

// The Windows API's own conversion back to UTF-16, failing on invalid input.
std::wstring toWide(const std::string& utf8)
{
    const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                                         nullptr, 0);
    std::wstring out(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()), out.data(), size);
    return out;
}

TEST(WinString, RoundTripsIncludingCharactersOutsideTheBMP)
{
    struct Case {
        std::wstring_view wide;
        std::u8string_view utf8;
    };
    for (const Case& c : {
             Case{L""sv, u8""sv},
             Case{L"plain ascii"sv, u8"plain ascii"sv},
             Case{L"Пётр Иванов"sv, u8"Пётр Иванов"sv},
             Case{L"C:\\Users\\Мария Ёлкина\\AppData"sv, u8"C:\\Users\\Мария Ёлкина\\AppData"sv},
             // Surrogate pairs: one character, four UTF-8 bytes.
             Case{L"\U0001F510 key \U00010348"sv, u8"\U0001F510 key \U00010348"sv},
             Case{L"a\0b"sv, u8"a\0b"sv},
         }) {
        const std::string utf8 = global::ToUTF8(c.wide);
        EXPECT_EQ(utf8, bytes(c.utf8));
        EXPECT_EQ(toWide(utf8), c.wide);
    }
}

TEST(WinString, PathTextIsUTF8OfTheWidePath)
{
    const std::filesystem::path path(L"C:\\Users\\Тест \U0001F600\\data.cfg");
    EXPECT_EQ(global::PathText(path), bytes(u8"C:\\Users\\Тест \U0001F600\\data.cfg"));
}

TEST(WinString, SystemMessageHasNoLineBreakAndFallsBackToTheCode)
{
    const std::string text = global::SystemMessage(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    // A code without a message still names itself.
    EXPECT_EQ(global::SystemMessage(0x2FFFFFFF), "Windows error 805306367");
}

}  // namespace
