# The Debian package, built, checked, unpacked and started: once per run of
# the test command, so in the plain build only.
if(NOT PELMORU_SANITIZE)
  add_test(NAME package
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package.sh ${CMAKE_CPACK_COMMAND} ${CMAKE_BINARY_DIR}
      $<TARGET_FILE:e2e_dragsource>)
  set_tests_properties(package PROPERTIES LABELS package SKIP_RETURN_CODE 77 TIMEOUT 300
    ENVIRONMENT "E2E_DEFAULT_RECORDER=$<TARGET_FILE:pelmoru_recorder>")
endif()
