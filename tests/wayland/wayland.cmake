# pelmoru on Wayland, chosen by QT_QPA_PLATFORM=wayland, under a headless
# weston. Skips (77) where weston or Qt's Wayland plugin cannot run.
add_test(NAME wayland_native COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/wayland_native.sh ${pelmoru_under_test})
set_tests_properties(wayland_native PROPERTIES LABELS "e2e;wayland" SKIP_RETURN_CODE 77 TIMEOUT 120)

# pelmoru on X11 under weston's XWayland, which sets no frame extents and
# places windows itself: the saved place is kept over restarts.
add_test(NAME weston_xwayland COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/weston_xwayland.sh ${pelmoru_under_test})
set_tests_properties(weston_xwayland PROPERTIES LABELS "e2e;wayland" SKIP_RETURN_CODE 77 TIMEOUT 120)
