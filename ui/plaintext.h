#pragma once

#include <QString>

// A tooltip that shows the text as it is. The toolkit takes a tooltip that
// looks like markup for rich text, so a name holding "<img src=…>" would have
// the tooltip open that file, and "<b>" would render: the text is escaped
// inside a rich-text block that keeps every blank and line break and breaks
// no line of its own (a long path wrapped at a slash would read as two). An empty
// text stays empty, so that it still removes the tooltip.
inline QString PlainTip(const QString &text)
{
    if (text.isEmpty())
        return text;
    return QStringLiteral("<div style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</div>");
}
