# Picks the platform file of a pair name_linux.cpp / name_windows.cpp.
function(platform_source out base)
  if(WIN32)
    set(${out} ${base}_windows.cpp PARENT_SCOPE)
  else()
    set(${out} ${base}_linux.cpp PARENT_SCOPE)
  endif()
endfunction()

# A GoogleTest executable registered with CTest.
function(add_package_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock)
  # Test-only helpers shared by several test programs live in tests/support.
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(NOT ARG_SOURCES MATCHES "main.cpp")
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  # Tests that link Qt carry the label "gui", the others "core".
  if(ARG_LIBS MATCHES "(^|;)(app|globalimage|Qt6::[A-Za-z]+)(;|$)")
    set(label gui)
  else()
    set(label core)
    add_dependencies(core_tests ${name})
  endif()
  # VESTREL_KEY_STORE=file keeps the device key of every test out of the
  # desktop keyring of whoever runs them; the keyring tests bring their own.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    ENVIRONMENT_MODIFICATION "VESTREL_KEY_STORE=set:file" LABELS ${label})
endfunction()
