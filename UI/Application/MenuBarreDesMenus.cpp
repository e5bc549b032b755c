/*
 * Builds the menu bar's menu from the recording, the meetings by day, the session and the updates,
 * and draws its icon. Changes in those objects are gathered into one queued call to reconstruire,
 * which empties the menu and fills it from their current state. Actions open note windows through
 * ouvrir_ or leave requests with intentions_ for the main window. The icon functions read the same
 * recording state to choose a label and a dot.
 */
#include "MenuBarreDesMenus.h"

#include "Core/Session/Session.h"
#include "Plateforme/Horloge.h"
#include "UI/Application/Enregistreur.h"
#include "UI/Application/FenetrePrincipale.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Application/MisesAJour.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtGui/QPalette>
#include <QtSvg/QSvgRenderer>
#include <QtWidgets/QMenu>

#include <cmath>

namespace {
// A free coroutine with no captures, so rebuilding the menu while it waits takes nothing away from
// it.
QCoro::Task<> arreter() {
    co_await Enregistreur::partage().arreterEtOuvrir();
}
}  // namespace

MenuBarreDesMenus::MenuBarreDesMenus(EtatBarreDesMenus& etat, IntentionsMac& intentions, MisesAJour& misesAJour,
                                     Session& session,
                                     std::function<void(const QString& scene, const QString& valeur)> ouvrir,
                                     std::function<void()> quitter, QObject* parent)
    : QObject(parent), etat_(&etat), intentions_(intentions), misesAJour_(&misesAJour), session_(&session),
      ouvrir_(std::move(ouvrir)), quitter_(std::move(quitter)), menu_(std::make_unique<QMenu>()) {
    // Plusieurs changements d'un même tour ne refont le menu qu'une fois.
    auto planifier = [this] {
        if (prevu_)
            return;
        prevu_ = true;
        // Waiting for the next turn also keeps clear() from deleting an action whose triggered
        // signal is still being delivered.
        QMetaObject::invokeMethod(
            this,
            [this] {
                prevu_ = false;
                reconstruire();
            },
            Qt::QueuedConnection);
    };
    connect(&etat, &EtatBarreDesMenus::enregistrementChange, this, planifier);
    connect(&etat, &EtatBarreDesMenus::joursChange, this, planifier);
    connect(&misesAJour, &MisesAJour::preteChange, this, planifier);
    connect(&misesAJour, &MisesAJour::redemarrageDemandeChange, this, planifier);
    connect(&session, &Session::etatChange, this, planifier);
    // Called directly this time, so the menu is filled before any change arrives.
    reconstruire();
}

MenuBarreDesMenus::~MenuBarreDesMenus() = default;

bool MenuBarreDesMenus::demarrerALOuverture(const Agenda::Reunion& r, const QDateTime& maintenant,
                                            bool enregistrementEnCours) {
    // For a meeting at 10:00, opening at 09:59:00 leaves exactly 60000 ms and does not start; at
    // 09:59:01 it does. After the start the difference is negative, so the end time sets the
    // limit: a meeting ending right now no longer starts.
    return maintenant.msecsTo(r.debut) < 60000 && r.fin > maintenant && !enregistrementEnCours;
}

void MenuBarreDesMenus::ouvrirLaReunion(const Agenda::Reunion& reunion) {
    const QDateTime maintenant = Plateforme::Horloge::courante().maintenant();
    const bool demarrer =
        demarrerALOuverture(reunion, maintenant, Enregistreur::partage().noteId().has_value());
    // The meeting is stored under its key before ouvrir_ receives that key, so the window can find
    // it there.
    const QString cle = intentions_.preparerLaNote(reunion, demarrer);
    FenetrePrincipale::activerLApplication();
    if (ouvrir_)
        ouvrir_(QStringLiteral("note"), cle);
}

void MenuBarreDesMenus::reconstruire() {
    if (!etat_ || !session_ || !misesAJour_)
        return;
    QMenu* m = menu_.get();
    m->clear();
    const bool pret = session_->etat().est(Session::Etat::Genre::pret);
    // The effect is copied into the connection and goes away with the action when the menu is
    // cleared. The text serves as object name unless the caller sets another afterwards.
    auto ajouter = [m](const QString& texte, std::function<void()> effet, bool actif = true) {
        QAction* a = m->addAction(texte);
        a->setObjectName(texte);
        a->setEnabled(actif);
        QObject::connect(a, &QAction::triggered, m, [effet] { effet(); });
        return a;
    };
    const auto& enregistrement = etat_->enregistrement();
    if (enregistrement) {
        // Copied because the recording may have changed or ended by the time the line is clicked.
        const QString note = enregistrement->noteId;
        auto* ligne = ajouter(enregistrement->libelle() + u" — "_qs + enregistrement->titre, [this, note] {
            FenetrePrincipale::activerLApplication();
            if (ouvrir_)
                ouvrir_(QStringLiteral("note"), note);
        });
        ligne->setObjectName(QStringLiteral("enregistrement"));
        ajouter(QStringLiteral("Arrêter l'enregistrement"), [] { arreter(); }, !enregistrement->depot);
        m->addSeparator();
    }
    ajouter(QStringLiteral("Nouvelle conversation"), [this] {
        FenetrePrincipale::montrer();
        intentions_.demanderNouvelleConversation();
    });
    ajouter(
        QStringLiteral("Nouvelle note"),
        [this] {
            intentions_.demanderNouvelleNote();
            FenetrePrincipale::montrer();
        },
        pret);
    ajouter(
        QStringLiteral("Enregistrer une réunion"),
        [this] {
            FenetrePrincipale::activerLApplication();
            // A fresh key with no meeting attached: its presence in avecDemarrage is what asks for
            // recording to start.
            const QString cle = IntentionsMac::nouvelleCleDeReunion();
            intentions_.avecDemarrage.insert(cle);
            if (ouvrir_)
                ouvrir_(QStringLiteral("note"), cle);
        },
        pret && !enregistrement);
    for (const EtatBarreDesMenus::Jour& jour : etat_->jours()) {
        m->addSeparator();
        m->addSection(jour.titre)->setObjectName(jour.titre);
        for (const EtatBarreDesMenus::ReunionAffichee& r : jour.reunions) {
            // The action keeps its own copy, since the list of days can be replaced while the menu
            // exists.
            const Agenda::Reunion reunion = r.reunion;
            auto* a = ajouter(r.reunion.titre + u" — "_qs + r.horaire, [this, reunion] { ouvrirLaReunion(reunion); },
                              pret);
            a->setObjectName(r.cle());
        }
    }
    m->addSeparator();
    ajouter(QStringLiteral("Ouvrir Quorel"), [] { FenetrePrincipale::montrer(); });
    ajouter(QStringLiteral("Réglages…"), [this] {
        intentions_.demanderReglages();
        FenetrePrincipale::montrer();
    });
    m->addSeparator();
    // The entry exists only when an update is ready, and is greyed out once the restart has been
    // requested.
    if (misesAJour_->prete())
        ajouter(
            QStringLiteral("Redémarrer pour mettre à jour"), [this] { misesAJour_->redemarrerMaintenant(); },
            !misesAJour_->redemarrageDemande());
    ajouter(QStringLiteral("Quitter Quorel"), [this] {
        if (quitter_)
            quitter_();
    });
}

// ---- L'image ----

namespace IconeBarreDesMenus {

std::optional<Point> point(const EtatBarreDesMenus& etat) {
    if (!etat.enregistrement())
        return std::nullopt;
    return etat.enregistrement()->enPause ? Point::pause : Point::enCours;
}

QString etiquette(const EtatBarreDesMenus& etat) {
    return etat.enregistrement() ? QStringLiteral("Quorel, enregistrement en cours") : QStringLiteral("Quorel");
}

// La couleur du texte du bureau, là où la marque se repeint.
QColor encreDuTexte() {
    return QGuiApplication::palette().color(QPalette::Active, QPalette::WindowText);
}

// L'onde de remplacement : cinq barres arrondies, centrées sur 16 × 16.
void peindreOnde(QPainter& peintre) {
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(encreDuTexte());
    constexpr double hauteurs[] = {5, 10, 14, 10, 5};
    // Bars 2 wide every 3 units run from x = 1 to 13 + 2 = 15, leaving 1 free on both sides. The
    // tallest, 14, starts at y = (16 - 14) / 2 = 1.
    for (int i = 0; i < 5; ++i)
        peintre.drawRoundedRect(QRectF(1 + i * 3, (16 - hauteurs[i]) / 2, 2, hauteurs[i]), 1, 1);
}

QImage image(std::optional<Point> p, qreal echelle, const QString& cheminDeLaMarque) {
    QSvgRenderer marque(cheminDeLaMarque);
    const QSizeF naturelle = marque.isValid() ? QSizeF(marque.defaultSize()) : QSizeF(16, 16);
    // Width for a height of 16 with the proportions kept, rounded up: 100 by 30 gives 53.3, hence
    // 54. The floor of 1 on the height avoids a division by zero.
    const double largeurMarque = std::ceil(naturelle.width() / std::max(1.0, naturelle.height()) * 16);
    // A dot adds 5 units, but not to the replacement wave, which is drawn without one. A 16-wide
    // mark with a dot makes 21 units, or 42 by 32 pixels at scale 2.
    const double largeur = largeurMarque + (p && marque.isValid() ? 5 : 0);
    QImage image(QSize(int(std::ceil(largeur * echelle)), int(std::ceil(16 * echelle))),
                 QImage::Format_ARGB32_Premultiplied);
    // Set before the painter is created, so that the drawing below is expressed in units of a
    // 16-high icon at any scale.
    image.setDevicePixelRatio(echelle);
    // A new QImage holds uninitialised pixels, which would show around the mark.
    image.fill(Qt::transparent);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    const QRectF rectMarque(0, 0, largeurMarque, 16);
    if (!marque.isValid()) {
        peindreOnde(peintre);
        return image;
    }
    marque.render(&peintre, rectMarque);
    if (!p)
        return image;
    // La marque repeinte dans la couleur du texte, l'anneau découpé, puis le point.
    peintre.setCompositionMode(QPainter::CompositionMode_SourceIn);
    // SourceIn keeps the mark's transparency and replaces its colours. This happens only with a
    // dot; without one the mark is returned as rendered.
    peintre.fillRect(rectMarque, encreDuTexte());
    // With a width of 21 the dot covers x 14 to 21 and y 9 to 16, overlapping a 16-wide mark by 2
    // units.
    const QRectF rectPoint(largeur - 7, 16 - 7, 7, 7);
    peintre.setCompositionMode(QPainter::CompositionMode_Clear);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(Qt::black);
    // Erases a disc 1.5 wider than the dot all round, which leaves a transparent ring between dot
    // and mark. In Clear mode the brush colour has no influence.
    peintre.drawEllipse(rectPoint.adjusted(-1.5, -1.5, 1.5, 1.5));
    // Normal drawing must be restored first, or the dot would be erased too.
    peintre.setCompositionMode(QPainter::CompositionMode_SourceOver);
    peintre.setBrush(*p == Point::enCours ? QColor(0xFF, 0x3B, 0x30) : QColor(0x8E, 0x8E, 0x93));
    peintre.drawEllipse(rectPoint);
    return image;
}

}  // namespace IconeBarreDesMenus
