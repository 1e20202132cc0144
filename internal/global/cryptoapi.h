#pragma once

// The OpenSSL (libcrypto) functions the program calls, reached through one
// table. On Linux the table comes from libcrypto opened at the first
// cryptographic operation, so the PIN pages are shown without mapping and
// relocating libcrypto before main(); on Windows it holds the linked
// functions. Wiping memory does not need it (wipe.h).
//
// Every function that uses the table calls LoadCrypto() first, or is only
// reached after one that did, and turns its failure into its own error.

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/params.h>
#include <openssl/rand.h>

#include "global/error.h"

namespace global {

struct CryptoApi {
    // errors, random bytes, comparison
    decltype(&::ERR_get_error) err_get_error = nullptr;
    decltype(&::ERR_error_string_n) err_error_string_n = nullptr;
    decltype(&::ERR_clear_error) err_clear_error = nullptr;
    decltype(&::RAND_bytes) rand_bytes = nullptr;
    decltype(&::CRYPTO_memcmp) crypto_memcmp = nullptr;
    // digests and MACs
    decltype(&::EVP_sha1) sha1 = nullptr;
    decltype(&::EVP_sha256) sha256 = nullptr;
    decltype(&::EVP_sha512) sha512 = nullptr;
    decltype(&::EVP_MD_get0_name) md_get0_name = nullptr;
    decltype(&::EVP_MAC_fetch) mac_fetch = nullptr;
    decltype(&::EVP_MAC_CTX_new) mac_ctx_new = nullptr;
    decltype(&::EVP_MAC_CTX_free) mac_ctx_free = nullptr;
    decltype(&::EVP_MAC_init) mac_init = nullptr;
    decltype(&::EVP_MAC_update) mac_update = nullptr;
    decltype(&::EVP_MAC_final) mac_final = nullptr;
    decltype(&::EVP_Q_mac) q_mac = nullptr;
    decltype(&::HMAC) hmac = nullptr;
    // key derivation
    decltype(&::PKCS5_PBKDF2_HMAC) pbkdf2_hmac = nullptr;
    decltype(&::EVP_KDF_fetch) kdf_fetch = nullptr;
    decltype(&::EVP_KDF_free) kdf_free = nullptr;
    decltype(&::EVP_KDF_CTX_new) kdf_ctx_new = nullptr;
    decltype(&::EVP_KDF_CTX_free) kdf_ctx_free = nullptr;
    decltype(&::EVP_KDF_derive) kdf_derive = nullptr;
    decltype(&::OSSL_PARAM_construct_utf8_string) param_construct_utf8_string = nullptr;
    decltype(&::OSSL_PARAM_construct_octet_string) param_construct_octet_string = nullptr;
    decltype(&::OSSL_PARAM_construct_uint32) param_construct_uint32 = nullptr;
    decltype(&::OSSL_PARAM_construct_uint64) param_construct_uint64 = nullptr;
    decltype(&::OSSL_PARAM_construct_end) param_construct_end = nullptr;
    // AES-GCM
    decltype(&::EVP_aes_128_gcm) aes_128_gcm = nullptr;
    decltype(&::EVP_aes_192_gcm) aes_192_gcm = nullptr;
    decltype(&::EVP_aes_256_gcm) aes_256_gcm = nullptr;
    decltype(&::EVP_CIPHER_CTX_new) cipher_ctx_new = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) cipher_ctx_free = nullptr;
    decltype(&::EVP_CIPHER_CTX_ctrl) cipher_ctx_ctrl = nullptr;
    decltype(&::EVP_EncryptInit_ex) encrypt_init_ex = nullptr;
    decltype(&::EVP_EncryptUpdate) encrypt_update = nullptr;
    decltype(&::EVP_EncryptFinal_ex) encrypt_final_ex = nullptr;
    decltype(&::EVP_DecryptInit_ex) decrypt_init_ex = nullptr;
    decltype(&::EVP_DecryptUpdate) decrypt_update = nullptr;
    decltype(&::EVP_DecryptFinal_ex) decrypt_final_ex = nullptr;
    // Base64
    decltype(&::EVP_EncodeBlock) encode_block = nullptr;
    decltype(&::EVP_DecodeBlock) decode_block = nullptr;
};

// Fills the table once for the whole process. Safe to call from several
// threads; a failure (no libcrypto, one without a function used here) is
// kept and returned by every call. Cheap once done.
Status LoadCrypto();

// The filled table. Only after LoadCrypto() succeeded.
const CryptoApi& Crypto();

// The platform's part of LoadCrypto: where the functions come from.
Status BindCrypto(CryptoApi& api);

}  // namespace global
