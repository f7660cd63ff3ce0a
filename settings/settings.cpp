#include "settings/settings.h"

#include "settings/strtoint.h"
#include "settings/usererror.h"

#include <QCoreApplication>
#include <QString>

#include <cstdio>

Settings::Settings(std::string path)
    : m_path(std::move(path))
{
    // What the list holds until a file is read.
    m_lines.SetText("Memo2\r\n");
}

void Settings::Load()
{
    m_readable = false;
    m_whole = LoadSettingsHead(m_lines, m_path, &m_headFrom);
    m_readable = true;
}

void Settings::Complete()
{
    if (m_whole)
        return;
    m_whole = true;
    try {
        // A file replaced or changed since its head was read would mix two
        // tables, and a vanished one would look like a first run.
        if (IdentityOf(m_path) != m_headFrom)
            throw CannotOpenError(m_path);
        ::SettingsLines whole;
        whole.LoadFromFile(m_path);
        if (IdentityOf(m_path) != m_headFrom)
            throw CannotOpenError(m_path);
        m_lines = std::move(whole);
    } catch (const UserError &) {
        m_readable = false;
        throw;
    }
}

SettingsLines &Settings::Lines()
{
    Complete();
    return m_lines;
}

bool Settings::OnTop() const
{
    return m_lines.Get(OnTopLine) != NormalWord;
}

void Settings::SetOnTop(bool onTop)
{
    Lines().Put(OnTopLine, onTop ? OnTopWord : NormalWord);
}

int Settings::Top() const
{
    return StrToInt(m_lines.Get(TopLine));
}

int Settings::Left() const
{
    return StrToInt(m_lines.Get(LeftLine));
}

bool Settings::Save(int top, int left)
{
    Complete();
    if (!m_readable)
        return false;
    const std::string topLine = std::to_string(top);
    const std::string leftLine = std::to_string(left);
    // A table at the size limit keeps its old place rather than stay
    // unsaved: nothing is lost but the place, and the user is told.
    if (m_lines.Fits(m_lines.Get(TopLine).size() + m_lines.Get(LeftLine).size(), topLine.size() + leftLine.size())) {
        m_lines.Put(TopLine, topLine);
        m_lines.Put(LeftLine, leftLine);
    } else {
        const QString note = QCoreApplication::translate(
            "UserError", "pelmoru.dat が大きさの制限に達しているため、ウィンドウの位置は前のまま保存します");
        std::fprintf(stderr, "pelmoru: %s\n", note.toLocal8Bit().constData());
    }
    m_lines.SaveToFile(m_path);
    return true;
}
