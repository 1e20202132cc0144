#pragma once

#include <QWidget>

class QPushButton;

namespace app {

class PasEntry;
class ValidPasEntry;
class Window;

// The set-PIN page, for the first PIN (with its introduction) or for a
// change (higher, under the caller's toolbar): two entries whose pair rule
// enables OK, and the OK button. It owns them; OK, or Enter in the
// repetition entry while the pair is valid, comes out as `saveRequested`
// with the new PIN, which the service saves (savePin).
class SetPinPage : public QWidget {
    Q_OBJECT
public:
    SetPinPage(bool pinChange, Window* window, QWidget* parent = nullptr);

    PasEntry* First() const { return first_; }
    ValidPasEntry* Second() const { return second_; }
    QPushButton* Ok() const { return ok_; }

signals:
    void saveRequested(const QString& text);

private:
    PasEntry* first_;
    ValidPasEntry* second_;
    QPushButton* ok_;
};

}  // namespace app
