#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

#include "listfixture.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;

QString clipboardText() { return QGuiApplication::clipboard()->text(); }

// A copied code is marked for the clipboard managers, which then keep no
// history of it, and is taken off the clipboard after 30 s, unless the user
// has copied something else by then.
class CopiedCodeTest : public ListTest {
protected:
    QString copyCode()
    {
        add(TotpTicket("Bank", "alice"));
        showMain();
        click("copyButton");
        const QString code = title(0);
        EXPECT_EQ(clipboardText(), code);
        return code;
    }

    // Ends the event loop as soon as it runs, the way closing the window does.
    int quitProgram()
    {
        QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        return service->Run();
    }
};

TEST_F(CopiedCodeTest, IsMarkedSecretAndGoneAfterThirtySeconds)
{
    const QString code = copyCode();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data("x-kde-passwordManagerHint"), QByteArray("secret"));

    advance(29s);
    EXPECT_EQ(clipboardText(), code);
    advance(1s);
    EXPECT_EQ(clipboardText(), QString());
}

TEST_F(CopiedCodeTest, WhatTheUserCopiedMeanwhileStays)
{
    copyCode();
    advance(10s);
    QGuiApplication::clipboard()->setText("the user's own text");
    advance(30s);
    EXPECT_EQ(clipboardText(), "the user's own text");
}

TEST_F(CopiedCodeTest, ACopyAgainGivesThirtySecondsFromThen)
{
    copyCode();
    advance(20s);
    click("copyButton");
    const QString second = clipboardText();
    advance(15s);  // past the first copy's end
    EXPECT_EQ(clipboardText(), second);
    advance(15s);
    EXPECT_EQ(clipboardText(), QString());
}

TEST_F(CopiedCodeTest, QuitTakesTheCodeOff)
{
    copyCode();
    EXPECT_EQ(quitProgram(), 0);
    EXPECT_EQ(clipboardText(), QString());
}

TEST_F(CopiedCodeTest, QuitLeavesTheUsersOwnText)
{
    copyCode();
    QGuiApplication::clipboard()->setText("the user's own text");
    quitProgram();
    EXPECT_EQ(clipboardText(), "the user's own text");
}

}  // namespace
}  // namespace app::testing
