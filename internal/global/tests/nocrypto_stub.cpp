// A library named libcrypto.so.3 that has none of OpenSSL's functions: the
// stand-in for an OpenSSL too old or broken, found first through
// LD_LIBRARY_PATH.
extern "C" int vestrel_not_openssl() { return 0; }
