# The Debian package, made by `cpack -G DEB` in the build folder from the
# install rules (packaging/CMakeLists.txt). Its library dependencies come from
# dpkg-shlibdeps; what the program loads at run time without linking it (the
# Qt platform plugins; libcurl, libsecret and libcrypto, which Linux opens at
# their first use, see internal/dynload) is named by hand. libcurl 7.85 is the
# first to take the list of allowed protocols the requests set; libsecret
# 0.18 has every function the keyring code binds; libcrypto.so.3 is in
# Debian's libssl3, and OpenSSL 3.0 has every function the program binds.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "Vestrel")
set(CPACK_PACKAGE_CONTACT "Vestrel Developers <packages@vestrel.net>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-factor authenticator with one-time codes and push login")
set(CPACK_PACKAGE_DESCRIPTION
  "Keeps two-factor accounts in one file encrypted under a PIN and shows\n"
  "their time-based (TOTP) and counter-based (HOTP) one-time codes. Accounts\n"
  "are enrolled from an organisation's activation link; login requests of\n"
  "push accounts are approved or declined in the window. The device key that\n"
  "binds the file to the user is kept in the desktop keyring where a Secret\n"
  "Service answers.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcurl4 (>= 7.85.0), libsecret-1-0 (>= 0.18), libssl3 (>= 3.0)")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "gnome-keyring")

include(CPack)
