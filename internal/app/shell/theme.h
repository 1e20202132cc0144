#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <string_view>

#include "app/core/shared.h"

class QApplication;

namespace app {

enum class FontStyle { Regular, Bold, Italic, BoldItalic, Monospace };

// The program's look: a fixed light palette with a blue primary colour and a
// few sizes, the same whatever the desktop's mode.
class myTheme {
public:
    // The colour of a theme colour name. A name the program does not set
    // gives an invalid QColor: the widget then keeps the colour its Qt style
    // gives it.
    QColor Color(std::string_view name) const;
    // A size in device-independent pixels; 0 for a name no theme knows.
    int Size(std::string_view name) const;
    // The application's font in the given style.
    QFont Font(FontStyle style) const;
    // One of the program's icons (see icons.h) in the text colour.
    QIcon Icon(std::string_view name) const;
};

// Installs the theme for the whole application: style, palette, font and the
// style sheet of buttons, entries, toolbars and scroll bars.
void ApplyTheme(QApplication& app);

// The colour's 8-bit non-premultiplied components (QColor keeps 16 bits).
Color ToNRGBA(const QColor& colour);

// A theme colour as a style-sheet value, "rgba(r, g, b, a)".
QString CssColor(std::string_view name);

}  // namespace app
