# Loading a large settings file and scanning its association table.
add_executable(bench_settings bench_settings.cpp)
target_link_libraries(bench_settings PRIVATE pelmoru_settings benchmark::benchmark)
