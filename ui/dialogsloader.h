#pragma once

#include <QStringList>

struct DialogMakers;

// Where pelmoru looks for pelmoru-dialogs.so, in this order: where the
// package installs it beside the program's folder, then the program's own
// folder (a build tree).
QStringList DialogModuleCandidates();

// Reads in the first of the candidates that exists and returns its makers.
// A candidate that exists and cannot be read, or is a module of another
// build, is a failure: the later ones are not tried. On a failure: nullptr,
// and error says what went wrong, naming the file.
const DialogMakers *LoadDialogMakers(const QStringList &candidates, QString &error);
