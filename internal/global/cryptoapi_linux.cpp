/*
 * Fills the function table from a libcrypto opened at run time. BindCrypto opens the library,
 * pairs each field with an exported symbol name through one Binder, and asks the binder at the end
 * whether the lookups worked. A library that does not open ends the work before a field is
 * touched.
 */
#include "global/cryptoapi.h"

#include "dynload/dynload.h"

namespace global {

Status BindCrypto(CryptoApi& api)
{
    // The soname of OpenSSL 3's ABI; the functions below need 3.0.
    auto lib = dynload::Library::Open("libcrypto.so.3");
    if (!lib) {
        return Fail(lib.error());
    }
    // The single calls' results are not looked at; Done() below answers for them. The compiler
    // cannot check the strings: a field paired with another function's name would still build.
    dynload::Binder bind(*lib);
    bind(api.err_get_error, "ERR_get_error");
    bind(api.err_error_string_n, "ERR_error_string_n");
    bind(api.err_clear_error, "ERR_clear_error");
    bind(api.rand_bytes, "RAND_bytes");
    bind(api.crypto_memcmp, "CRYPTO_memcmp");
    bind(api.sha1, "EVP_sha1");
    bind(api.sha256, "EVP_sha256");
    bind(api.sha512, "EVP_sha512");
    // OpenSSL 3 exports this name, while the older EVP_MD_name is just a macro for it and has no
    // symbol to look up.
    bind(api.md_get0_name, "EVP_MD_get0_name");
    bind(api.mac_fetch, "EVP_MAC_fetch");
    bind(api.mac_ctx_new, "EVP_MAC_CTX_new");
    bind(api.mac_ctx_free, "EVP_MAC_CTX_free");
    bind(api.mac_init, "EVP_MAC_init");
    bind(api.mac_update, "EVP_MAC_update");
    bind(api.mac_final, "EVP_MAC_final");
    bind(api.q_mac, "EVP_Q_mac");
    bind(api.hmac, "HMAC");
    bind(api.pbkdf2_hmac, "PKCS5_PBKDF2_HMAC");
    bind(api.kdf_fetch, "EVP_KDF_fetch");
    bind(api.kdf_free, "EVP_KDF_free");
    bind(api.kdf_ctx_new, "EVP_KDF_CTX_new");
    bind(api.kdf_ctx_free, "EVP_KDF_CTX_free");
    bind(api.kdf_derive, "EVP_KDF_derive");
    bind(api.param_construct_utf8_string, "OSSL_PARAM_construct_utf8_string");
    bind(api.param_construct_octet_string, "OSSL_PARAM_construct_octet_string");
    bind(api.param_construct_uint32, "OSSL_PARAM_construct_uint32");
    bind(api.param_construct_uint64, "OSSL_PARAM_construct_uint64");
    bind(api.param_construct_end, "OSSL_PARAM_construct_end");
    bind(api.aes_128_gcm, "EVP_aes_128_gcm");
    bind(api.aes_192_gcm, "EVP_aes_192_gcm");
    bind(api.aes_256_gcm, "EVP_aes_256_gcm");
    bind(api.cipher_ctx_new, "EVP_CIPHER_CTX_new");
    bind(api.cipher_ctx_free, "EVP_CIPHER_CTX_free");
    bind(api.cipher_ctx_ctrl, "EVP_CIPHER_CTX_ctrl");
    bind(api.encrypt_init_ex, "EVP_EncryptInit_ex");
    bind(api.encrypt_update, "EVP_EncryptUpdate");
    bind(api.encrypt_final_ex, "EVP_EncryptFinal_ex");
    bind(api.decrypt_init_ex, "EVP_DecryptInit_ex");
    bind(api.decrypt_update, "EVP_DecryptUpdate");
    bind(api.decrypt_final_ex, "EVP_DecryptFinal_ex");
    bind(api.encode_block, "EVP_EncodeBlock");
    bind(api.decode_block, "EVP_DecodeBlock");
    // On failure the table may be partly filled, so it must not be used.
    if (auto done = bind.Done(); !done) {
        return global::Fail(done.error());
    }
    return {};
}

}  // namespace global
