# Drop actions: name analysis, uri-list intake, dispatch, and real starts.
pelmoru_core_test(test_nameanalysis)
pelmoru_core_test(test_urilist)
pelmoru_core_test(test_dropactions)

# A stand-in program that writes down its arguments, directory, session,
# descriptors and signal state.
add_executable(recordargs recordargs.cpp)

# Real starts need a QCoreApplication for the event loop that reaps children,
# so this test has its own main().
add_executable(test_spawnstarter test_spawnstarter.cpp)
target_link_libraries(test_spawnstarter PRIVATE pelmoru_actions Qt6::Core GTest::gtest)
target_compile_definitions(test_spawnstarter PRIVATE RECORDARGS_PATH="$<TARGET_FILE:recordargs>")
add_dependencies(test_spawnstarter recordargs)
gtest_discover_tests(test_spawnstarter TEST_PREFIX "spawnstarter." DISCOVERY_TIMEOUT 60 PROPERTIES LABELS core)

# The command line, a paste's clipboard formats, and the channel between
# starts in one folder (its own main(): the server needs an event loop).
pelmoru_core_test(test_commandline)
pelmoru_core_test(test_pastednames)
add_executable(test_instancechannel test_instancechannel.cpp)
target_link_libraries(test_instancechannel PRIVATE pelmoru_actions Qt6::Core GTest::gtest)
gtest_discover_tests(test_instancechannel TEST_PREFIX "instancechannel." DISCOVERY_TIMEOUT 60 PROPERTIES LABELS core)
