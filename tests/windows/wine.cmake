# The Windows platform tests in the main build: the test program is
# cross-built as a sub-build (its own CMake project, tests/windows) and run
# under Wine, label "wine". Left out when Wine, the MinGW-w64 compiler or the
# GoogleTest sources are missing.
find_program(WINE_PROGRAM NAMES wine)
find_program(WINESERVER_PROGRAM NAMES wineserver PATHS /usr/lib/wine)
find_program(MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT WINE_PROGRAM OR NOT WINESERVER_PROGRAM OR NOT MINGW_CXX OR NOT EXISTS /usr/src/googletest/CMakeLists.txt)
  message(STATUS "Windows platform tests under Wine: off (needs wine, g++-mingw-w64-x86-64-posix, googletest)")
  return()
endif()
message(STATUS "Windows platform tests under Wine: on")

include(ExternalProject)
set(WINTEST_BINARY_DIR ${CMAKE_BINARY_DIR}/windows)
ExternalProject_Add(windows_platform_tests
  SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}
  BINARY_DIR ${WINTEST_BINARY_DIR}
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/toolchain-mingw64.cmake
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
  INSTALL_COMMAND ""
  # The sub-build decides itself what changed.
  BUILD_ALWAYS ON
)

# A fresh prefix for every run, for a user whose name has Cyrillic letters
# and a space, so the roaming folder's path has them too. (A Russian Wine
# locale would also translate the system messages, but without that locale
# installed on the host Wine maps Cyrillic file names wrongly; Wine's English
# texts differ from Windows' anyway, so no message text can stand in for an
# error code here either.) The zone is one with daylight saving; TZ also
# reaches the Windows side, where the C library would read it as another
# zone.
set(WINTEST_PREFIX ${CMAKE_BINARY_DIR}/wineprefix)
set(WINTEST_USER "Тест Пользователь")
set(WINTEST_ENV
  "WINEPREFIX=${WINTEST_PREFIX}"
  "WINEDEBUG=-all"
  "WINEDLLOVERRIDES=winemenubuilder.exe=d"
  "WINESERVER=${WINESERVER_PROGRAM}"
  "USER=${WINTEST_USER}"
  "LOGNAME=${WINTEST_USER}"
  "LANG=C.UTF-8"
  "TZ=Europe/Berlin"
  "WINTEST_PROFILE_NAME=${WINTEST_USER}"
  "WINTEST_REQUIRE_ZONE=1"
)
set(WINTEST_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/wineprefix.sh)

add_test(NAME wine_prefix_create COMMAND ${WINTEST_SCRIPT} create ${WINTEST_PREFIX})
add_test(NAME wine_platform_tests
  COMMAND nice -n 10 ${WINE_PROGRAM} ${WINTEST_BINARY_DIR}/windows_platform_tests.exe)
add_test(NAME wine_prefix_remove COMMAND ${WINTEST_SCRIPT} remove ${WINTEST_PREFIX})

set_tests_properties(wine_prefix_create PROPERTIES FIXTURES_SETUP wineprefix)
set_tests_properties(wine_prefix_remove PROPERTIES FIXTURES_CLEANUP wineprefix)
set_tests_properties(wine_platform_tests PROPERTIES FIXTURES_REQUIRED wineprefix TIMEOUT 300)
set_tests_properties(wine_prefix_create wine_platform_tests wine_prefix_remove PROPERTIES
  LABELS wine ENVIRONMENT "${WINTEST_ENV}")

# The Windows branches that need Qt (the login request's tray message, the
# clipboard format that keeps copied codes out of clipboard histories) are
# compiled for syntax only, against the host's Qt headers; see qt_syntax.sh.
add_test(NAME windows_qt_syntax
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/qt_syntax.sh ${MINGW_CXX}
    ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_HEADERS} /usr/include ${PROJECT_SOURCE_DIR}
    internal/app/shell/desktopNotifier_windows.cpp
    internal/app/shell/loginNotice.cpp
    internal/app/shell/secretClipboard.cpp)
set_tests_properties(windows_qt_syntax PROPERTIES LABELS wine)
