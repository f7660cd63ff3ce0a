# The program's entry: the command line, and the one pelmoru per table
# through the session bus (the hand-over over a private bus of
# dbus-run-session; the key and the call's checks without one).
function(pelmoru_app_test name)
  add_executable(${name} ${name}.cpp)
  target_link_libraries(${name} PRIVATE pelmoru_app GTest::gtest ${ARGN})
endfunction()
pelmoru_app_test(test_commandline GTest::gtest_main)
gtest_discover_tests(test_commandline DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS core)
pelmoru_app_test(test_singleinstance)
add_test(NAME singleinstance.on_bus
  COMMAND ${pelmoru_test_bus} $<TARGET_FILE:test_singleinstance> --gtest_filter=*OnBus*)
add_test(NAME singleinstance.no_bus COMMAND test_singleinstance --gtest_filter=-*OnBus*)
set_tests_properties(singleinstance.on_bus singleinstance.no_bus PROPERTIES LABELS core)
