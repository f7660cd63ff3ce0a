// Build-time tool: writes the window's pictures as C++ arrays of
// premultiplied ARGB pixels, so that the window shows them without decoding
// a PNG at start-up (the first decode delays the window, and maps the PNG
// and zlib code for nothing else).
//
//   embedpictures OUTPUT NAME=PNG...

#include <QFile>
#include <QImage>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: embedpictures OUTPUT NAME=PNG...\n");
        return 2;
    }
    QByteArray text = "// Made by embedpictures from the PNG files of ui/icons at build time.\n\n"
                      "#include <cstdint>\n\n"
                      "namespace EmbeddedPictures {\n\n"
                      "struct Pixels\n{\n    int width;\n    int height;\n    const std::uint32_t *argb;\n};\n\n";
    for (int i = 2; i < argc; ++i) {
        const QByteArray arg = argv[i];
        const qsizetype equals = arg.indexOf('=');
        if (equals <= 0) {
            std::fprintf(stderr, "embedpictures: not NAME=PNG: %s\n", argv[i]);
            return 2;
        }
        const QByteArray name = arg.left(equals);
        const QString path = QString::fromLocal8Bit(arg.mid(equals + 1));
        const QImage image = QImage(path, "png").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) {
            std::fprintf(stderr, "embedpictures: cannot read %s\n", qPrintable(path));
            return 1;
        }
        text += "constexpr std::uint32_t " + name + "Argb[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const quint32 *>(image.constScanLine(y));
            text += "\n   ";
            for (int x = 0; x < image.width(); ++x)
                text += " 0x" + QByteArray::number(row[x], 16).rightJustified(8, '0') + ",";
        }
        text += "\n};\n";
        text += "constexpr Pixels " + name + "{" + QByteArray::number(image.width()) + ", "
            + QByteArray::number(image.height()) + ", " + name + "Argb};\n\n";
    }
    text += "} // namespace EmbeddedPictures\n";
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size() || !out.flush()) {
        std::fprintf(stderr, "embedpictures: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
