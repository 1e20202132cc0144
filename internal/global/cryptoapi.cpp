#include "global/cryptoapi.h"

#include <mutex>
#include <optional>

namespace global {

namespace {

CryptoApi table;
std::optional<Error> loadError;

}  // namespace

Status LoadCrypto()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (auto bound = BindCrypto(table); !bound) {
            loadError = bound.error();
        }
    });
    if (loadError) {
        return Fail(*loadError);
    }
    return {};
}

const CryptoApi& Crypto()
{
    return table;
}

}  // namespace global
