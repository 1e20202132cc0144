#include <gtest/gtest.h>

#include <cstdlib>

#include <QImage>
#include <QPixmap>

#include "app/shell/icons.h"

namespace app {
namespace {

// The share of pixels of the image that are drawn, and whether every drawn
// pixel has the colour's hue (the shape's alpha may vary at its edges).
struct Drawn {
    double share = 0;
    bool allInColour = true;
};

Drawn drawnIn(const QImage& image, const QColor& colour)
{
    Drawn d;
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() == 0) {
                continue;
            }
            ++count;
            // Premultiplied pixels at the shape's soft edges round a little.
            const auto off = [](int a, int b) { return std::abs(a - b) > 2; };
            if (c.alpha() > 128 &&
                (off(c.red(), colour.red()) || off(c.green(), colour.green()) || off(c.blue(), colour.blue()))) {
                d.allInColour = false;
            }
        }
    }
    d.share = static_cast<double>(count) / (image.width() * image.height());
    return d;
}

TEST(ThemeIconTest, DrawsTheShapeInTheColourAtTheSizeAsked)
{
    const QColor red(200, 0, 0);
    const QIcon icon = ThemeIcon("settings", red);
    ASSERT_FALSE(icon.isNull());
    for (int side : {16, 20, 37, 60}) {
        const QImage image = icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.size(), QSize(side, side));
        const Drawn d = drawnIn(image, red);
        EXPECT_GT(d.share, 0.2) << side;
        EXPECT_LT(d.share, 0.95) << side;
        EXPECT_TRUE(d.allInColour) << side;
    }
}

TEST(ThemeIconTest, OneIconPerFileAndColour)
{
    const QIcon copy = ThemeIcon("content_copy", Qt::black);
    EXPECT_EQ(ThemeIcon("content_copy", Qt::black).cacheKey(), copy.cacheKey());
    EXPECT_NE(ThemeIcon("content_copy", Qt::white).cacheKey(), copy.cacheKey());
    // "cancel" is the page's name for the "close" file.
    EXPECT_EQ(ThemeIcon("cancel", Qt::black).cacheKey(), ThemeIcon("close", Qt::black).cacheKey());
    EXPECT_TRUE(ThemeIcon("no-such-icon", Qt::black).isNull());
}

TEST(ThemeIconTest, DisabledIconDiffersFromTheNormalOne)
{
    const QIcon icon = ThemeIcon("delete", QColor(0, 0, 0));
    const QImage normal = icon.pixmap(QSize(24, 24), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(24, 24), QIcon::Disabled).toImage();
    EXPECT_NE(normal, disabled);
}

}  // namespace
}  // namespace app
