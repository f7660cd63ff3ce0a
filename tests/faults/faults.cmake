# Fault injection and bad input, end to end on the real program: a full disk,
# a read-only file system, kill -9 during saves, the ending signals, the X
# server going away, an unreadable settings file, odd dropped names, remote
# URIs, odd settings files, ten thousand drops in a row, what a save keeps of
# the user's file, a FIFO as the settings file, a table at its limit, a close
# while another client grabs the X server, forged frame extents, and a name
# that looks like markup.
#
# The drivers need root (mounts, setpriv to another user) and the X tools;
# they skip with 77 where either is missing. Each X server they start picks
# its own display number, so they can run in parallel, with each other and
# with the same tests of another build.

set(pelmoru_faults_dir ${CMAKE_CURRENT_LIST_DIR})

set(pelmoru_faults_sanitized 0)
if(PELMORU_SANITIZE)
  set(pelmoru_faults_sanitized 1)
endif()

# name, then its time limit in seconds
set(pelmoru_faults
  save_faults 180
  kill9 240
  signals 180
  modal_signals 240
  unreadable 120
  drop_names 300
  remote_uris 150
  settings_files 240
  many_drops 420
  save_keeps 180
  fifo_settings 120
  table_limit 180
  grabbed_close 120
  forged_extents 150
  markup_names 120
  handover_startup_box 150
  drop_dead_source 150
  drop_huge 420
  paste_deaf_owner 150
)
list(LENGTH pelmoru_faults pelmoru_faults_length)
math(EXPR pelmoru_faults_last "${pelmoru_faults_length} - 1")
foreach(index RANGE 0 ${pelmoru_faults_last} 2)
  math(EXPR limit_index "${index} + 1")
  list(GET pelmoru_faults ${index} script)
  list(GET pelmoru_faults ${limit_index} limit)
  add_test(NAME faults_${script}
    COMMAND bash ${pelmoru_faults_dir}/${script}.sh
      ${pelmoru_under_test} $<TARGET_FILE:pelmoru_recorder> $<TARGET_FILE:pelmoru_xdndsend>)
  set_tests_properties(faults_${script} PROPERTIES
    LABELS faults
    SKIP_RETURN_CODE 77
    TIMEOUT ${limit}
    ENVIRONMENT "FAULTS_SANITIZED=${pelmoru_faults_sanitized}")
endforeach()

# The clipboard owner that never answers lies beside xdndsend.
add_dependencies(pelmoru_xdndsend pelmoru_deafowner)

# The target of a drag from pelmoru's picture dies in the middle of it.
add_test(NAME faults_hold_target_crash
  COMMAND bash ${pelmoru_faults_dir}/hold_target_crash.sh
    ${pelmoru_under_test} $<TARGET_FILE:pelmoru_recorder> $<TARGET_FILE:pelmoru_xdndsend>)
set_tests_properties(faults_hold_target_crash PROPERTIES
  LABELS faults
  SKIP_RETURN_CODE 77
  TIMEOUT 150
  ENVIRONMENT "FAULTS_SANITIZED=${pelmoru_faults_sanitized};DROPTARGET=$<TARGET_FILE:e2e_droptarget>")

# The start at login entry under the real readers of autostart entries:
# GLib, openbox's autostart and dex, for hostile folder names.
add_executable(faults_autostart_readers ${pelmoru_faults_dir}/autostart_readers.cpp)
target_link_libraries(faults_autostart_readers PRIVATE pelmoru_settings GTest::gtest)
target_include_directories(faults_autostart_readers PRIVATE ${PROJECT_SOURCE_DIR})
add_test(NAME faults_autostart_readers
  COMMAND faults_autostart_readers $<TARGET_FILE:pelmoru_recorder>)
set_tests_properties(faults_autostart_readers PROPERTIES
  LABELS faults
  SKIP_RETURN_CODE 77
  TIMEOUT 120)
