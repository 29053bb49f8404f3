// Build tool: the program's icon for the desktop's icon theme, in the usual sizes, made from the
// view-button art. Usage: halvern_icons <art.png> <out folder>; writes <out>/<n>x<n>/apps/halvern.png.
#include <QDir>
#include <QImage>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: halvern_icons ART.png OUTFOLDER\n");
        return 2;
    }
    const QImage art(QString::fromLocal8Bit(argv[1]));
    if (art.isNull()) {
        std::fprintf(stderr, "halvern_icons: cannot read %s\n", argv[1]);
        return 1;
    }
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        // Centred on a transparent square of the theme's size; smaller sizes are scaled down.
        QImage icon(size, size, QImage::Format_ARGB32);
        icon.fill(Qt::transparent);
        const QImage fitted = art.width() > size || art.height() > size
                                  ? art.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                                  : art.scaled(art.width() * (size / art.width()), art.height() * (size / art.height()));
        for (int y = 0; y < fitted.height(); ++y)
            for (int x = 0; x < fitted.width(); ++x)
                icon.setPixelColor(x + (size - fitted.width()) / 2, y + (size - fitted.height()) / 2, fitted.pixelColor(x, y));
        const QString folder = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/%1x%1/apps").arg(size);
        if (!QDir().mkpath(folder) || !icon.save(folder + QStringLiteral("/halvern.png"))) {
            std::fprintf(stderr, "halvern_icons: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
