/*
 * Looks up pictures by name in two ways: NewResource gives the raw PNG bytes, and NewImage gives a
 * view that shows the decoded picture, or an error icon when the name is unknown. The tests rely
 * on the main function in qt_main.cpp, which creates the QApplication and calls LoadImages before
 * they run. Where the log text is checked, the language is first set to English, because the
 * expected words are English.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QImageReader>
#include <QBuffer>
#include <string>

#include "global/setImage.h"
#include "i18n/i18n.h"
#include "tests/support/languageguard.h"

namespace global {
namespace {

// PNG colour types, from the file's header.
constexpr int kPalette = 3;
constexpr int kGreyAlpha = 4;
constexpr int kRGBA = 6;

// The pictures are square, so side is both the width and the height in pixels.
struct Picture {
    const char* file;
    int side;
    int colourType;
};

TEST(SetImageTest, EveryPictureIsThereWithItsSizeAndKind)
{
    const Picture pictures[] = {
        {"app.png", 64, kRGBA},           {"magnifier.png", 512, kPalette}, {"shred.png", 256, kRGBA},
        {"language.png", 1024, kRGBA},    {"dropdownlist.png", 256, kRGBA}, {"info.png", 256, kRGBA},
        {"select.png", 980, kGreyAlpha},
    };
    for (const auto& p : pictures) {
        auto resource = NewResource(p.file, "pic");
        ASSERT_TRUE(resource.has_value()) << p.file;
        // IHDR: width and height at bytes 16 and 20, colour type at 25.
        ASSERT_GT(resource->Content.size(), 26);
        // The signature takes 8 bytes and the chunk's length and type 8 more; width and height
        // fill bytes 16 to 23 and the bit depth byte 24, which puts the colour type at 25.
        EXPECT_EQ(static_cast<unsigned char>(resource->Content[25]), p.colourType) << p.file;

        std::unique_ptr<ImageView> view(NewImage(p.file, "pic"));
        ASSERT_FALSE(view->ShowsErrorIcon()) << p.file;
        EXPECT_EQ(view->Image().size(), QSize(p.side, p.side)) << p.file;
        // This holds for magnifier.png too: a palette image has no alpha channel of its own, so
        // its transparency must survive decoding.
        EXPECT_TRUE(view->Image().hasAlphaChannel()) << p.file << " has a transparent background";
        EXPECT_EQ(view->objectName(), "pic");
    }
}

TEST(SetImageTest, MissingPictureLogsOnceAndShowsTheErrorIcon)
{
    testsupport::ScopedLanguage language("en");
    ::testing::internal::CaptureStderr();
    std::unique_ptr<ImageView> view(NewImage("nothing.png", "missing"));
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(view->ShowsErrorIcon());
    EXPECT_EQ(view->objectName(), "missing");
    ASSERT_FALSE(log.empty());
    // The first line break being the last character means that exactly one line was logged.
    EXPECT_EQ(log.find('\n'), log.size() - 1) << "one line: " << log;
    EXPECT_NE(log.find("Image not found"), std::string::npos) << log;

    // Lookups are by exact name.
    std::unique_ptr<ImageView> upper(NewImage("APP.png", "app"));
    // Differs from the existing app.png only in case, and must still count as missing.
    EXPECT_TRUE(upper->ShowsErrorIcon());
}

TEST(SetImageTest, ResourceCarriesNameAndPngBytes)
{
    auto resource = NewResource("app.png", "app");
    ASSERT_TRUE(resource.has_value());
    EXPECT_EQ(resource->Name, "app");
    EXPECT_TRUE(resource->Content.startsWith("\x89PNG\r\n\x1a\n"));
    // QBuffer works on the resource's bytes in place, so resource must outlive it; the reader
    // opens the buffer itself.
    QBuffer buffer(&resource->Content);
    QImageReader reader(&buffer, "PNG");
    EXPECT_EQ(reader.size(), QSize(64, 64));

    testsupport::ScopedLanguage language("en");
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(NewResource("nothing.png", "x").has_value());
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("Image not found"), std::string::npos);
}

}  // namespace
}  // namespace global
