#include "FenetrePrincipale.h"

#include "UI/Application/MisesAJour.h"

#include <QtCore/QEvent>
#include <QtCore/QMetaObject>
#include <QtGui/QScreen>
#include <QtWidgets/QApplication>

#include <algorithm>

namespace FenetrePrincipale {

namespace {
QString& jeton() {
    static QString j;
    return j;
}

void activer(QWidget* fenetre) {
    // Le jeton du lancement qui a demandé la fenêtre permet au bureau de la
    // passer devant ; il ne sert qu'une fois.
    activerLApplication();
    fenetre->raise();
    fenetre->activateWindow();
}
}  // namespace

void retenirJetonDActivation(const QString& j) {
    jeton() = j;
}

void activerLApplication() {
    if (!jeton().isEmpty()) {
        qputenv("XDG_ACTIVATION_TOKEN", jeton().toUtf8());
        jeton().clear();
    }
}

bool uneFenetreOuverte() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!(w->isVisible() || w->isMinimized()))
            continue;
        if (w->windowType() == Qt::Tool)
            return true;
        // Une fenêtre à titre qui peut devenir principale : la principale comme une fenêtre de note.
        if (w->windowType() == Qt::Window && !w->windowFlags().testFlag(Qt::FramelessWindowHint))
            return true;
    }
    return false;
}

bool estPrincipale(const QWidget* f) {
    if (!f || !f->isWindow() || f->objectName().startsWith(u"note"))
        return false;
    const Qt::WindowType type = f->windowType();
    if (type != Qt::Window && type != Qt::Dialog)
        return false;
    if (f->windowFlags().testFlag(Qt::FramelessWindowHint))
        return false;
    return type == Qt::Window;
}

QList<QWidget*> fenetres() {
    QList<QWidget*> liste;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (estPrincipale(w))
            liste.append(w);
    return liste;
}

bool montrer() {
    RelanceAuCalme::masqueeParLaRelance = false;
    RelanceAuCalme::fenetreAFermer = false;
    const auto liste = fenetres();
    for (QWidget* f : liste)
        if (f->isVisible() && !f->isMinimized()) {
            activer(f);
            return true;
        }
    for (QWidget* f : liste)
        if (f->isMinimized()) {
            f->setWindowState(f->windowState() & ~Qt::WindowMinimized);
            f->show();
            activer(f);
            return true;
        }
    if (!ouvrir)
        return false;
    ouvrir(identifiant, {});
    return true;
}

}  // namespace FenetrePrincipale

AjusteurFenetrePrincipale::AjusteurFenetrePrincipale(QWidget* fenetre, Forme forme)
    : QObject(fenetre), forme_(forme) {
    fenetre->installEventFilter(this);
}

bool AjusteurFenetrePrincipale::eventFilter(QObject* objet, QEvent* evenement) {
    auto* fenetre = qobject_cast<QWidget*>(objet);
    if (evenement->type() == QEvent::Show) {
        if (fenetre && fenetre != dejaAjustee_) {
            dejaAjustee_ = fenetre;
            QPointer<QWidget> f(fenetre);
            // Cachée, pas fermée : sans icône de la zone, fermer la principale quitterait.
            if (forme_ == Forme::remplir)
                RelanceAuCalme::fermerSiRetour([f] {
                    if (f)
                        f->hide();
                    RelanceAuCalme::planifier();
                });
            // Dans l'événement même : Qt l'envoie avant de demander l'affichage,
            // la fenêtre apparaît donc à sa taille, sans course avec le gestionnaire.
            ajuster(fenetre);
        }
    } else if (attendreLeCadre_ && fenetre && fenetre == dejaAjustee_ &&
               (evenement->type() == QEvent::Move || evenement->type() == QEvent::Resize)) {
        // Le gestionnaire de fenêtres a posé son décor après le premier ajustement : on refait avec lui, une fois.
        if (!cadreDe(fenetre).isNull()) {
            attendreLeCadre_ = false;
            ajusterAuTourSuivant(fenetre);
        }
    }
    return QObject::eventFilter(objet, evenement);
}

void AjusteurFenetrePrincipale::ajusterAuTourSuivant(QWidget* fenetre) {
    QPointer<QWidget> f(fenetre);
    QMetaObject::invokeMethod(
        this,
        [this, f] {
            if (f)
                ajuster(f);
        },
        Qt::QueuedConnection);
}

QMargins AjusteurFenetrePrincipale::cadreDe(const QWidget* fenetre) {
    const QRect cadre = fenetre->frameGeometry();
    const QRect interieur = fenetre->geometry();
    return {interieur.left() - cadre.left(), interieur.top() - cadre.top(), cadre.right() - interieur.right(),
            cadre.bottom() - interieur.bottom()};
}

void AjusteurFenetrePrincipale::ajuster(QWidget* fenetre) {
    if (fenetre->isFullScreen())
        return;
    QScreen* ecran = fenetre->screen();
    if (!ecran)
        ecran = QGuiApplication::primaryScreen();
    if (!ecran)
        return;
    // Le cadre (décor du bureau compris) prend la zone utile de l'écran : la
    // position donnée est celle du cadre, la taille celle de l'intérieur.
    const QRect zone = ecran->availableGeometry();
    const QMargins cadre = cadreDe(fenetre);
    // Sans décor connu encore (il arrive après l'apparition), on attend le premier.
    attendreLeCadre_ = cadre.isNull();
    if (forme_ == Forme::remplir) {
        fenetre->resize(zone.size().shrunkBy(cadre));
        fenetre->move(zone.topLeft());
        return;
    }
    const QRect exterieur = fenetre->frameGeometry();
    const QRect tenu = tenirDans(QRect(exterieur.topLeft(), fenetre->size().grownBy(cadre)), zone);
    if (tenu.size() != fenetre->size().grownBy(cadre))
        fenetre->resize(tenu.size().shrunkBy(cadre));
    if (tenu.topLeft() != exterieur.topLeft())
        fenetre->move(tenu.topLeft());
}

QRect AjusteurFenetrePrincipale::tenirDans(QRect cadre, const QRect& zone) {
    cadre.setSize(cadre.size().boundedTo(zone.size()));
    cadre.moveLeft(std::clamp(cadre.left(), zone.left(), zone.left() + zone.width() - cadre.width()));
    cadre.moveTop(std::clamp(cadre.top(), zone.top(), zone.top() + zone.height() - cadre.height()));
    return cadre;
}

namespace TitreDeFenetre {
void appliquer(QWidget* vue, const QString& titre) {
    QPointer<QWidget> v(vue);
    QMetaObject::invokeMethod(
        vue,
        [v, titre] {
            if (!v || titre.isEmpty())
                return;
            QWidget* fenetre = v->window();
            if (fenetre && fenetre != v && fenetre->windowTitle() != titre)
                fenetre->setWindowTitle(titre);
        },
        Qt::QueuedConnection);
}
}  // namespace TitreDeFenetre
