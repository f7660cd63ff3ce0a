# Drop actions: name analysis, uri-list intake, dispatch, and real starts.
pelmoru_core_test(test_nameanalysis)
pelmoru_core_test(test_urilist)
pelmoru_core_test(test_dropactions)
pelmoru_core_test(test_terminals)

# The installed applications, read from their desktop entries.
pelmoru_core_test(test_desktopentries)

# Real starts of the recorder, which writes down its arguments, directory,
# session, descriptors and signal state.
add_executable(test_spawnstarter test_spawnstarter.cpp)
target_link_libraries(test_spawnstarter PRIVATE pelmoru_actions GTest::gtest)
target_compile_definitions(test_spawnstarter PRIVATE RECORDER_PATH="$<TARGET_FILE:pelmoru_recorder>")
add_dependencies(test_spawnstarter pelmoru_recorder)
gtest_discover_tests(test_spawnstarter TEST_PREFIX "spawnstarter." DISCOVERY_TIMEOUT 60 PROPERTIES LABELS core)

# The file manager asked over D-Bus: a stand-in service on a private bus of
# dbus-run-session, and the fall-back where no bus can be reached.
find_package(Qt6 REQUIRED COMPONENTS DBus)
# Every private bus of the tests starts none of the machine's services.
set(pelmoru_test_bus dbus-run-session --config-file=${CMAKE_CURRENT_LIST_DIR}/tools/session-bus.conf --)
add_executable(fakefilemanager fakefilemanager.cpp)
target_link_libraries(fakefilemanager PRIVATE Qt6::DBus)

add_executable(test_filemanager test_filemanager.cpp)
target_link_libraries(test_filemanager PRIVATE pelmoru_actions Qt6::DBus GTest::gtest)
target_compile_definitions(test_filemanager PRIVATE FAKEFILEMANAGER_PATH="$<TARGET_FILE:fakefilemanager>")
add_dependencies(test_filemanager fakefilemanager)
add_test(NAME filemanager.on_bus
  COMMAND ${pelmoru_test_bus} $<TARGET_FILE:test_filemanager> --gtest_filter=*OnBus*)
add_test(NAME filemanager.no_bus COMMAND test_filemanager --gtest_filter=*NoBus*)
set_tests_properties(filemanager.on_bus filemanager.no_bus PROPERTIES LABELS core)

# A paste's clipboard formats.
pelmoru_core_test(test_pastednames)
# The names held for a drag from the window.
pelmoru_core_test(test_heldnames)

# The every-name path: clipboard forms and shell quoting (checked by a real
# /bin/sh), grouping by program and the argument limit.
pelmoru_core_test(test_pathforms)
pelmoru_core_test(test_everyname)

# The desktop notice of a failed drop: a stand-in notification server on a
# private bus of dbus-run-session, none running, and no bus at all.
add_executable(fakenotifications fakenotifications.cpp)
target_link_libraries(fakenotifications PRIVATE Qt6::DBus)
add_executable(test_desktopnotice test_desktopnotice.cpp)
target_link_libraries(test_desktopnotice PRIVATE pelmoru_actions Qt6::DBus GTest::gtest)
target_compile_definitions(test_desktopnotice PRIVATE FAKENOTIFICATIONS_PATH="$<TARGET_FILE:fakenotifications>")
add_dependencies(test_desktopnotice fakenotifications)
add_test(NAME desktopnotice.on_bus
  COMMAND ${pelmoru_test_bus} $<TARGET_FILE:test_desktopnotice> --gtest_filter=*OnBus*)
add_test(NAME desktopnotice.no_bus COMMAND test_desktopnotice --gtest_filter=*NoBus*)
set_tests_properties(desktopnotice.on_bus desktopnotice.no_bus PROPERTIES LABELS core)
# Desktop entries as programs: their keys, the command, the registration
# check, and real starts through "gio launch" with the recorder standing in.
add_executable(test_launchers test_launchers.cpp)
target_link_libraries(test_launchers PRIVATE pelmoru_actions GTest::gtest)
target_compile_definitions(test_launchers PRIVATE RECORDER_PATH="$<TARGET_FILE:pelmoru_recorder>")
add_dependencies(test_launchers pelmoru_recorder)
gtest_discover_tests(test_launchers TEST_PREFIX "launchers." DISCOVERY_TIMEOUT 60 PROPERTIES LABELS core)
# The desktop's light or dark preference, from a stand-in portal on a
# private bus of dbus-run-session.
add_executable(fakeportal fakeportal.cpp)
target_link_libraries(fakeportal PRIVATE Qt6::DBus)
add_executable(test_desktopscheme test_desktopscheme.cpp)
target_link_libraries(test_desktopscheme PRIVATE pelmoru_actions Qt6::DBus GTest::gtest)
target_compile_definitions(test_desktopscheme PRIVATE FAKEPORTAL_PATH="$<TARGET_FILE:fakeportal>")
add_dependencies(test_desktopscheme fakeportal)
add_test(NAME desktopscheme.on_bus COMMAND ${pelmoru_test_bus} $<TARGET_FILE:test_desktopscheme> --gtest_filter=*OnBus*)
add_test(NAME desktopscheme.values COMMAND test_desktopscheme --gtest_filter=*ValueMeans*:*SchemeHint*)
set_tests_properties(desktopscheme.on_bus desktopscheme.values PROPERTIES LABELS core)
# The document portal: the paths of its mount, told by a table; its file
# transfer on a private bus where nobody owns its name or one that never
# answers does, and on one that would start it on demand (a service that is
# never started: the check only reads the bus's list).
add_executable(test_documentportal test_documentportal.cpp)
target_link_libraries(test_documentportal PRIVATE pelmoru_actions Qt6::DBus GTest::gtest)
set(pelmoru_portal_services ${CMAKE_CURRENT_BINARY_DIR}/portal-services)
file(WRITE ${pelmoru_portal_services}/org.freedesktop.portal.Documents.service
  "[D-BUS Service]\nName=org.freedesktop.portal.Documents\nExec=/bin/false\n")
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/portal-bus.conf
  "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
  " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
  "<busconfig>\n  <include>${CMAKE_CURRENT_LIST_DIR}/tools/session-bus.conf</include>\n"
  "  <servicedir>${pelmoru_portal_services}</servicedir>\n</busconfig>\n")
add_test(NAME documentportal.paths COMMAND test_documentportal --gtest_filter=Paths/*)
add_test(NAME documentportal.on_bus
  COMMAND ${pelmoru_test_bus} $<TARGET_FILE:test_documentportal> --gtest_filter=*OnBus*)
add_test(NAME documentportal.startable
  COMMAND dbus-run-session --config-file=${CMAKE_CURRENT_BINARY_DIR}/portal-bus.conf --
    $<TARGET_FILE:test_documentportal> --gtest_filter=Startable.*)
set_tests_properties(documentportal.paths documentportal.on_bus documentportal.startable PROPERTIES LABELS core
  ENVIRONMENT "XDG_RUNTIME_DIR=${CMAKE_CURRENT_BINARY_DIR}/portal-run")
