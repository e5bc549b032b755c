#include "StyleDuProgramme.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QImageReader>
#include <QtWidgets/QStyleOption>

namespace {

// Les fichiers des images du style commun de Qt, du plus petit au plus grand.
QStringList fichiersDuStyleCommun(QStyle::StandardPixmap pictogramme, bool droiteAGauche) {
    QString nom;
    QStringList tailles;
    switch (pictogramme) {
        case QStyle::SP_ToolBarHorizontalExtensionButton:
            nom = droiteAGauche ? QStringLiteral("toolbar-ext-h-rtl-") : QStringLiteral("toolbar-ext-h-");
            tailles = {QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("32")};
            break;
        case QStyle::SP_ToolBarVerticalExtensionButton:
            nom = QStringLiteral("toolbar-ext-v-");
            tailles = {QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("20")};
            break;
        default:
            return {};
    }
    QStringList chemins;
    for (const QString& taille : tailles)
        chemins << QStringLiteral(":/qt-project.org/styles/commonstyle/images/") + nom + taille + QStringLiteral(".png");
    return chemins;
}

}  // namespace

StyleDuProgramme::StyleDuProgramme(QStyle* base) : QProxyStyle(base) {}

QIcon StyleDuProgramme::standardIcon(StandardPixmap pictogramme, const QStyleOption* option,
                                     const QWidget* widget) const {
    // Un autre style que Fusion dessine ses propres pictogrammes.
    if (baseStyle()->name() != u"fusion")
        return QProxyStyle::standardIcon(pictogramme, option, widget);
    const bool droiteAGauche =
        option ? option->direction == Qt::RightToLeft : QGuiApplication::layoutDirection() == Qt::RightToLeft;
    const QStringList chemins = fichiersDuStyleCommun(pictogramme, droiteAGauche);
    if (chemins.isEmpty())
        return QProxyStyle::standardIcon(pictogramme, option, widget);
    QIcon icone;
    for (const QString& chemin : chemins) {
        QImageReader lecteur(chemin, "png");
        lecteur.setAutoDetectImageFormat(false);
        const QImage image = lecteur.read();
        // Une image qui manque : Qt sait mieux.
        if (image.isNull())
            return QProxyStyle::standardIcon(pictogramme, option, widget);
        icone.addPixmap(QPixmap::fromImage(image));
    }
    return icone;
}
