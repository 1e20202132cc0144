#pragma once

#include <QColor>
#include <QIcon>
#include <string_view>

namespace app {

// One of the program's icons, drawn in `colour`. Names are the icon files'
// names ("settings", "add", "arrow_back", "content_copy", "replay", "delete",
// "check", "close", "error") or the names the pages use for three of them
// ("back", "confirm", "cancel"). An unknown name gives a null icon.
QIcon ThemeIcon(std::string_view name, const QColor& colour);

}  // namespace app
