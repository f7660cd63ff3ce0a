#pragma once

#include "actions/processstarter.h"

#include <QObject>

// Starts programs with posix_spawn: a new session, no descriptor beyond 0, 1
// and 2, default signal handling, and never waited for. Each child is reaped
// when it ends, from the event loop, so none is left behind as a zombie.
class SpawnStarter final : public QObject, public ProcessStarter
{
    Q_OBJECT

public:
    explicit SpawnStarter(QObject *parent = nullptr);

    bool Start(const std::vector<std::string> &argv, const std::string &workingDir = std::string()) override;

    // The full path of a program found on PATH; empty when there is none.
    // Only absolute entries of PATH are searched, never the current directory.
    static std::string FindOnPath(const std::string &program);

private:
    void reapWhenDone(int pid);
};
