# End-to-end tests: the real program under Xvfb and openbox, given real drags
# from another process, with the real clipboard and stand-in programs that
# write down how they were started. A test skips (77) when the X tools are
# not installed. Each test starts its own X server on a display number the
# server picks itself, so the tests can run in parallel.

add_executable(e2e_dragsource ${CMAKE_CURRENT_LIST_DIR}/dragsource.cpp)
set_target_properties(e2e_dragsource PROPERTIES OUTPUT_NAME dragsource)
target_link_libraries(e2e_dragsource PRIVATE Qt6::Widgets)

foreach(script drop_exe register clip_dos buttons ontop ontop_place position assoc_list drop_signs)
  add_test(NAME e2e_${script}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/${script}.sh $<TARGET_FILE:pelmoru> $<TARGET_FILE:e2e_dragsource>)
  set_tests_properties(e2e_${script} PROPERTIES
    LABELS e2e
    SKIP_RETURN_CODE 77
    TIMEOUT 150)
endforeach()
