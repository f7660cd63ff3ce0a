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

# The every-name path: clipboard forms and shell quoting (checked by a real
# /bin/sh), grouping by program and the argument limit.
pelmoru_core_test(test_pathforms)
pelmoru_core_test(test_everyname)
