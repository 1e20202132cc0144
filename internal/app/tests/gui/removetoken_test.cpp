#include <QLabel>
#include <QTextEdit>
#include <QPushButton>

#include "listfixture.h"

namespace app::testing {
namespace {

using namespace std::chrono_literals;

class RemoveTokenTest : public ListTest {
protected:
    // Pressing the delete button of a row opens the question.
    void askToDelete(std::int64_t position)
    {
        QTest::mouseClick(card(position)->deleteButton, Qt::LeftButton);
        drain();
        ASSERT_EQ(count("confirmDialog"), 1);
    }
};

TEST_F(RemoveTokenTest, DismissChangesNothing)
{
    addTotps(2);
    ASSERT_TRUE(service->vault().SaveTickets());
    const std::string file = fileText();
    showMain();
    askToDelete(0);
    EXPECT_TRUE(window->popupIsActive());
    EXPECT_EQ(find<QLabel>("deleteQuestion")->text(), "Recovery may require contacting the organization's IT department");
    EXPECT_EQ(find<QPushButton>("confirmConfirm")->text(), "Yes");
    EXPECT_EQ(find<QPushButton>("confirmDismiss")->text(), "No");

    click("confirmDismiss");
    EXPECT_FALSE(window->popupIsActive());
    EXPECT_EQ(accountsInStore(), (std::vector<std::string>{"user0", "user1"}));
    EXPECT_EQ(fileText(), file);
    EXPECT_EQ(count("confirmDialog"), 0);
}

TEST_F(RemoveTokenTest, ConfirmingTheOnlyTicketShowsTheStartPageAndSaves)
{
    addTotps(1);
    showMain();
    askToDelete(0);
    click("confirmConfirm");
    EXPECT_EQ(window->Content()->objectName(), "startPage");
    EXPECT_TRUE(savedTickets().empty());
    EXPECT_FALSE(window->popupIsActive());
    EXPECT_EQ(clock->Pending(), 0u) << "the list refresh must stop";
}

TEST_F(RemoveTokenTest, ConfirmingOneOfSeveralRedrawsTheList)
{
    addTotps(3);
    showMain();
    askToDelete(1);
    click("confirmConfirm");
    EXPECT_EQ(window->Content()->objectName(), "mainPage");
    EXPECT_EQ(accountsInStore(), (std::vector<std::string>{"user0", "user2"}));
    ASSERT_EQ(savedTickets().size(), 2u);
    EXPECT_EQ(savedTickets()[1]->Account, "user2");
    EXPECT_EQ(find<QLabel>("countLabel")->text(), "Count: 2");
    EXPECT_EQ(list()->Rows(), 2);
    EXPECT_EQ(card(1)->accountLabel->text(), "user2");
    EXPECT_FALSE(window->popupIsActive());
}

// A server-side removal while the question is open moves the rows up; the
// ticket the user confirmed is still the one that goes.
TEST_F(RemoveTokenTest, ConfirmDeletesTheAskedTicketAfterTheRowsMoved)
{
    addTotps(3);
    showMain();
    askToDelete(2);
    service->removeToken(0, false, window.get());
    drain();
    click("confirmConfirm");
    EXPECT_EQ(accountsInStore(), (std::vector<std::string>{"user1"}));
    EXPECT_FALSE(window->popupIsActive());
}

// The revealed code and the resting button stay on their account's card
// when a card in front of it goes; the card moving up keeps its mask.
// RFC 4226 code for counter 5: 254676.
TEST_F(RemoveTokenTest, RevealedHotpCodeMovesWithItsCard)
{
    add(hotp(0));
    add(hotp(4));
    add(hotp(7));
    showMain();
    QTest::mouseClick(card(1)->nextButton, Qt::LeftButton);
    drain();
    ASSERT_EQ(title(1), "254676");

    askToDelete(0);
    click("confirmConfirm");
    EXPECT_EQ(title(0), "254676");
    EXPECT_FALSE(card(0)->nextButton->isEnabled());
    EXPECT_EQ(title(1), "_ _ _ _ _ _ ");
    EXPECT_TRUE(card(1)->nextButton->isEnabled());

    advance(7s);
    EXPECT_TRUE(card(0)->nextButton->isEnabled());
    EXPECT_EQ(title(0), "254676");
    EXPECT_EQ(title(1), "_ _ _ _ _ _ ");
}

TEST_F(RemoveTokenTest, FailedSaveShowsTheErrorPage)
{
    addTotps(2);
    // A folder where data.cfg belongs: the save cannot put its file there.
    std::filesystem::create_directories(dataFile());
    showMain();
    askToDelete(0);
    click("confirmConfirm");
    EXPECT_EQ(window->Content()->objectName(), "errorPage");
    EXPECT_EQ(find<QLabel>("errorTitle")->text(), "Account was not deleted");
    EXPECT_FALSE(find<QTextEdit>("errorText")->toPlainText().isEmpty());
    EXPECT_FALSE(window->popupIsActive()) << "the question closed with the deletion";
    EXPECT_EQ(accountsInStore(), (std::vector<std::string>{"user1"}));

    click("backButton");
    EXPECT_FALSE(window->popupIsActive());
    EXPECT_EQ(find<QLabel>("countLabel")->text(), "Count: 1");
}

// The page's timers stop with the last ticket even though the error page,
// not the start page, comes next.
TEST_F(RemoveTokenTest, FailedSaveOfTheLastTicketStillStopsTheRefresh)
{
    addTotps(1);
    std::filesystem::create_directories(dataFile());
    showMain();
    askToDelete(0);
    click("confirmConfirm");
    EXPECT_EQ(window->Content()->objectName(), "errorPage");
    EXPECT_EQ(clock->Pending(), 0u);
    click("backButton");
    EXPECT_EQ(window->Content()->objectName(), "startPage");
    EXPECT_FALSE(window->popupIsActive());
}

}  // namespace
}  // namespace app::testing
