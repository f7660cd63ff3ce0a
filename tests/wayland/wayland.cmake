# pelmoru on Wayland, chosen by QT_QPA_PLATFORM=wayland, under a headless
# weston. Skips (77) where weston or Qt's Wayland plugin cannot run.
add_test(NAME wayland_native COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wayland_native.sh ${pelmoru_under_test})
set_tests_properties(wayland_native PROPERTIES LABELS "e2e;wayland" SKIP_RETURN_CODE 77 TIMEOUT 120)

# pelmoru on X11 under weston's XWayland, which sets no frame extents and
# places windows itself: the saved place is kept over restarts.
add_test(NAME weston_xwayland COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/weston_xwayland.sh ${pelmoru_under_test})
set_tests_properties(weston_xwayland PROPERTIES LABELS "e2e;wayland" SKIP_RETURN_CODE 77 TIMEOUT 120)

# pelmoru on X11 under sway's XWayland, run as a user of its own: sway
# centres the window, and the place in pelmoru.dat is kept over restarts; a
# drag from a native Wayland Qt program, moved by a virtual pointer of the
# suite's own, drops byte-exact. Skips (77) where sway cannot run; the drop
# alone where the pointer cannot be built (needs wayland-scanner).
find_program(PELMORU_WAYLAND_SCANNER wayland-scanner)
find_package(PkgConfig)
if(PKG_CONFIG_FOUND)
  pkg_check_modules(PELMORU_WAYLAND_CLIENT IMPORTED_TARGET wayland-client)
endif()
set(pelmoru_virtual_pointer "")
if(PELMORU_WAYLAND_SCANNER AND PELMORU_WAYLAND_CLIENT_FOUND)
  # wayland-scanner writes its glue in C.
  enable_language(C)
  set(protocol ${CMAKE_CURRENT_LIST_DIR}/wlr-virtual-pointer-unstable-v1.xml)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/wayland)
  file(MAKE_DIRECTORY ${generated})
  add_custom_command(OUTPUT ${generated}/wlr-virtual-pointer-unstable-v1-client-protocol.h
    COMMAND ${PELMORU_WAYLAND_SCANNER} client-header ${protocol} ${generated}/wlr-virtual-pointer-unstable-v1-client-protocol.h
    DEPENDS ${protocol})
  add_custom_command(OUTPUT ${generated}/wlr-virtual-pointer-unstable-v1-protocol.c
    COMMAND ${PELMORU_WAYLAND_SCANNER} private-code ${protocol} ${generated}/wlr-virtual-pointer-unstable-v1-protocol.c
    DEPENDS ${protocol})
  add_executable(pelmoru_virtualpointer ${CMAKE_CURRENT_LIST_DIR}/virtualpointer.cpp
    ${generated}/wlr-virtual-pointer-unstable-v1-client-protocol.h
    ${generated}/wlr-virtual-pointer-unstable-v1-protocol.c)
  set_target_properties(pelmoru_virtualpointer PROPERTIES OUTPUT_NAME virtualpointer)
  pelmoru_plain_tool(pelmoru_virtualpointer)
  target_include_directories(pelmoru_virtualpointer PRIVATE ${generated})
  target_link_libraries(pelmoru_virtualpointer PRIVATE PkgConfig::PELMORU_WAYLAND_CLIENT)
  set(pelmoru_virtual_pointer $<TARGET_FILE:pelmoru_virtualpointer>)
endif()
add_test(NAME sway_xwayland COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/sway_xwayland.sh ${pelmoru_under_test}
  $<TARGET_FILE:e2e_dragsource> "${pelmoru_virtual_pointer}")
set_tests_properties(sway_xwayland PROPERTIES LABELS "e2e;wayland" SKIP_RETURN_CODE 77 TIMEOUT 180)
