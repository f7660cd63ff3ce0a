#include "settings/settings.h"

#include "settings/stderrline.h"
#include "settings/strtoint.h"
#include "settings/usererror.h"

#include <QCoreApplication>
#include <QString>

Settings::Settings(std::string path)
    : m_path(std::move(path))
{
    // What the list holds until a file is read.
    m_lines.SetText("Memo2\r\n");
}

void Settings::Load()
{
    m_readable = false;
    LoadSettings(m_lines, m_path);
    m_readable = true;
}

bool Settings::OnTop() const
{
    return m_lines.Get(OnTopLine) != NormalWord;
}

void Settings::SetOnTop(bool onTop)
{
    m_lines.Put(OnTopLine, onTop ? OnTopWord : NormalWord);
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
        SayOnStderr(QCoreApplication::translate(
            "UserError", "pelmoru.dat が大きさの制限に達しているため、ウィンドウの位置は前のまま保存します"));
    }
    m_lines.SaveToFile(m_path);
    return true;
}
