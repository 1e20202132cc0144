/*
 * Keeps one process-wide function table in a function-local static, built on first use and filled
 * by the platform's BindCrypto.
 */
#include "global/cryptoapi.h"

#include "dynload/lazy.h"

namespace global {

namespace {

dynload::LazyTable<CryptoApi, Status>& lazyCrypto()
{
    static dynload::LazyTable<CryptoApi, Status> table(BindCrypto);
    return table;
}

}  // namespace

Status LoadCrypto()
{
    return lazyCrypto().Load();
}

const CryptoApi& Crypto()
{
    return lazyCrypto().Get();
}

}  // namespace global
