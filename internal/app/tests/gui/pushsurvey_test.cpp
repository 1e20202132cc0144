#include <QLabel>
#include <QPointer>
#include <memory>

#include "app/push/pushSurvey.h"
#include "app/shell/popup.h"
#include "guitest.h"

namespace app::testing {
namespace {

class PushSurveyStateTest : public GuiTest {
protected:
    PushSurvey& survey() { return service->pushSurvey(); }
    PopUp* newWindow() { return new PopUp(new QLabel("request"), window.get()); }
};

// An answer holds the survey back until it is settled, however it ends; an
// answer that a newer one has replaced cannot end the newer one.
TEST_F(PushSurveyStateTest, OnlyTheLatestAnswerSettlesTheSurvey)
{
    auto first = survey().beginAnswer();
    first->showError();
    EXPECT_TRUE(survey().answerUnderWay());
    EXPECT_TRUE(survey().errorWindowShown());

    auto second = survey().beginAnswer();
    EXPECT_FALSE(survey().errorWindowShown()) << "the error page was about the first answer";
    first->showError();
    first->settle();
    first.reset();
    EXPECT_TRUE(survey().answerUnderWay());
    EXPECT_FALSE(survey().errorWindowShown());

    second->showError();
    second->settle();
    EXPECT_FALSE(survey().answerUnderWay());
    EXPECT_FALSE(survey().errorWindowShown());

    // Dropped without a word: the last holder going settles it.
    survey().beginAnswer();
    EXPECT_FALSE(survey().answerUnderWay());
}

// The registry hands back only a window that still exists, once; and only a
// window on screen counts as a login request on screen.
TEST_F(PushSurveyStateTest, TheRegistryForgetsWindowsThatWent)
{
    PopUp* a = newWindow();
    survey().registerWindow("https://a.example", a);
    EXPECT_FALSE(survey().loginRequestOnScreen()) << "registered but not shown yet";
    a->Show();
    EXPECT_TRUE(survey().loginRequestOnScreen());
    a->Hide();
    EXPECT_FALSE(survey().loginRequestOnScreen());

    PopUp* b = newWindow();
    survey().registerWindow("https://b.example", b);
    b->Show();
    delete b;
    EXPECT_FALSE(survey().loginRequestOnScreen());
    EXPECT_EQ(survey().forgetWindow("https://b.example"), nullptr);

    EXPECT_EQ(survey().forgetWindow("https://a.example"), a);
    EXPECT_EQ(survey().forgetWindow("https://a.example"), nullptr);
    a->Show();
    EXPECT_FALSE(survey().loginRequestOnScreen()) << "a forgotten window is no login request";

    // An answer under way counts even with no window left.
    auto answer = survey().beginAnswer();
    EXPECT_TRUE(survey().loginRequestOnScreen());
}

}  // namespace
}  // namespace app::testing
