#include "StyleDuProgramme.h"

#include <QtCore/QFile>
#include <QtGui/QGuiApplication>
#include <QtGui/QIcon>
#include <QtGui/QIconEngine>
#include <QtGui/QImageReader>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOption>

#include <optional>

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

// Un pictogramme lu de ses fichiers à son premier usage : la barre des menus
// demande celui de son bouton de débordement dès sa construction, qu'il se
// montre ou non, et la première image lue dans le processus fait relever tous
// les greffons d'images.
class PictogrammeALaDemande final : public QIconEngine {
public:
    explicit PictogrammeALaDemande(QStringList chemins) : chemins_(std::move(chemins)) {}

    // Le cadre est déjà celui de l'image : elle y est tirée telle quelle, aux pixels de l'appareil.
    void paint(QPainter* p, const QRect& cadre, QIcon::Mode mode, QIcon::State etat) override {
        const qreal rapport = p->device() ? p->device()->devicePixelRatio() : qApp->devicePixelRatio();
        p->drawPixmap(cadre, pixmap(cadre.size() * rapport, mode, etat));
    }
    QPixmap pixmap(const QSize& taille, QIcon::Mode mode, QIcon::State etat) override {
        return icone().pixmap(taille, 1.0, mode, etat);
    }
    QSize actualSize(const QSize& taille, QIcon::Mode mode, QIcon::State etat) override {
        return pixmap(taille, mode, etat).size();
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State etat) override {
        return icone().availableSizes(mode, etat);
    }
    // Ses fichiers sont là (vérifié avant) : il n'est pas nul.
    bool isNull() override { return false; }
    QIconEngine* clone() const override { return new PictogrammeALaDemande(*this); }

private:
    const QIcon& icone() {
        if (!lue_) {
            lue_.emplace();
            for (const QString& chemin : std::as_const(chemins_)) {
                // En PNG, sans deviner le format : deviner charge tous les greffons d'images.
                QImageReader lecteur(chemin, "png");
                lecteur.setAutoDetectImageFormat(false);
                const QImage image = lecteur.read();
                if (!image.isNull())
                    lue_->addPixmap(QPixmap::fromImage(image));
            }
        }
        return *lue_;
    }

    QStringList chemins_;
    std::optional<QIcon> lue_;
};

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
    // Un fichier qui manque : Qt sait mieux.
    for (const QString& chemin : chemins)
        if (!QFile::exists(chemin))
            return QProxyStyle::standardIcon(pictogramme, option, widget);
    return QIcon(new PictogrammeALaDemande(chemins));
}
