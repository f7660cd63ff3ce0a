# The manual page: man-db reads it without a warning from groff, and
# cmake --install puts it where man finds it, beside the desktop file.
add_test(NAME man_page
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/manpage.sh ${PROJECT_SOURCE_DIR}/packaging/pelmoru.1 ${CMAKE_BINARY_DIR})
set_tests_properties(man_page PROPERTIES LABELS packaging SKIP_RETURN_CODE 77)
