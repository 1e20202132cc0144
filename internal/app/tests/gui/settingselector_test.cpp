// The settings drop-down at the keyboard and the wheel: with no option
// chosen, a step goes from the option in use, and only a real step is a
// choice.

#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include "app/settings/settingSelector.h"
#include "guitest.h"

namespace app::testing {
namespace {

class SettingSelectorTest : public GuiTest {
public:
    SettingSelector* selector = nullptr;

    void SetUp() override { makeSelector(); }

    // A fresh drop-down with "two" in use, focused.
    void makeSelector()
    {
        auto* page = new QWidget;
        selector = new SettingSelector({"one", "two", "three", "four"}, "two", page);
        selector->setGeometry(20, 20, 120, 30);
        window->SetContent(page);
        drain();
        selector->setFocus();
    }

    void wheel(int steps)
    {
        const QPointF at(selector->rect().center());
        QWheelEvent event(at, selector->mapToGlobal(at), QPoint(), QPoint(0, 120 * steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(selector, &event);
    }
};

TEST_F(SettingSelectorTest, ArrowKeysStepFromTheOptionInUse)
{
    struct Case {
        Qt::Key key;
        QString chosen;
    };
    for (const Case c : {Case{Qt::Key_Down, "three"}, Case{Qt::Key_Up, "one"}}) {
        makeSelector();
        QSignalSpy chosen(selector, &QComboBox::textActivated);
        QTest::keyClick(selector, c.key);
        ASSERT_EQ(chosen.size(), 1) << QTest::toString(c.key);
        EXPECT_EQ(chosen.at(0).at(0).toString(), c.chosen);
        EXPECT_EQ(selector->currentText(), c.chosen);
    }
}

TEST_F(SettingSelectorTest, WheelStepsFromTheOptionInUse)
{
    QSignalSpy chosen(selector, &QComboBox::textActivated);
    wheel(-1);  // towards the user: the next option
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), "three");
}

// A key that moves nothing, such as Tab past the drop-down, chooses nothing.
TEST_F(SettingSelectorTest, KeysThatDoNotStepChooseNothing)
{
    QSignalSpy chosen(selector, &QComboBox::textActivated);
    QTest::keyClick(selector, Qt::Key_Shift);
    QTest::keyClick(selector, Qt::Key_Left);
    EXPECT_EQ(chosen.size(), 0);
}

}  // namespace
}  // namespace app::testing
