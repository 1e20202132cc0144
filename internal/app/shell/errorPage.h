#pragma once

#include <QWidget>
#include <optional>
#include <string>

#include "global/error.h"

class QToolBar;

namespace app {

// The error page: under its toolbar the heading, the title of what failed
// and, when there is one, the error's text (ErrorText: a network failure's
// first line in the interface language above it) in a selectable view that may
// grow down to a margin above the window's bottom edge (`windowHeight`).
// It owns its widgets; the toolbar (goErrToolBar) carries its actions.
class ErrorPage : public QWidget {
public:
    ErrorPage(const std::string& title, const std::optional<global::Error>& err, QToolBar* bar, int windowHeight);
};

}  // namespace app
