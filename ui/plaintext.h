#pragma once

#include <QString>

// A tooltip that shows the text as it is. The toolkit takes a tooltip that
// looks like markup for rich text, so a name holding "<img src=…>" would have
// the tooltip open that file, and "<b>" would render: the text is escaped
// inside a rich-text wrapper that keeps every blank and line break. An empty
// text stays empty, so that it still removes the tooltip.
inline QString PlainTip(const QString &text)
{
    if (text.isEmpty())
        return text;
    return QStringLiteral("<span style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</span>");
}
