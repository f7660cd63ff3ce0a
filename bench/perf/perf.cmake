# pelmoru beside its peers: start-up, memory, drops and idle cost, measured
# on a real X display by perf_harness. scripts/bench builds and runs it all.
find_package(X11)
if(NOT X11_FOUND)
  message(STATUS "pelmoru: no Xlib headers, the performance harness is not built")
  return()
endif()

set(pelmoru_perf_dir ${CMAKE_CURRENT_LIST_DIR})

# The floor for the toolkit: a bare Qt window of the same size.
add_executable(perf_bare_qt ${pelmoru_perf_dir}/bare_qt.cpp)
target_link_libraries(perf_bare_qt PRIVATE Qt6::Widgets)
add_executable(perf_bare_qt_japanese ${pelmoru_perf_dir}/bare_qt.cpp ${PROJECT_SOURCE_DIR}/ui/appfont.cpp)
target_compile_definitions(perf_bare_qt_japanese PRIVATE BARE_QT_JAPANESE)
target_include_directories(perf_bare_qt_japanese PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(perf_bare_qt_japanese PRIVATE Qt6::Widgets)

# The physical floor on X11: a bare Xlib window that maps and waits.
add_executable(perf_bare_xlib ${pelmoru_perf_dir}/bare_xlib.cpp)
target_link_libraries(perf_bare_xlib PRIVATE X11::X11)

add_executable(perf_harness
  ${pelmoru_perf_dir}/harness.cpp
  ${pelmoru_perf_dir}/benchresults.h ${pelmoru_perf_dir}/benchresults.cpp
  ${pelmoru_perf_dir}/measure.h ${pelmoru_perf_dir}/measure.cpp
  ${pelmoru_perf_dir}/mapwatch.h ${pelmoru_perf_dir}/mapwatch.cpp
)
target_link_libraries(perf_harness PRIVATE pelmoru_xdnd X11::X11 Qt6::Core)
target_include_directories(perf_harness PRIVATE ${PROJECT_SOURCE_DIR})
# The associated program of the drop measurements is the recorder: it
# reports when it ran.
add_dependencies(perf_harness pelmoru_recorder)
