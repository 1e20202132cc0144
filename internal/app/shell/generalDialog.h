#pragma once

#include <QColor>
#include <QLayout>
#include <QObject>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

class QPushButton;

namespace app {

class PopUp;
class Window;

// The program's own small modal dialog, as callers hold it.
class MyDialog {
public:
    virtual ~MyDialog() = default;
    virtual void Hide() = 0;
    virtual QSize MinSize() const = 0;
    virtual void Refresh() = 0;
    virtual void Resize(QSize size) = 0;
    virtual void SetDismissText(const QString& text) = 0;
    // Adds `closed` in front of the callbacks run when the dialog hides: the
    // last one added runs first.
    virtual void SetOnClosed(std::function<void()> closed) = 0;
    virtual void Show() = 0;
};

// The dialog's background: the overlay colour, slightly see-through.
class themedBackground : public QWidget {
public:
    themedBackground();
    // Takes the overlay colour from the theme with alpha 230; the widget
    // shows it the next time it is painted.
    void Refresh();
    QColor Fill() const { return fill_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
};

// Places the dialog's five parts: icon (0), background (1), content (2),
// button row (3) and title (4).
class dialogLayout : public QLayout {
public:
    // Padding between the dialog's edge and its content.
    static constexpr int kPadWidth = 32;
    static constexpr int kPadHeight = 16;

    dialogLayout() = default;
    ~dialogLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override { return static_cast<int>(items_.size()); }
    // The smallest size by the parts' minimum sizes.
    QSize minimumSize() const override { return size(false); }
    // The same formula with the parts' natural sizes.
    QSize sizeHint() const override { return size(true); }
    // A word-wrapped content needs more height when narrow.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    QSize size(bool natural) const;
    // Everything but the content's height: title band, button row, paddings.
    int heightAroundContent(bool natural) const;

    QList<QLayoutItem*> items_;
};

// The one MyDialog. It lives as long as its pop-up, which belongs to the
// window.
class customDialog : public QObject, public MyDialog {
public:
    customDialog(const QString& title, QWidget* content, Window* parent);

    void Hide() override { hideWithResponse(false); }
    QSize MinSize() const override;
    void Refresh() override;
    void Resize(QSize size) override;
    void SetDismissText(const QString& text) override;
    void SetOnClosed(std::function<void()> closed) override;
    void Show() override;

    void hideWithResponse(bool response);
    // Builds the pop-up around the content and the button row.
    void create(QWidget* buttons);
    PopUp* popUp() const { return win; }

    std::function<void(bool)> callback;
    QString title;
    QSize desiredSize{0, 0};
    PopUp* win = nullptr;
    themedBackground* bg = nullptr;
    QWidget* content;
    QWidget* label = nullptr;
    QPushButton* dismiss = nullptr;
    Window* parent;
};

// A dialog with a title, the content and one centred dismiss button; the
// button runs `action` and then hides the dialog. Hidden until Show.
customDialog* newCustomDialog(const QString& title, const QString& dismissText, std::function<void()> action,
                              QWidget* content, Window* parent);

inline MyDialog* MyCustomDialog(const QString& title, const QString& dismissText, std::function<void()> action,
                                QWidget* content, Window* parent)
{
    return newCustomDialog(title, dismissText, std::move(action), content, parent);
}

}  // namespace app
