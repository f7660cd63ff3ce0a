#include "settings/settings.h"

#include "settings/strtoint.h"
#include "settings/usererror.h"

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
    const std::string oldTop(m_lines.Get(TopLine));
    try {
        m_lines.Put(TopLine, std::to_string(top));
        m_lines.Put(LeftLine, std::to_string(left));
    } catch (const UserError &) {
        // A table at the size limit keeps its old place rather than stay
        // unsaved: the old lines fit, since they were there.
        m_lines.Put(TopLine, oldTop);
    }
    m_lines.SaveToFile(m_path);
    return true;
}
