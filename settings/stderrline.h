#pragma once

#include <QString>

#include <cstdio>

// One line on standard error, after "pelmoru: ". The text comes in the
// user's language: written in Japanese inside QCoreApplication::translate
// with the context "Stderr", it is English where the English translation is
// installed.
inline void SayOnStderr(const QString &text)
{
    std::fprintf(stderr, "pelmoru: %s\n", text.toLocal8Bit().constData());
}
