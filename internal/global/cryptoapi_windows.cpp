/*
 * Fills the function table with the addresses of OpenSSL functions linked into the program.
 * Nothing is looked up by name here, so BindCrypto has no failure path; a missing function shows
 * up when the program is linked or started. A field of CryptoApi without a line here stays null,
 * so a new field needs an assignment here as well as a binding on Linux.
 */
#include "global/cryptoapi.h"

namespace global {

// Windows links libcrypto; the table holds the linked functions.
Status BindCrypto(CryptoApi& api)
{
    api.err_get_error = &::ERR_get_error;
    api.err_error_string_n = &::ERR_error_string_n;
    api.err_clear_error = &::ERR_clear_error;
    api.rand_bytes = &::RAND_bytes;
    api.crypto_memcmp = &::CRYPTO_memcmp;
    // The digest getters share one signature, so the compiler would accept them swapped; the same
    // holds for the AES-GCM getters and for the encrypt and decrypt pairs.
    api.sha1 = &::EVP_sha1;
    api.sha256 = &::EVP_sha256;
    api.sha512 = &::EVP_sha512;
    api.md_get0_name = &::EVP_MD_get0_name;
    api.mac_fetch = &::EVP_MAC_fetch;
    api.mac_ctx_new = &::EVP_MAC_CTX_new;
    api.mac_ctx_free = &::EVP_MAC_CTX_free;
    api.mac_init = &::EVP_MAC_init;
    api.mac_update = &::EVP_MAC_update;
    api.mac_final = &::EVP_MAC_final;
    api.q_mac = &::EVP_Q_mac;
    api.hmac = &::HMAC;
    api.pbkdf2_hmac = &::PKCS5_PBKDF2_HMAC;
    api.kdf_fetch = &::EVP_KDF_fetch;
    api.kdf_free = &::EVP_KDF_free;
    api.kdf_ctx_new = &::EVP_KDF_CTX_new;
    api.kdf_ctx_free = &::EVP_KDF_CTX_free;
    api.kdf_derive = &::EVP_KDF_derive;
    api.param_construct_utf8_string = &::OSSL_PARAM_construct_utf8_string;
    api.param_construct_octet_string = &::OSSL_PARAM_construct_octet_string;
    api.param_construct_uint32 = &::OSSL_PARAM_construct_uint32;
    api.param_construct_uint64 = &::OSSL_PARAM_construct_uint64;
    api.param_construct_end = &::OSSL_PARAM_construct_end;
    api.aes_128_gcm = &::EVP_aes_128_gcm;
    api.aes_192_gcm = &::EVP_aes_192_gcm;
    api.aes_256_gcm = &::EVP_aes_256_gcm;
    api.cipher_ctx_new = &::EVP_CIPHER_CTX_new;
    api.cipher_ctx_free = &::EVP_CIPHER_CTX_free;
    api.cipher_ctx_ctrl = &::EVP_CIPHER_CTX_ctrl;
    api.encrypt_init_ex = &::EVP_EncryptInit_ex;
    api.encrypt_update = &::EVP_EncryptUpdate;
    api.encrypt_final_ex = &::EVP_EncryptFinal_ex;
    api.decrypt_init_ex = &::EVP_DecryptInit_ex;
    api.decrypt_update = &::EVP_DecryptUpdate;
    api.decrypt_final_ex = &::EVP_DecryptFinal_ex;
    api.encode_block = &::EVP_EncodeBlock;
    api.decode_block = &::EVP_DecodeBlock;
    // An empty Status means success.
    return {};
}

}  // namespace global
