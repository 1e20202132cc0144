#include "app/push/pushSurvey.h"

#include <utility>

#include "app/core/service.h"
#include "app/shell/popup.h"

namespace app {

PushSurvey::PushSurvey(const AccountsScreen& screen) : screen_(screen) {}

void PushSurvey::registerWindow(const std::string& address, PopUp* popup)
{
    std::lock_guard lock(windowsMu_);
    windows_[address] = popup;
}

PopUp* PushSurvey::forgetWindow(const std::string& address)
{
    std::lock_guard lock(windowsMu_);
    const auto it = windows_.find(address);
    if (it == windows_.end()) {
        return nullptr;
    }
    PopUp* popup = it->second.data();
    windows_.erase(it);
    return popup;
}

bool PushSurvey::loginRequestOnScreen() const
{
    if (answerUnderWay()) {
        return true;
    }
    std::lock_guard lock(windowsMu_);
    for (const auto& [address, popup] : windows_) {
        if (popup && popup->isVisible()) {
            return true;
        }
    }
    return false;
}

std::shared_ptr<AnswerUnderWay> PushSurvey::beginAnswer()
{
    std::uint64_t id = 0;
    {
        std::lock_guard lock(answer_->mu);
        id = ++answer_->last;
        answer_->underWay = id;
        answer_->errorShown = false;
    }
    return std::shared_ptr<AnswerUnderWay>(new AnswerUnderWay(answer_, id));
}

bool PushSurvey::answerUnderWay() const
{
    std::lock_guard lock(answer_->mu);
    return answer_->underWay != 0;
}

bool PushSurvey::errorWindowShown() const
{
    std::lock_guard lock(answer_->mu);
    return answer_->errorShown;
}

AnswerUnderWay::AnswerUnderWay(std::shared_ptr<PushSurvey::AnswerState> state, std::uint64_t id)
    : state_(std::move(state)), id_(id)
{
}

// An answer whose every holder is gone (a worker that could not start at
// shutdown, a queued call dropped with its window) cannot hold the survey
// back any longer.
AnswerUnderWay::~AnswerUnderWay() { settle(); }

void AnswerUnderWay::showError()
{
    std::lock_guard lock(state_->mu);
    if (state_->underWay == id_) {
        state_->errorShown = true;
    }
}

void AnswerUnderWay::settle()
{
    std::lock_guard lock(state_->mu);
    if (state_->underWay == id_) {
        state_->underWay = 0;
        state_->errorShown = false;
    }
}

// Made at the first use, by whichever thread comes first; it goes in
// ~Service after every thread that could use it.
PushSurvey& Service::pushSurvey()
{
    std::call_once(pushSurveyOnce_, [this] {
        pushSurvey_ = {new PushSurvey(accountsScreen), [](PushSurvey* s) { delete s; }};
    });
    return *pushSurvey_;
}

}  // namespace app
