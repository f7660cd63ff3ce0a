# Drop actions: name analysis, uri-list intake, dispatch, and real starts.
pelmoru_core_test(test_nameanalysis)
pelmoru_core_test(test_urilist)
pelmoru_core_test(test_dropactions)

# Real starts of the recorder, which writes down its arguments, directory,
# session, descriptors and signal state.
add_executable(test_spawnstarter test_spawnstarter.cpp)
target_link_libraries(test_spawnstarter PRIVATE pelmoru_actions GTest::gtest GTest::gtest_main)
target_compile_definitions(test_spawnstarter PRIVATE RECORDER_PATH="$<TARGET_FILE:pelmoru_recorder>")
add_dependencies(test_spawnstarter pelmoru_recorder)
gtest_discover_tests(test_spawnstarter TEST_PREFIX "spawnstarter." DISCOVERY_TIMEOUT 60 PROPERTIES LABELS core)
