#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <string_view>

class QAbstractButton;
class QLabel;
class QPushButton;
class QToolBar;
class QToolButton;
class QWidget;

namespace app {

// Button styles: Medium is the ordinary flat button, High the primary
// colour, Danger the theme's "error" colour.
enum class Importance { Medium, High, Danger };

void SetImportance(QAbstractButton* button, Importance importance);

// A text read as Markdown, where only headings occur: "# " gives bold 24,
// "## " bold 18, "### " bold 14 (the marker is not shown); any other text is
// a plain label.
QLabel* richText(std::string_view markdown, QWidget* parent = nullptr);

// A plain label, centred or leading, optionally bold, always word-wrapped.
QLabel* wrappedLabel(const QString& text, Qt::Alignment alignment, bool bold, QWidget* parent = nullptr);

// Puts `child` into a container without layout at a fixed position and size.
void place(QWidget* child, QWidget* area, int x, int y, int width, int height);

// Grows a label's fixed box until its whole text shows, since Qt cuts off
// what does not fit and a longer translation or message would lose its end:
// a wrapped label grows downwards, a single line to the right. The box never
// shrinks. Call it again after the text changes.
void fitText(QLabel* label);

// Moves a placed single-line label's text sideways inside its box so that
// the text's middle lies on `centreX` (in the parent's coordinates), as near
// as the box allows. A heading's box keeps its place and size; only where its
// text starts changes, so short and long translations both sit in the middle.
void centreTextOn(QLabel* label, int centreX);

// A vertical stack with the theme's padding between the items.
QWidget* vbox(std::initializer_list<QWidget*> items);
// The same stack as `page`'s own layout, for a page class.
void stackInto(QWidget* page, std::initializer_list<QWidget*> items);

// Keeps the keyboard focus on `page` itself when it is shown, so that no
// entry or text of it starts with the focus (Qt would give it to the first
// one).
void keepInitialFocusOff(QWidget* page);
// Puts the keyboard focus on `target` when `page` is first shown, for a page
// whose first entry is what the user came for.
void focusOnFirstShow(QWidget* page, QWidget* target);
// Escape anywhere inside `scope` clicks `button`: for a page or notice that
// Escape may dismiss without consequence.
void escapeClicks(QWidget* scope, QAbstractButton* button);

// A widget that takes all free width of a toolbar or row.
QWidget* spacer();

// The text of a translation key in the current language, for a widget.
QString translated(std::string_view key);

// A push button with the translated text of `key`. `padding` spaces on
// either side widen it the way the PIN pages' buttons have always been;
// screen readers get the text without them.
QPushButton* textButton(std::string_view key, const QString& objectName, int padding = 0);

// A form of two rows with empty labels, the way the PIN pages stack their
// entries; its fields take the whole width.
QWidget* twoRowForm(const QString& objectName, QWidget* first, QWidget* second);

// Adds an icon-only action to a toolbar. The action and its button get
// `objectName`; `accessibleName` (a translated text) is the action's text,
// the tooltip and the button's name for screen readers.
QToolButton* addToolbarAction(QToolBar* bar, std::string_view icon, const QString& objectName,
                              const QString& accessibleName, std::function<void()> onTap);

// The grey face of a secondary button (red 217, green 217, blue 214): the
// theme's button colour is transparent, so the plate under the button gives
// it its colour. The button fills the plate, and the plate has the rounded
// corners of every other button, so its focus ring runs along its edge.
QWidget* buttonPlate(QAbstractButton* button, const QString& objectName);
// A toolbar in the program's look, without a handle and not movable.
QToolBar* newToolbar(const QString& objectName);

}  // namespace app
