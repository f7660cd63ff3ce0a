# The loader of the dialogs' module: the module missing, not a library, of
# another build, or not fitting the program it is read into.
add_library(fakedialogs_current MODULE tools/fakedialogs.cpp)
target_compile_definitions(fakedialogs_current PRIVATE FAKE_VERSION=DialogMakersVersion)
add_library(fakedialogs_other MODULE tools/fakedialogs.cpp)
target_compile_definitions(fakedialogs_other PRIVATE "FAKE_VERSION=(DialogMakersVersion + 1)")
foreach(fake fakedialogs_current fakedialogs_other)
  target_include_directories(${fake} PRIVATE ${PROJECT_SOURCE_DIR})
endforeach()

add_executable(tst_dialogsloader tst_dialogsloader.cpp ${PROJECT_SOURCE_DIR}/ui/dialogsloader.cpp)
target_include_directories(tst_dialogsloader PRIVATE ${PROJECT_SOURCE_DIR})
target_compile_definitions(tst_dialogsloader PRIVATE
  PELMORU_DIALOGS_DIR="../lib/pelmoru"
  FAKE_CURRENT="$<TARGET_FILE:fakedialogs_current>"
  FAKE_OTHER="$<TARGET_FILE:fakedialogs_other>"
  REAL_MODULE="$<TARGET_FILE:pelmoru-dialogs>"
  NOT_A_LIBRARY="${CMAKE_CURRENT_SOURCE_DIR}/tst_dialogsloader.cpp")
target_link_libraries(tst_dialogsloader PRIVATE Qt6::Core Qt6::Test ${CMAKE_DL_LIBS})
add_dependencies(tst_dialogsloader fakedialogs_current fakedialogs_other pelmoru-dialogs)
add_test(NAME tst_dialogsloader COMMAND tst_dialogsloader)
set_tests_properties(tst_dialogsloader PROPERTIES LABELS widget)
