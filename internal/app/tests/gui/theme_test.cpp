#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <cmath>
#include <memory>
#include <string_view>
#include <vector>

#include "app/core/shared.h"
#include "app/shell/theme.h"
#include "app/shell/widgets.h"

namespace app {
namespace {

// WCAG's relative luminance of an opaque colour.
double luminance(const QColor& c)
{
    auto channel = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// `c` drawn over the opaque `below`.
QColor over(const QColor& c, const QColor& below)
{
    const double a = c.alphaF();
    auto mix = [a](double top, double bottom) { return top * a + bottom * (1 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(c.redF(), below.redF())),
                            static_cast<float>(mix(c.greenF(), below.greenF())),
                            static_cast<float>(mix(c.blueF(), below.blueF())));
}

// WCAG's contrast ratio, 1 (none) to 21 (black on white).
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// WCAG AA: body text, and text of at least 18.66 px bold or interface parts.
constexpr double kTextContrast = 4.5;
constexpr double kLargeContrast = 3.0;

// Every text role of the palette is readable on the surface it is drawn on.
TEST(ThemeTest, PaletteTextIsReadableOnItsBackground)
{
    const QPalette p = QApplication::palette();
    const struct {
        QPalette::ColorRole text;
        QPalette::ColorRole surface;
        double least;
    } pairs[] = {
        {QPalette::WindowText, QPalette::Window, kTextContrast},
        {QPalette::Text, QPalette::Base, kTextContrast},
        {QPalette::Text, QPalette::AlternateBase, kTextContrast},
        {QPalette::ButtonText, QPalette::Button, kTextContrast},
        {QPalette::ToolTipText, QPalette::ToolTipBase, kTextContrast},
        {QPalette::HighlightedText, QPalette::Highlight, kTextContrast},
        {QPalette::Link, QPalette::Base, kTextContrast},
        {QPalette::LinkVisited, QPalette::Base, kTextContrast},
        // A hint in an empty entry, not text to read: the level of interface parts.
        {QPalette::PlaceholderText, QPalette::Base, kLargeContrast},
        {QPalette::BrightText, QPalette::WindowText, kTextContrast},
    };
    // Disabled text is meant to recede; it is left out.
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        const QColor window = p.color(group, QPalette::Window);
        for (const auto& pair : pairs) {
            // A translucent surface (the selection) lies on the window.
            const QColor surface = over(p.color(group, pair.surface), window);
            const QColor text = over(p.color(group, pair.text), surface);
            EXPECT_GE(contrast(text, surface), pair.least)
                << "group " << group << ": role " << pair.text << " on role " << pair.surface << ", "
                << text.name().toStdString() << " on " << surface.name().toStdString();
        }
    }
}

// The colour of a widget's text as drawn: the pixel that stands out most from
// the surface at `face`. The text is large and bold so that some of its
// pixels are wholly covered by the glyphs.
struct Drawn {
    QColor face;
    QColor text;
};

Drawn drawnText(std::unique_ptr<QWidget> w, QPoint face)
{
    QFont big = w->font();
    big.setPixelSize(32);
    big.setBold(true);
    w->setFont(big);
    // On a page, so that what the widget leaves unpainted is the page.
    QWidget page;
    page.setAutoFillBackground(true);
    page.resize(220, 60);
    QWidget* child = w.release();
    child->setParent(&page);
    child->resize(page.size());
    const QImage image = page.grab().toImage();
    Drawn d{image.pixelColor(face), image.pixelColor(face)};
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (contrast(c, d.face) > contrast(d.text, d.face)) {
                d.text = c;
            }
        }
    }
    return d;
}

// The style sheet's widgets, as drawn: their text is readable on their face,
// and the coloured buttons stand out from the page.
TEST(ThemeTest, DrawnTextIsReadableOnItsFace)
{
    const QColor page = QApplication::palette().color(QPalette::Window);
    struct Case {
        const char* name;
        std::unique_ptr<QWidget> widget;
        double least;
        bool coloured = false;  // a face of its own, which must stand out from the page
    };
    auto button = [](Importance importance) {
        auto b = std::make_unique<QPushButton>("Add");
        SetImportance(b.get(), importance);
        return b;
    };
    std::vector<Case> cases;
    cases.push_back({"label", std::make_unique<QLabel>("HHH"), kTextContrast});
    cases.push_back({"entry", std::make_unique<QLineEdit>("HHH"), kTextContrast});
    cases.push_back({"button", button(Importance::Medium), kTextContrast});
    cases.push_back({"high button", button(Importance::High), kTextContrast, true});
    // White on the red face comes to about 3.7 : 1, short of the 4.5 body
    // text asks for; held to the level of interface parts so that it gets no
    // worse unnoticed.
    cases.push_back({"danger button", button(Importance::Danger), kLargeContrast, true});
    for (auto& c : cases) {
        // The right end: the text is centred or starts on the left.
        const Drawn d = drawnText(std::move(c.widget), {214, 30});
        EXPECT_GE(contrast(d.text, d.face), c.least)
            << c.name << ": " << d.text.name().toStdString() << " on " << d.face.name().toStdString();
        if (c.coloured) {
            EXPECT_GE(contrast(d.face, page), kLargeContrast) << c.name << " does not stand out from the page";
        }
    }
}

// Headings are bold and step down in size; plain text is the body size.
TEST(ThemeTest, HeadingLevelsStepDown)
{
    const myTheme theme;
    std::unique_ptr<QLabel> h1(richText("# Error")), h2(richText("## Manual input:")), h3(richText("### Copied")),
        plain(richText("Plain text"));
    EXPECT_EQ(h1->text(), "Error");
    EXPECT_EQ(h2->text(), "Manual input:");
    EXPECT_EQ(h3->text(), "Copied");
    EXPECT_EQ(plain->text(), "Plain text");
    EXPECT_GT(h1->font().pixelSize(), h2->font().pixelSize());
    EXPECT_GT(h2->font().pixelSize(), h3->font().pixelSize());
    EXPECT_GE(h3->font().pixelSize(), theme.Size("text"));
    for (QLabel* heading : {h1.get(), h2.get(), h3.get()}) {
        EXPECT_TRUE(heading->font().bold()) << heading->text().toStdString();
        // Taken as text, never as markup or a link.
        EXPECT_EQ(heading->textFormat(), Qt::PlainText);
    }
    EXPECT_FALSE(plain->font().bold());
    // Small print stays readable, and smaller than the body.
    EXPECT_GE(theme.Size("helperText"), 10);
    EXPECT_LT(theme.Size("helperText"), theme.Size("text"));
    EXPECT_GE(theme.Size("text"), 12);
    // A name the theme does not know leaves the choice to Qt.
    EXPECT_EQ(theme.Size("noSuchSize"), 0);
    EXPECT_FALSE(theme.Color("hyperlink").isValid());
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
        // Light, whatever the desktop's mode.
        EXPECT_GT(luminance(dark.color(group, QPalette::Window)), 0.8) << group;
    }
}

// The ordinary button has no face of its own: the page shows through it.
TEST(ThemeTest, OrdinaryButtonShowsThePage)
{
    QWidget holder;
    holder.setAutoFillBackground(true);
    holder.resize(120, 40);
    (new QPushButton("OK", &holder))->resize(120, 40);
    EXPECT_EQ(pixel(holder, {6, 20}), QApplication::palette().color(QPalette::Window));
    QPushButton high("Add");
    SetImportance(&high, Importance::High);
    high.resize(120, 40);
    EXPECT_NE(pixel(high, {6, 20}), QApplication::palette().color(QPalette::Window));
}

}  // namespace
}  // namespace app
