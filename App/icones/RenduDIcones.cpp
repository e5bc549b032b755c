// Rend l'icône vectorielle de l'application aux tailles du thème d'icônes :
//   quorel-rendu-icones ICONE.svg DOSSIER TAILLE…  →  DOSSIER/TAILLExTAILLE.png

#include <QtCore/QDir>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtSvg/QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv) {
    // The program name, the SVG, the folder and at least one size make four arguments.
    if (argc < 4) {
        std::fputs("usage : quorel-rendu-icones ICONE.svg DOSSIER TAILLE…\n", stderr);
        return 2;
    }
    // Qt picks its platform plugin when the application object is built, so this must come first;
    // rendering then needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "quorel-rendu-icones : %s illisible\n", argv[1]);
        return 1;
    }
    const QDir dossier(QString::fromLocal8Bit(argv[2]));
    for (int i = 3; i < argc; ++i) {
        // toInt gives 0 for text that is not a number, so "abc" stops the run like "-5"; images
        // already saved stay.
        const int taille = QByteArray(argv[i]).toInt();
        if (taille <= 0)
            return 2;
        QImage image(taille, taille, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        svg.render(&p, QRectF(0, 0, taille, taille));
        // Painting must end before the image is saved.
        p.end();
        // Both %1 take the size: 48 gives "48x48.png".
        if (!image.save(dossier.filePath(QStringLiteral("%1x%1.png").arg(taille)), "PNG"))
            return 1;
    }
    return 0;
}
