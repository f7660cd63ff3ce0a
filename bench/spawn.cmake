# What one program start takes of the window's thread: SpawnStarter's start
# and its reaping of the child, beside posix_spawn alone and
# QProcess::startDetached.
add_executable(bench_spawn bench_spawn.cpp)
target_link_libraries(bench_spawn PRIVATE pelmoru_actions Qt6::Core benchmark::benchmark)
