# Shared by the online tests (platform, multiplayer, facebook): the test main that starts the
# stand-in services, the engine and frame helpers, and a small page server.
set(KORVELIN_ONLINE_TEST_SUPPORT
  ${CMAKE_SOURCE_DIR}/tests/platform/support/OnlineTestKit.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/support/PageServer.cpp
  ${CMAKE_SOURCE_DIR}/tests/platform/support/ServicesProcess.cpp
)

# Links the online test to the services' folder, which its main starts.
function(korvelin_online_test name)
  target_compile_definitions(${name} PRIVATE KORVELIN_SERVICES_DIR="${CMAKE_SOURCE_DIR}/services")
endfunction()
