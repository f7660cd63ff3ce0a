# How long one program start blocks the window: SpawnStarter's hand-over to
# its own thread, beside posix_spawn alone and QProcess::startDetached.
add_executable(bench_spawn bench_spawn.cpp)
target_link_libraries(bench_spawn PRIVATE pelmoru_actions Qt6::Core benchmark::benchmark)
