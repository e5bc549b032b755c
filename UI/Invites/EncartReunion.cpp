/*
 * Holds the registry of open cards and turns each meeting event into a floating panel: a view is
 * built with its callbacks, wrapped in a panel, entered in its slot, then the whole stack is laid
 * out again. Proposals and "aussi" notices are lists looked up by key, while the returned
 * microphone and the end of meeting have one slot apiece. Buttons and timers go back through the
 * removal functions, which close the panel, drop its entry and restack. A closed panel lives on
 * until the event loop deletes it, so its entry must leave the registry before the next layout.
 */
#include "UI/Invites/EncartReunion.h"

#include "Core/Apparence/Apparence.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Invites/Cartes.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QGuiApplication>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainterPath>
#include <QtGui/QScreen>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace EncartReunion {

namespace {

// The panel pointers are QPointers, so an entry whose panel was destroyed elsewhere reads as null
// instead of dangling; readers test for null before using it.
struct Registre {
    std::vector<Proposition> propositions;
    std::vector<Aussi> aussi;
    QPointer<Panneau> microRendu;
    std::optional<Aussi> fin;
    std::vector<QPointer<Panneau>> poses;
    bool suiviPose = false;
    // Les attentes des cartes de fin : elles jugent par la clé, pas par le panneau.
    std::vector<std::unique_ptr<Plateforme::Echeance>> attentesDeFin;
};

Registre& registre() {
    static Registre r;
    return r;
}

// Un changement de thème ou d'aspect redessine les cartes encore ouvertes.
void suivreLApparence(Panneau* p) {
    // Dead pointers are swept at each new panel, which keeps the list from growing with every card
    // ever shown. The signal is connected once for the whole process, guarded by suiviPose, and
    // its lambda reads the current list, so later panels need no connection of their own.
    auto& r = registre();
    std::erase_if(r.poses, [](const QPointer<Panneau>& q) { return q.isNull(); });
    r.poses.push_back(p);
    if (r.suiviPose)
        return;
    r.suiviPose = true;
    QObject::connect(&SuiviApparence::partage(), &SuiviApparence::aspectChange, qApp, [] {
        for (const auto& q : registre().poses)
            if (q)
                q->update();
    });
}

// Hides at once but defers the deletion, because this often runs inside a callback started by a
// button of the very panel being closed. Until the deletion the QPointer is still non-null:
// callers must erase or replace the entry before ranger(), which would otherwise show the panel
// again.
void fermer(Panneau* p) {
    if (!p)
        return;
    p->hide();
    p->deleteLater();
}

}  // namespace

Panneau::Panneau(QWidget* vue, const QString& etiquette) : PanneauFlottant(etiquette), vue_(vue) {
    auto* mise = new QVBoxLayout(this);
    mise->setContentsMargins(0, 0, 0, 0);
    // The layout reparents the view to the panel, so deleting the panel deletes the view and what
    // it holds.
    mise->addWidget(vue);
    // Mesuré une fois : le panneau ne change plus de taille.
    setFixedSize(sizeHint());
    // Sans compositeur, il se découpe à ses cartes et à leur bulle de fermeture
    // (angles droits) : sa marge transparente se peindrait en noir.
    definirForme([this](const QRect&) {
        QPainterPath forme;
        // The bubble overlaps the corner of its card. With the default odd-even rule the overlap
        // would become a hole; the winding rule keeps the union of both shapes.
        forme.setFillRule(Qt::WindingFill);
        for (QWidget* w : vue_->findChildren<QWidget*>()) {
            // Cards may be nested several widgets deep, so their origin is mapped into panel
            // coordinates.
            const QRectF r(w->mapTo(this, QPoint(0, 0)), w->size());
            if (w->objectName() == u"carte")
                forme.addRect(r);
            else if (qobject_cast<BulleDeFermeture*>(w))
                forme.addEllipse(r);
        }
        return forme;
    });
}

// Only presses that no child control has accepted arrive here. If the desktop does not take over
// the drag, the press follows the base class path.
void Panneau::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && glisserParLeBureau()) {
        e->accept();
        return;
    }
    PanneauFlottant::mousePressEvent(e);
}

Panneau* panneau(QWidget* vue, const QString& etiquette) {
    auto* p = new Panneau(vue, etiquette);
    suivreLApparence(p);
    return p;
}

// A proposal with a known key replaces the old one and moves to the end of the list, hence to the
// bottom of the proposals. The loop stops right after the erase, since the iterator is no longer
// valid.
void poserProposition(const QString& cle, Panneau* panneau, bool duMicro) {
    auto& liste = registre().propositions;
    for (auto it = liste.begin(); it != liste.end(); ++it)
        if (it->cle == cle) {
            fermer(it->panneau);
            liste.erase(it);
            break;
        }
    liste.push_back({cle, panneau, duMicro});
    ranger();
}

void poserAussi(const QString& cle, Panneau* panneau) {
    auto& liste = registre().aussi;
    for (auto it = liste.begin(); it != liste.end(); ++it)
        if (it->cle == cle) {
            fermer(it->panneau);
            liste.erase(it);
            break;
        }
    liste.push_back({cle, panneau});
    ranger();
}

void poserMicroRendu(Panneau* panneau) {
    auto& r = registre();
    // Posing the panel already in the slot must not close it; only a different one is closed
    // before being replaced.
    if (r.microRendu != panneau)
        fermer(r.microRendu);
    r.microRendu = panneau;
    ranger();
}

void poserFin(const QString& cle, Panneau* panneau) {
    auto& r = registre();
    if (r.fin && r.fin->panneau != panneau)
        fermer(r.fin->panneau);
    r.fin = Aussi{cle, panneau};
    ranger();
}

// Entries whose panel is gone are skipped, so they leave no gap on screen.
std::vector<Panneau*> pile() {
    const auto& r = registre();
    std::vector<Panneau*> ordre;
    for (const auto& p : r.propositions)
        if (p.panneau)
            ordre.push_back(p.panneau);
    for (const auto& a : r.aussi)
        if (a.panneau)
            ordre.push_back(a.panneau);
    if (r.microRendu)
        ordre.push_back(r.microRendu);
    if (r.fin && r.fin->panneau)
        ordre.push_back(r.fin->panneau);
    return ordre;
}

void ranger() {
    QScreen* ecran = QGuiApplication::primaryScreen();
    if (!ecran)
        return;
    const QRect zone = ecran->availableGeometry();
    int y = zone.top() + kMarge;
    for (Panneau* p : pile()) {
        // Starts from x plus width because QRect::right() is one less than the true edge. With a
        // zone of 1440 by 900 at the origin and cards 400 wide and 100 high, the first sits at
        // (1024, 16) and the second at (1024, 126).
        p->move(zone.x() + zone.width() - p->width() - kMarge, y);
        // This is also what first makes a newly posed panel visible.
        p->montrerDevant();
        y += p->height() + kEcart;
    }
}

void retirer(const QString& cle) {
    auto& liste = registre().propositions;
    const auto it = std::find_if(liste.begin(), liste.end(), [&](const Proposition& p) { return p.cle == cle; });
    if (it == liste.end())
        return;
    fermer(it->panneau);
    liste.erase(it);
    ranger();
}

void retirerAussiAuMicro(const QString& cle) {
    auto& liste = registre().aussi;
    const auto it = std::find_if(liste.begin(), liste.end(), [&](const Aussi& a) { return a.cle == cle; });
    if (it == liste.end())
        return;
    fermer(it->panneau);
    liste.erase(it);
    ranger();
}

void retirerLesPropositions() {
    for (const auto& p : registre().propositions)
        fermer(p.panneau);
    registre().propositions.clear();
    ranger();
}

void retirerLesAussiAuMicro() {
    for (const auto& a : registre().aussi)
        fermer(a.panneau);
    registre().aussi.clear();
    ranger();
}

void retirerMicroRendu() {
    fermer(registre().microRendu);
    registre().microRendu = nullptr;
    ranger();
}

void retirerFin() {
    if (registre().fin)
        fermer(registre().fin->panneau);
    registre().fin.reset();
    ranger();
}

// Matches the panel itself rather than its key, so a timer set for an old card cannot remove a
// newer one posed under the same key.
void retirer(Panneau* panneau) {
    auto& liste = registre().propositions;
    const auto it =
        std::find_if(liste.begin(), liste.end(), [&](const Proposition& p) { return p.panneau == panneau; });
    if (it == liste.end())
        return;
    fermer(it->panneau);
    liste.erase(it);
    ranger();
}

// A reference to the live list: posing or removing a proposal while iterating over it invalidates
// the iterators.
const std::vector<Proposition>& propositions() {
    return registre().propositions;
}
const std::vector<Aussi>& aussi() {
    return registre().aussi;
}
Panneau* microRendu() {
    return registre().microRendu;
}
Panneau* fin() {
    return registre().fin ? registre().fin->panneau.data() : nullptr;
}

void toutFermer() {
    auto& r = registre();
    for (const auto& p : r.propositions)
        fermer(p.panneau);
    for (const auto& a : r.aussi)
        fermer(a.panneau);
    fermer(r.microRendu);
    if (r.fin)
        fermer(r.fin->panneau);
    r.propositions.clear();
    r.aussi.clear();
    r.microRendu = nullptr;
    r.fin.reset();
    r.attentesDeFin.clear();
}

// ---- Les cartes ----

void proposer(const PropositionDeVeille& proposition) {
    const QString cle = proposition.cle;
    auto* vue = new VueProposition(
        proposition,
        [proposition](bool visio, bool enregistrer) {
            // Accepting only informs the watch; unlike the closing bubble, this callback does not
            // remove the card itself.
            VeilleReunions::partagee().accepter(proposition, visio, enregistrer);
        },
        [cle] { retirer(cle); });
    Panneau* p = panneau(vue, QStringLiteral("Proposition d'enregistrement"));
    poserProposition(cle, p, proposition.duMicro);
    if (proposition.duMicro || !proposition.reunion)
        return;
    const auto& horloge = Plateforme::Horloge::courante();
    // Negative once the meeting began over five minutes ago, hence the one-second floor. A start
    // in 2 minutes gives 120000 + 300000 = 420000 ms; a start 10 minutes ago gives -300000, raised
    // to 1000.
    const qint64 d = horloge.maintenant().msecsTo(proposition.reunion->debut) + kApresDebutMs;
    QPointer<Panneau> garde(p);
    p->garder(Plateforme::Horloge::courante().programmer(std::max<qint64>(1000, d), p, [garde] {
        if (garde)
            retirer(garde.data());
    }));
}

void proposerAussiAuMicro(const std::optional<Captation::IdentiteApplication>& identite, const QString& cle,
                          bool seuleVoix, std::function<void()> capter, std::function<void()> ignorer) {
    retirerAussiAuMicro(cle);
    auto* vue = new VueAussiAuMicro(
        identite, seuleVoix,
        [cle, capter = std::move(capter)] {
            // The card leaves the stack before the action runs, so whatever the action poses is
            // laid out without it. The captures remain usable afterwards because the panel's
            // deletion is deferred.
            retirerAussiAuMicro(cle);
            if (capter)
                capter();
        },
        [cle, ignorer = std::move(ignorer)] {
            retirerAussiAuMicro(cle);
            if (ignorer)
                ignorer();
        });
    poserAussi(cle, panneau(vue, VueAussiAuMicro::texteTitre(identite)));
}

void montrerSonCapte(const Captation::IdentiteApplication& identite, const QString& cle,
                     std::function<void()> nePasEnregistrer) {
    retirerAussiAuMicro(cle);
    auto* vue = new VueSonCapte(
        identite,
        [cle, nePasEnregistrer = std::move(nePasEnregistrer)] {
            retirerAussiAuMicro(cle);
            if (nePasEnregistrer)
                nePasEnregistrer();
        },
        [cle] { retirerAussiAuMicro(cle); });
    Panneau* p = panneau(vue, VueSonCapte::texteTitre(identite.nom));
    poserAussi(cle, p);
    // Ce panneau même, s'il est encore là.
    p->garder(Plateforme::Horloge::courante().programmer(kAvisMs, p, [p] {
        auto& liste = registre().aussi;
        const auto it = std::find_if(liste.begin(), liste.end(), [p](const Aussi& a) { return a.panneau == p; });
        if (it == liste.end())
            return;
        fermer(it->panneau);
        liste.erase(it);
        ranger();
    }));
}

void montrerMicroRendu(const Captation::IdentiteApplication& identite, const QDateTime& arretA,
                       std::function<void()> arreter, std::function<void()> continuer) {
    const QString titre = identite.nom + QStringLiteral(" a rendu le micro.");
    auto* vue = new VueMicroRendu(
        titre, arretA,
        [arreter = std::move(arreter)] {
            retirerMicroRendu();
            if (arreter)
                arreter();
        },
        [continuer = std::move(continuer)] {
            retirerMicroRendu();
            if (continuer)
                continuer();
        });
    poserMicroRendu(panneau(vue, titre));
}

void montrerFin(const QString& cle, const QString& titre, const QString& corps, const QString& noteId) {
    auto* vue = new VueFin(
        titre, corps,
        [noteId] {
            retirerFin();
            // Montrer la principale sur la note l'amène devant.
            IntentionsMac::partagees().ouvrirDansLaPrincipale(noteId);
        },
        [] { retirerFin(); });
    poserFin(cle, panneau(vue, QStringLiteral("Réunion terminée")));
    // The wait belongs to the registry and checks the key when it fires. If card A is posed at 0 s
    // and card B, with another key, at 10 s, A's wait at 30 s leaves B alone and B's closes it at
    // 40 s.
    registre().attentesDeFin.push_back(Plateforme::Horloge::courante().programmer(kAvisMs, qApp, [cle] {
        if (registre().fin && registre().fin->cle == cle)
            retirerFin();
    }));
}

PanneauxDeVeille panneauxDeVeille() {
    PanneauxDeVeille p;
    p.proposer = [](const PropositionDeVeille& proposition) { proposer(proposition); };
    p.retirerLesPropositions = [] { retirerLesPropositions(); };
    p.retirerLesAussiAuMicro = [] { retirerLesAussiAuMicro(); };
    p.fermerMicroRendu = [] {
        // Without a card there is nothing to close, and the test avoids a restacking that would
        // bring the other cards to the front again.
        if (microRendu())
            retirerMicroRendu();
    };
    p.retirer = [](const QString& cle) { retirer(cle); };
    p.retirerAussiAuMicro = [](const QString& cle) { retirerAussiAuMicro(cle); };
    p.propositionDuMicro = [](const QString& cle) {
        return std::any_of(propositions().begin(), propositions().end(),
                           [&](const Proposition& e) { return e.cle == cle && e.duMicro; });
    };
    p.propositionOuverte = [](const QString& cle) {
        return std::any_of(propositions().begin(), propositions().end(),
                           [&](const Proposition& e) { return e.cle == cle; });
    };
    p.proposerAussiAuMicro = [](const Captation::IdentiteApplication& identite, const QString& cle, bool seuleVoix,
                                std::function<void()> capter, std::function<void()> ignorer) {
        proposerAussiAuMicro(identite, cle, seuleVoix, std::move(capter), std::move(ignorer));
    };
    p.montrerSonCapte = [](const Captation::IdentiteApplication& identite, const QString& cle,
                           std::function<void()> nePasEnregistrer) {
        montrerSonCapte(identite, cle, std::move(nePasEnregistrer));
    };
    return p;
}

}  // namespace EncartReunion
