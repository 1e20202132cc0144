#pragma once

#include <QString>

#include "app/core/service.h"

class QWidget;

namespace app {

// The details of a login request as the login-request, checking and result
// windows all show them: five labels stacked with the theme's padding, each
// at (20, 0) of its row, 180 wide, growing downwards for a long text; the
// server's host and its description (set off by a bar) take two lines at
// most.
QWidget* detailsBlock(const Service::RequestDetails& rows);

// The details as one text, for screen readers.
QString detailsText(const Service::RequestDetails& rows);

// What screen readers say about a pop-up: its name (the heading) and its
// description (the details).
void describe(QWidget* popup, const QString& heading, const QString& description);

// Tells screen readers that a pop-up that appeared of its own accord is
// there; call it once the pop-up is shown.
void announce(QWidget* popup);

}  // namespace app
