#pragma once

#include "app/settings/settingsPage.h"
#include "i18n/i18n.h"

namespace app {

// The language page: a drop-down of the two languages and a save button.
// The language picked is kept by the page until the save button, which
// reports it as `saved` when it differs from the interface's.
class LanguagePage : public SettingsPage {
    Q_OBJECT
public:
    explicit LanguagePage(QWidget* parent = nullptr);

signals:
    void saved(const i18n::Language& language);

private:
    void pick(const QString& label);
    void save();

    i18n::Language picked_;
};

}  // namespace app
