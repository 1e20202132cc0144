#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <memory>
#include <string_view>

#include "app/core/shared.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"

namespace app {
namespace {

struct ColorCase {
    std::string_view name;
    Color want;
};

TEST(ThemeTest, ColorTable)
{
    const ColorCase cases[] = {
        {"background", {255, 255, 255, 255}}, {"foreground", {39, 40, 42, 232}},
        {"primary", {0, 110, 176, 255}},       {"button", {0, 0, 0, 0}},
        {"disabledButton", {229, 229, 229, 255}}, {"disabled", {0, 0, 0, 66}},
        {"error", {244, 67, 54, 255}},         {"success", {67, 244, 54, 255}},
        {"warning", {255, 152, 0, 255}},       {"focus", {33, 150, 243, 127}},
        {"hover", {0, 0, 0, 15}},              {"pressed", {0, 0, 0, 25}},
        {"selection", {0, 110, 230, 102}},     {"shadow", {0, 0, 0, 51}},
        {"scrollBar", {0, 0, 0, 153}},         {"separator", {229, 229, 229, 255}},
        {"inputBorder", {229, 229, 229, 255}}, {"inputBackground", {0, 0, 0, 25}},
        {"placeholder", {136, 136, 136, 255}}, {"menuBackground", {229, 229, 229, 255}},
        {"overlayBackground", {255, 255, 255, 255}},
    };
    const myTheme theme;
    for (const auto& c : cases) {
        EXPECT_EQ(ToNRGBA(theme.Color(c.name)), c.want) << c.name;
    }
    // A name the program does not set is left to Qt's style.
    EXPECT_FALSE(theme.Color("hyperlink").isValid());
}

TEST(ThemeTest, SizesOwnThenBuiltIn)
{
    const std::pair<std::string_view, int> cases[] = {
        {"text", 14},         {"padding", 4},        {"scrollBar", 16},   {"scrollBarSmall", 3},
        {"separator", 1},     {"helperText", 11},    {"iconInline", 20},  {"inputBorder", 2},
        {"headingText", 24},  {"subHeadingText", 18}, {"innerPadding", 8}, {"lineSpacing", 4},
        {"inputRadius", 5},   {"scrollBarRadius", 3}, {"selectionRadius", 3}, {"noSuchSize", 0},
    };
    const myTheme theme;
    for (const auto& [name, want] : cases) {
        EXPECT_EQ(theme.Size(name), want) << name;
    }
}

TEST(ThemeTest, PrimaryIsTheReachableStatusColour)
{
    EXPECT_EQ(ToNRGBA(myTheme{}.Color("primary")), blue);
}

// The high byte of each 16-bit component, also of one that is not a whole
// 8-bit value.
TEST(ThemeTest, ToNRGBATakesTheHighByte)
{
    EXPECT_EQ(ToNRGBA(QColor(1, 2, 3, 4)), (Color{1, 2, 3, 4}));
    EXPECT_EQ(ToNRGBA(QColor::fromRgba64(0x1234, 0xff00, 0x00ff, 0x8000)), (Color{0x12, 0xff, 0x00, 0x80}));
}

// The pixel at `at` of the widget as drawn.
QColor pixel(QWidget& w, QPoint at) { return w.grab().toImage().pixelColor(at); }

TEST(ThemeTest, WindowStaysLightOnADarkDesktop)
{
    auto* application = qobject_cast<QApplication*>(QApplication::instance());
    QPalette dark;
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::white);
    application->setPalette(dark);
    ApplyTheme(*application);

    QWidget page;
    page.resize(200, 100);
    auto* label = new QLabel("MMMMMMMM", &page);
    label->setGeometry(0, 0, 200, 40);
    QFont big = label->font();
    big.setPixelSize(40);
    big.setBold(true);
    label->setFont(big);
    page.setAutoFillBackground(true);

    const QImage image = page.grab().toImage();
    EXPECT_EQ(image.pixelColor(150, 80), QColor(255, 255, 255));
    // The darkest pixel of the text is the theme's near-black foreground
    // (39, 40, 42 at alpha 232 over white).
    int darkest = 255;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 200; ++x) {
            darkest = std::min(darkest, image.pixelColor(x, y).red());
        }
    }
    EXPECT_LT(darkest, 60);
}

// The palette the theme leaves behind, applied over `start` as the
// application's palette (which is where a desktop's colours arrive).
QPalette themedOver(const QPalette& start)
{
    auto* application = qobject_cast<QApplication*>(QApplication::instance());
    application->setPalette(start);
    ApplyTheme(*application);
    return QApplication::palette();
}

// Qt fills every role that a palette leaves unset from the desktop's
// palette; the theme sets them all, so a dark desktop has nothing to fill in,
// the bevels and frames included.
TEST(ThemeTest, PaletteIsTheSameOverADarkDesktop)
{
    const QPalette dark = themedOver(QPalette(QColor(30, 30, 30)));
    const QPalette light = themedOver(QPalette(QColor(240, 240, 240)));
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create("Fusion"));
    const QPalette standard = fusion->standardPalette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (int r = 0; r < QPalette::NColorRoles; ++r) {
            const auto role = static_cast<QPalette::ColorRole>(r);
            if (role == QPalette::NoRole) {
                continue;
            }
            SCOPED_TRACE(::testing::Message() << "group " << group << " role " << role);
            EXPECT_TRUE(dark.isBrushSet(group, role)) << "left to the desktop";
            EXPECT_EQ(dark.color(group, role), light.color(group, role));
        }
        for (auto bevel : {QPalette::Light, QPalette::Midlight, QPalette::Mid, QPalette::Dark, QPalette::Shadow}) {
            EXPECT_EQ(dark.color(group, bevel), standard.color(group, bevel)) << bevel;
        }
        EXPECT_EQ(dark.color(group, QPalette::Window), QColor(255, 255, 255));
        EXPECT_EQ(dark.color(group, QPalette::Base), QColor(255, 255, 255));
        EXPECT_EQ(dark.color(group, QPalette::Button), QColor(255, 255, 255));
    }
    EXPECT_EQ(dark.color(QPalette::Active, QPalette::Text), QColor(39, 40, 42, 232));
}

TEST(ThemeTest, ImportanceColoursTheButtonFace)
{
    QPushButton high("Add");
    SetImportance(&high, Importance::High);
    QPushButton danger("Close");
    SetImportance(&danger, Importance::Danger);
    for (QPushButton* b : {&high, &danger}) {
        b->resize(120, 40);
    }
    EXPECT_EQ(pixel(high, {6, 20}), QColor(0, 110, 176));
    EXPECT_EQ(pixel(danger, {6, 20}), QColor(244, 67, 54));
    // The ordinary button has no face of its own: the background shows.
    QWidget holder;
    holder.setAutoFillBackground(true);
    holder.resize(120, 40);
    (new QPushButton("OK", &holder))->resize(120, 40);
    EXPECT_EQ(pixel(holder, {6, 20}), QColor(255, 255, 255));
}

TEST(ThemeTest, HeadingLevelsSetBoldSizes)
{
    const std::tuple<std::string_view, QString, int, bool> cases[] = {
        {"# Error", "Error", 24, true},
        {"## Manual input:", "Manual input:", 18, true},
        {"### Copied", "Copied", 14, true},
        {"Plain text", "Plain text", 14, false},
    };
    for (const auto& [markdown, text, size, bold] : cases) {
        std::unique_ptr<QLabel> label(richText(markdown));
        EXPECT_EQ(label->text(), text);
        EXPECT_EQ(label->font().pixelSize(), size) << markdown;
        EXPECT_EQ(label->font().bold(), bold) << markdown;
    }
}

}  // namespace
}  // namespace app
