#include "ui/appfont.h"

#include <QStringList>

#include <fontconfig/fontconfig.h>

namespace {

// Whether the system has a face of this family. The toolkit initialises
// fontconfig in the same way when it first needs a font, so asking first
// costs only the look-up.
bool installed(const QString &family)
{
    const QByteArray name = family.toUtf8();
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(name.constData()));
    FcObjectSet *objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    const bool found = fonts != nullptr && fonts->nfont > 0;
    if (fonts != nullptr)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

} // namespace

QFont AppFont()
{
    static const QStringList faces = [] {
        const QStringList wanted
            = {QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
               QStringLiteral("Noto Sans CJK JP"), QStringLiteral("Noto Sans JP")};
        // The first face the system has, alone: the toolkit then looks for
        // the fallbacks of that one face, not of every face in the list. The
        // face shown is the same either way.
        for (const QString &face : wanted) {
            if (installed(face))
                return QStringList{face};
        }
        return wanted;
    }();
    QFont font;
    font.setFamilies(faces);
    font.setPixelSize(12);
    return font;
}
