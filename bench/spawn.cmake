# How long one program start blocks the window: SpawnStarter beside
# QProcess::startDetached, inside a running QCoreApplication.
add_executable(bench_spawn bench_spawn.cpp)
target_link_libraries(bench_spawn PRIVATE pelmoru_actions Qt6::Core benchmark::benchmark)
