#include "ui/appfont.h"

#include <QStringList>

QFont AppFont()
{
    QFont font;
    // The toolkit shows the first of these faces that the system has.
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP")});
    font.setPixelSize(12);
    return font;
}
