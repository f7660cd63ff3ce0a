# The language pelmoru speaks, under three locales: its texts, and whether
# they fit their controls.
add_executable(tst_language tst_language.cpp)
target_link_libraries(tst_language PRIVATE pelmoru_ui Qt6::Test)
foreach(case "english;en;LANG=en_US.UTF-8" "japanese;ja;LANG=ja_JP.UTF-8" "nolocale;ja;LANG=C")
  list(GET case 0 name)
  list(GET case 1 expected)
  list(GET case 2 lang)
  add_test(NAME tst_language_${name} COMMAND tst_language)
  set_tests_properties(tst_language_${name} PROPERTIES LABELS widget
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QPA_OFFSCREEN_NO_GLX=1;PELMORU_EXPECTED_LANGUAGE=${expected};${lang}"
    ENVIRONMENT_MODIFICATION "LC_ALL=unset:;LC_MESSAGES=unset:;LANGUAGE=unset:")
endforeach()
