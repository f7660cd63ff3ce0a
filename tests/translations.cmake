# Every text has its finished English translation.
find_program(PELMORU_LUPDATE lupdate HINTS "${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS}" /usr/lib/qt6/bin
  DOC "Qt 6's lupdate (Debian: qt6-l10n-tools)" REQUIRED)
add_test(NAME translations_complete
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/translations.sh ${PELMORU_LUPDATE} ${PROJECT_SOURCE_DIR})
set_tests_properties(translations_complete PROPERTIES LABELS core)
