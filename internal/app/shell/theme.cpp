/*
 * Turns fixed tables of named colours and sizes into the application's look. myTheme looks names
 * up in the tables, and both the palette and the style sheet read their values through it, so one
 * changed row reaches both. ApplyTheme installs the results in one pass: Fusion style, palette,
 * font, then style sheet. myTheme holds no state, which is why the code makes one on the spot
 * wherever it needs a value.
 */
#include "app/shell/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <array>
#include <utility>

#include "app/shell/icons.h"

namespace app {

namespace {

struct NamedColor {
    std::string_view name;
    app::Color rgba;
};

// Non-premultiplied 8-bit RGBA, whatever the desktop's mode.
constexpr std::array<NamedColor, 21> kColors{{
    {"background", {255, 255, 255, 255}},
    {"foreground", {39, 40, 42, 232}},
    {"primary", {0, 110, 176, 255}},
    {"button", {0, 0, 0, 0}},
    {"disabledButton", {229, 229, 229, 255}},
    {"disabled", {0, 0, 0, 66}},
    {"error", {244, 67, 54, 255}},
    {"success", {67, 244, 54, 255}},
    {"warning", {255, 152, 0, 255}},
    {"focus", {33, 150, 243, 127}},
    {"hover", {0, 0, 0, 15}},
    {"pressed", {0, 0, 0, 25}},
    {"selection", {0, 110, 230, 102}},
    {"shadow", {0, 0, 0, 51}},
    {"scrollBar", {0, 0, 0, 153}},
    {"separator", {229, 229, 229, 255}},
    {"inputBorder", {229, 229, 229, 255}},
    {"inputBackground", {0, 0, 0, 25}},
    {"placeholder", {136, 136, 136, 255}},
    {"menuBackground", {229, 229, 229, 255}},
    {"overlayBackground", {255, 255, 255, 255}},
}};

struct NamedSize {
    std::string_view name;
    int value;
};

// Searched before kBuiltinSizes, so a name in both tables takes its value from here: "scrollBar"
// is 16, not 12, and "inputBorder" is 2, not 1. The array length must follow the rows: a row too
// many does not compile, while a length too large leaves entries with an empty name and size 0.
constexpr std::array<NamedSize, 8> kSizes{{
    {"text", 14},
    {"padding", 4},
    {"scrollBar", 16},
    {"scrollBarSmall", 3},
    {"separator", 1},
    {"helperText", 11},
    {"iconInline", 20},
    {"inputBorder", 2},
}};

// The sizes the pages take from the general defaults rather than from the
// program's own table.
constexpr std::array<NamedSize, 9> kBuiltinSizes{{
    {"headingText", 24},
    {"subHeadingText", 18},
    {"innerPadding", 8},
    {"lineSpacing", 4},
    {"inputRadius", 5},
    {"scrollBarRadius", 3},
    {"selectionRadius", 3},
    {"scrollBar", 12},
    {"inputBorder", 1},
}};

// Linear search; the first match wins. The pointer leads into the table itself, so the table must
// outlive it, as the constexpr arrays above do. A miss is nullptr, which lets the callers tell an
// absent name from an entry that is all zeros, such as "button".
template <class Table>
auto find(const Table& table, std::string_view name) -> const typename Table::value_type*
{
    for (const auto& entry : table) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

QColor color(std::string_view name) { return myTheme{}.Color(name); }

// Starts from Fusion's own palette rather than the application's: that one
// comes from the desktop, and every role the program does not name (the
// bevels and frames: Light, Midlight, Mid, Dark, Shadow) would keep the
// desktop's colours, dark ones on a dark desktop.
QPalette palette(const QStyle& fusion)
{
    QPalette p = fusion.standardPalette();
    const QColor bg = color("background");
    const QColor fg = color("foreground");
    // A role set for one group leaves the other two as Fusion has them, so each role is set in all
    // three.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, bg);
        p.setColor(group, QPalette::Base, bg);
        p.setColor(group, QPalette::AlternateBase, color("menuBackground"));
        p.setColor(group, QPalette::Button, bg);
        p.setColor(group, QPalette::ToolTipBase, bg);
        p.setColor(group, QPalette::ToolTipText, fg);
        // The selection colour has alpha 102, which is 40 %. Over the white Base it comes out near
        // (153, 197, 245), light enough for HighlightedText to stay the ordinary dark text colour.
        p.setColor(group, QPalette::Highlight, color("selection"));
        p.setColor(group, QPalette::HighlightedText, fg);
        p.setColor(group, QPalette::PlaceholderText, color("placeholder"));
        p.setColor(group, QPalette::Link, color("primary"));
        // Fusion leaves this one to the desktop as well.
        p.setColor(group, QPalette::LinkVisited, color("primary"));
        // Only WindowText, Text and ButtonText depend on the group. Disabled text is black at
        // alpha 66, about a quarter opaque, so it looks grey on the white background.
        const QColor text = group == QPalette::Disabled ? color("disabled") : fg;
        p.setColor(group, QPalette::WindowText, text);
        p.setColor(group, QPalette::Text, text);
        p.setColor(group, QPalette::ButtonText, text);
        p.setColor(group, QPalette::BrightText, color("background"));
    }
    return p;
}

QString px(std::string_view size) { return QString::number(myTheme{}.Size(size)) + "px"; }

// The style sheet is built from the tables, so a colour is changed in one place.
QString styleSheet()
{
    // Each @word is a placeholder that the loop at the end replaces. The [importance=...]
    // selectors match the property that SetImportance sets; its value "medium" has no rule here,
    // so such a button keeps the plain QPushButton look. The focus rule sets only border and
    // padding, which leaves the background of a high or danger button as it is.
    QString css = R"(
QPushButton { background: @button; color: @foreground; border: none; border-radius: @inputRadius;
              padding: 6px 12px; }
QPushButton:hover { background: @hover; }
QPushButton:pressed { background: @pressed; }
QPushButton:disabled { background: @disabledButton; color: @disabled; }
QPushButton[importance="high"] { background: @primary; color: white; }
QPushButton[importance="high"]:hover { background: @primaryHover; }
QPushButton[importance="danger"] { background: @error; color: white; }
QPushButton[importance="danger"]:hover { background: @errorHover; }
QPushButton[importance="high"]:disabled, QPushButton[importance="danger"]:disabled {
              background: @disabledButton; color: @disabled; }
/* The keyboard's place: a ring as wide as the padding it takes, so the
   text does not move. */
QPushButton:focus { border: 2px solid @focusRing; padding: 4px 10px; }
QLineEdit, QPlainTextEdit, QTextEdit { background: @inputBackground; color: @foreground;
              border: @inputBorderWidth solid @inputBorder; border-radius: @inputRadius; padding: 4px; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus { border-color: @primary; }
/* A read-only text view is page text the user may select, not an input box. */
QTextEdit[readOnly="true"] { background: transparent; border: none; padding: 0; }
QToolBar { background: @background; border: none; spacing: @padding; padding: @padding; }
QToolButton { border: none; border-radius: @selectionRadius; padding: @padding; }
QToolButton:hover { background: @hover; }
QToolButton:pressed { background: @pressed; }
QToolButton:focus { background: @focus; }
QMenu { background: @menuBackground; color: @foreground; }
QMenu::item:selected { background: @hover; }
QScrollBar:vertical { width: @scrollBar; background: transparent; }
QScrollBar:horizontal { height: @scrollBar; background: transparent; }
QScrollBar::handle { background: @scrollBarColor; border-radius: @scrollBarRadius; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QProgressBar { border: none; background: @inputBackground; border-radius: @inputRadius; }
QProgressBar::chunk { background: @primary; border-radius: @inputRadius; }
)";
    // The two hover shades have no row in the colour table but are derived from their base colour,
    // so they follow it when it changes. lighter(115) multiplies the HSV value by 1.15: the
    // primary colour's 176 becomes about 202. name() writes "#rrggbb" without alpha, which loses
    // nothing here because both base colours are opaque.
    const std::pair<QString, QString> values[] = {
        // Longer names first: "@primaryHover" must not be read as "@primary".
        {"@primaryHover", color("primary").lighter(115).name()},
        {"@errorHover", color("error").lighter(110).name()},
        {"@inputBorderWidth", px("inputBorder")},
        {"@inputBackground", CssColor("inputBackground")},
        {"@inputBorder", CssColor("inputBorder")},
        {"@inputRadius", px("inputRadius")},
        {"@selectionRadius", px("selectionRadius")},
        {"@scrollBarRadius", px("scrollBarRadius")},
        {"@scrollBarColor", CssColor("scrollBar")},
        {"@scrollBar", px("scrollBar")},
        {"@disabledButton", CssColor("disabledButton")},
        {"@disabled", CssColor("disabled")},
        {"@menuBackground", CssColor("menuBackground")},
        {"@background", CssColor("background")},
        {"@foreground", CssColor("foreground")},
        {"@button", CssColor("button")},
        {"@hover", CssColor("hover")},
        {"@focusRing", CssColor("foreground")},
        {"@focus", CssColor("focus")},
        {"@pressed", CssColor("pressed")},
        {"@primary", CssColor("primary")},
        {"@error", CssColor("error")},
        {"@padding", px("padding")},
    };
    // Each pass replaces every occurrence of one key, in array order. With "@inputBorder" ahead of
    // "@inputBorderWidth", the width would become "rgba(229, 229, 229, 255)Width". The inserted
    // values contain no "@", so a later pass cannot alter them. A placeholder without a row in the
    // array stays in the sheet as it is written.
    for (const auto& [key, value] : values) {
        css.replace(key, value);
    }
    return css;
}

}  // namespace

QColor myTheme::Color(std::string_view name) const
{
    if (const auto* entry = find(kColors, name)) {
        const auto& c = entry->rgba;
        return QColor(c.R, c.G, c.B, c.A);
    }
    return QColor();
}

int myTheme::Size(std::string_view name) const
{
    if (const auto* entry = find(kSizes, name)) {
        return entry->value;
    }
    if (const auto* entry = find(kBuiltinSizes, name)) {
        return entry->value;
    }
    // Through px() a misspelt name becomes "0px", which is valid in a style sheet, so the mistake
    // shows only on the screen.
    return 0;
}

// All styles share the "text" size of 14 pixels. Monospace changes the family and is neither bold
// nor italic, since the enum holds one style at a time and not a set of flags.
QFont myTheme::Font(FontStyle style) const
{
    QFont font = style == FontStyle::Monospace ? QFontDatabase::systemFont(QFontDatabase::FixedFont)
                                               : QApplication::font();
    font.setPixelSize(Size("text"));
    font.setBold(style == FontStyle::Bold || style == FontStyle::BoldItalic);
    font.setItalic(style == FontStyle::Italic || style == FontStyle::BoldItalic);
    return font;
}

QIcon myTheme::Icon(std::string_view name) const { return ThemeIcon(name, Color("foreground")); }

// An 8-bit component survives the round trip exactly: QColor widens 110 to 110 * 257 = 28270, and
// the high byte of that is 110 again.
Color ToNRGBA(const QColor& colour)
{
    // The high byte of each 16-bit component.
    const QRgba64 c = colour.rgba64();
    auto hi = [](quint16 v) { return static_cast<std::uint8_t>(v >> 8); };
    return Color{hi(c.red()), hi(c.green()), hi(c.blue()), hi(c.alpha())};
}

// Qt reads this alpha on the scale of 0 to 255, unlike the 0 to 1 of web CSS: "hover" gives
// "rgba(0, 0, 0, 15)". An unknown name does not fail here; the components of an invalid QColor
// read as opaque black.
QString CssColor(std::string_view name)
{
    const QColor c = color(name);
    return QString("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

void ApplyTheme(QApplication& app)
{
    // Fusion draws the same on every desktop and takes its colours from the
    // palette alone, so a dark desktop cannot darken the window.
    QStyle* fusion = QStyleFactory::create("Fusion");
    app.setStyle(fusion);  // the application takes ownership
    // The pointer is still good after the hand-over, because the application keeps the style alive
    // while it is in use.
    app.setPalette(palette(*fusion));
    QFont font = app.font();
    // A pixel size replaces the point size of the desktop's font, so only the family and the other
    // attributes come from the desktop.
    font.setPixelSize(myTheme{}.Size("text"));
    app.setFont(font);
    app.setStyleSheet(styleSheet());
}

}  // namespace app
