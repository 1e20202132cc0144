// What an account card reads about its ticket besides the code. Each call
// takes the store's shared lock for one ticket only, so a refresh costs the
// same however many tickets are out of sight.

#include "app/core/service.h"
#include "app/core/shared.h"

namespace app {

Service::CardData Service::returnCardData(std::int64_t position)
{
    return vault_.ReadAt(position, [](const parseurl::OtpURL* t) {
        return t == nullptr ? CardData{} : CardData{t->Issuer, t->Account, t->Type, t->Totp.Period};
    });
}

bool Service::checkTypeAccount(std::int64_t position)
{
    return vault_.ReadAt(position, [](const parseurl::OtpURL* t) {
        return t != nullptr && t->AT.Kind() == parseurl::AccountKind::Push;
    });
}

StateColor Service::checkColorState(std::int64_t position)
{
    const std::string address = vault_.ReadAt(position, [](const parseurl::OtpURL* t) {
        return t != nullptr && t->AT.Kind() == parseurl::AccountKind::Push ? t->AT.Address : std::string();
    });
    if (address.empty()) {
        return {gray, std::nullopt};
    }
    // A server the survey has not talked to yet has no entry.
    if (auto state = SM.Load(address)) {
        return *state;
    }
    return {gray, std::nullopt};
}

}  // namespace app
