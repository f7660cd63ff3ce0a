# End-to-end tests: the real program under Xvfb and openbox, given real drags
# from another process, with the real clipboard and the recorder standing in
# for every program pelmoru starts. A test skips (77) when the X tools are
# not installed. Each test starts its own X server on a display number the
# server picks itself, so the tests can run in parallel.

# pelmoru_e2e_test(NAME SCRIPT TIMEOUT ARG...): the driver SCRIPT.sh, given
# pelmoru, the drag source and ARGs; it skips (77) when its tools are missing.
function(pelmoru_e2e_test name script timeout)
  add_test(NAME ${name}
    COMMAND bash ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/${script}.sh ${pelmoru_under_test} $<TARGET_FILE:e2e_dragsource>
      ${ARGN})
  set_tests_properties(${name} PROPERTIES LABELS e2e SKIP_RETURN_CODE 77 TIMEOUT ${timeout}
    ENVIRONMENT "E2E_DEFAULT_RECORDER=$<TARGET_FILE:pelmoru_recorder>")
endfunction()

add_executable(e2e_dragsource ${CMAKE_CURRENT_LIST_DIR}/dragsource.cpp)
set_target_properties(e2e_dragsource PROPERTIES OUTPUT_NAME dragsource)
target_link_libraries(e2e_dragsource PRIVATE Qt6::Widgets)

foreach(script drop_exe register clip_dos dos_terminals dos_real_terminals buttons ontop ontop_place position
               toolkit_options assoc_list assoc_chooser drop_signs desktop_theme drop_move_only user_table assoc_linux)
  pelmoru_e2e_test(e2e_${script} ${script} 150 $<TARGET_FILE:pelmoru_recorder>)
endforeach()

# The Explorer button with a stand-in file manager on a private session bus.
pelmoru_e2e_test(e2e_explorer_dbus explorer_dbus 150 $<TARGET_FILE:fakefilemanager>)
# A failed drop told as a desktop notice, with a stand-in notification server.
pelmoru_e2e_test(e2e_notify_failure notify_failure 150 $<TARGET_FILE:pelmoru_recorder>
  $<TARGET_FILE:fakenotifications>)
# The desktop's light or dark preference from a stand-in portal.
pelmoru_e2e_test(e2e_desktop_scheme desktop_scheme 150 $<TARGET_FILE:fakeportal>)

# A start on a table whose pelmoru runs hands its names over through the
# session bus, where a stranger's calls are also made (gdbus, dbus-send).
# The command line, the paste keys and the keyboard.
foreach(script instance cli paste keys)
  pelmoru_e2e_test(e2e_${script} ${script} 150 $<TARGET_FILE:pelmoru_recorder>)
endforeach()

# The names held, dragged from the pictures: to a recording drop target, onto
# pelmoru itself, and into a real file manager.
add_executable(e2e_droptarget ${CMAKE_CURRENT_LIST_DIR}/droptarget.cpp)
set_target_properties(e2e_droptarget PROPERTIES OUTPUT_NAME droptarget)
target_link_libraries(e2e_droptarget PRIVATE Qt6::Widgets)
foreach(script hold_drag hold_filemanager hold_shelf clip_stale_time)
  pelmoru_e2e_test(e2e_${script} ${script} 150 $<TARGET_FILE:pelmoru_recorder> $<TARGET_FILE:e2e_droptarget>)
endforeach()
# Files for programs in a sandbox: the real document portal, and a program
# of the tests' own that speaks only its file transfer, receiving and sending.
add_executable(e2e_portalpeer ${CMAKE_CURRENT_LIST_DIR}/portalpeer.cpp)
set_target_properties(e2e_portalpeer PROPERTIES OUTPUT_NAME portalpeer)
target_link_libraries(e2e_portalpeer PRIVATE Qt6::Widgets Qt6::DBus)
pelmoru_e2e_test(e2e_portal_transfer portal_transfer 150 $<TARGET_FILE:pelmoru_recorder> $<TARGET_FILE:e2e_portalpeer>)

# The window's place under each window manager, which the test starts itself
# on a screen of its own; the scale factors; places off every screen.
foreach(wm openbox xfwm4 fluxbox metacity marco icewm mutter kwin_x11)
  add_test(NAME e2e_wm_${wm}
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wm.sh ${wm} ${pelmoru_under_test} $<TARGET_FILE:e2e_dragsource>)
  set_tests_properties(e2e_wm_${wm} PROPERTIES
    LABELS e2e
    SKIP_RETURN_CODE 77
    TIMEOUT 300
    ENVIRONMENT "E2E_DEFAULT_RECORDER=$<TARGET_FILE:pelmoru_recorder>")
endforeach()
foreach(script scale offscreen)
  pelmoru_e2e_test(e2e_${script} ${script} 300)
endforeach()

# The user's preferences: every dropped name, and the clipboard's forms.
foreach(script every_name clip_forms)
  pelmoru_e2e_test(e2e_${script} ${script} 150)
endforeach()
