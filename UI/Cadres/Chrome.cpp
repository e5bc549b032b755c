/*
 * Stores optional values on widgets and works out what a given widget sees by climbing from it
 * towards the top. Each widget that received a value carries one PortePoses child, and
 * Chrome::valeurs visits those holders through audessus, keeping the first value met for each
 * field. A change goes out through the single Annonceur; a Suiveur whose widget lies under the
 * source then reads again and calls back only if the signature moved. Writing into Chrome::poses
 * directly announces nothing, so a write must be followed by changement, as poser and retirer do.
 * The Onglets functions convert tabs to and from text.
 */
#include "Chrome.h"

#include "EnteteEcran.h"
#include "UI/Composants/CadreDeFeuille.h"

#include <QtCore/QEvent>
#include <QtWidgets/QWidget>

namespace {

// Being a QObject child of the widget, it is deleted with it. Q_OBJECT is what lets porte
// recognise it with qobject_cast.
class PortePoses final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Chrome::Poses poses;
};

// Parmi les enfants de la vue, dont certains ne sont pas à nous (le moteur web, sans RTTI).
PortePoses* porte(const QWidget* vue) {
    for (QObject* o : vue->children())
        if (auto* p = qobject_cast<PortePoses*>(o))
            return p;
    return nullptr;
}

// A posed false or empty function still counts as posed: if the child poses false for estPousse
// and its parent poses true, the child's false stays.
template <typename T, typename V>
void prendre(V& champ, bool& pris, const std::optional<T>& pose) {
    if (!pris && pose) {
        champ = *pose;
        pris = true;
    }
}

// Ce qui décide de la forme d'une vue : les booléens, la génération, la
// présence des actions et la barre.
QString signature(const Chrome::Valeurs& v) {
    // Actions count only as present or absent, so swapping one non-empty function for another does
    // not call followers again. The dashes separate numbers of varying length: without them,
    // generation 1 before 23 would read like 12 before 3.
    return QStringLiteral("%1%2%3%4%5%6%7%8%9%10%11-%12-%13-%14%15%16%17")
        .arg(v.dansUneFeuille)
        .arg(bool(v.fermerLaFeuille))
        .arg(v.estPousse)
        .arg(v.colonneDeDetail)
        .arg(v.dansBarreDeFenetre)
        .arg(v.commandeDansLaBarre)
        .arg(bool(v.ouvrirFil))
        .arg(bool(v.allerALOnglet))
        .arg(v.noteCentree)
        .arg(bool(v.noteMontree))
        .arg(bool(v.barre))
        .arg(v.generationDetail)
        .arg(quintptr(v.barre.data()))
        .arg(bool(v.ouvrirNote))
        .arg(bool(v.ouvrirDossierDeNotes))
        .arg(bool(v.allerA))
        .arg(bool(v.replierLaBarre));
}

// Nothing is called at construction; the first reading waits for one of the events below or for a
// pose above the widget. Parenting to the widget ends the filter and the connection with it.
class Suiveur final : public QObject {
public:
    Suiveur(QWidget* vue, std::function<void(const Chrome::Valeurs&)> quand)
        : QObject(vue), vue_(vue), quand_(std::move(quand)) {
        vue->installEventFilter(this);
        connect(&Chrome::Annonceur::instance(), &Chrome::Annonceur::pose, this, [this](QWidget* source) {
            if (Chrome::estAuDessus(source, vue_))
                relire();
        });
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // ParentChange reaches only the widget that was itself moved; Show also catches a move
        // higher up by the time the widget appears again.
        if (o == vue_ &&
            (e->type() == QEvent::Polish || e->type() == QEvent::ParentChange || e->type() == QEvent::Show))
            relire();
        return false;
    }

private:
    void relire() {
        const Chrome::Valeurs v = Chrome::valeurs(vue_);
        const QString s = signature(v);
        if (vu_ && s == derniere_)
            return;
        // Recorded before the callback, so that a pose or event caused by quand_ itself finds the
        // same signature and stops there.
        vu_ = true;
        derniere_ = s;
        quand_(v);
    }
    QWidget* vue_;
    std::function<void(const Chrome::Valeurs&)> quand_;
    bool vu_ = false;
    QString derniere_;
};

}  // namespace

const QList<Onglet>& Onglets::tous() {
    static const QList<Onglet> t{Onglet::accueil, Onglet::discussions, Onglet::notes, Onglet::projets, Onglet::plus};
    return t;
}

QString Onglets::brut(Onglet o) {
    switch (o) {
        case Onglet::accueil:
            return QStringLiteral("accueil");
        case Onglet::discussions:
            return QStringLiteral("discussions");
        case Onglet::notes:
            return QStringLiteral("notes");
        case Onglet::projets:
            return QStringLiteral("projets");
        case Onglet::plus:
            return QStringLiteral("plus");
    }
    return {};
}

// Searches with brut itself, so both directions agree; a tab left out of tous() could not be read
// back.
std::optional<Onglet> Onglets::depuisBrut(const QString& brut) {
    for (Onglet o : tous())
        if (Onglets::brut(o) == brut)
            return o;
    return std::nullopt;
}

QString Onglets::libelle(Onglet o) {
    switch (o) {
        case Onglet::accueil:
            return QStringLiteral("Accueil");
        case Onglet::discussions:
            return QStringLiteral("Discussions");
        case Onglet::notes:
            return QStringLiteral("Notes");
        case Onglet::projets:
            return QStringLiteral("Projets");
        case Onglet::plus:
            return QStringLiteral("Plus");
    }
    return {};
}

Chrome::Annonceur& Chrome::Annonceur::instance() {
    static Annonceur a;
    return a;
}

// The holder is created on first use, which keeps it to one per widget. `vue` must not be null.
Chrome::Poses& Chrome::poses(QWidget* vue) {
    PortePoses* p = porte(vue);
    if (!p)
        p = new PortePoses(vue);
    return p->poses;
}

void Chrome::changement(QWidget* vue) {
    emit Annonceur::instance().pose(vue);
}

QWidget* Chrome::audessus(const QWidget* vue) {
    if (!vue)
        return nullptr;
    if (vue->isWindow())
        if (QWidget* w = Feuilles::presentateur(vue))
            return w;
    return vue->parentWidget();
}

// Everything under the window now has a different chain above it, hence the announcement from the
// window.
void Chrome::retenirPresentateur(QWidget* fenetre, QWidget* presentateur) {
    Feuilles::retenirPresentateur(fenetre, presentateur);
    changement(fenetre);
}

bool Chrome::estAuDessus(const QWidget* haut, const QWidget* vue) {
    for (const QWidget* w = vue; w; w = audessus(w))
        if (w == haut)
            return true;
    return false;
}

// Each field needs its own index in `pris`. A new field also has to enter signature, or followers
// will not hear of it.
Chrome::Valeurs Chrome::valeurs(const QWidget* vue) {
    Valeurs v;
    bool pris[16] = {};
    for (const QWidget* w = vue; w; w = audessus(w)) {
        const PortePoses* p = porte(w);
        if (!p)
            continue;
        const Poses& s = p->poses;
        prendre(v.dansUneFeuille, pris[0], s.dansUneFeuille);
        prendre(v.fermerLaFeuille, pris[1], s.fermerLaFeuille);
        prendre(v.estPousse, pris[2], s.estPousse);
        prendre(v.generationDetail, pris[3], s.generationDetail);
        prendre(v.colonneDeDetail, pris[4], s.colonneDeDetail);
        prendre(v.dansBarreDeFenetre, pris[5], s.dansBarreDeFenetre);
        prendre(v.commandeDansLaBarre, pris[6], s.commandeDansLaBarre);
        prendre(v.ouvrirFil, pris[7], s.ouvrirFil);
        prendre(v.allerALOnglet, pris[8], s.allerALOnglet);
        prendre(v.noteCentree, pris[9], s.noteCentree);
        prendre(v.noteMontree, pris[10], s.noteMontree);
        prendre(v.barre, pris[11], s.barre);
        prendre(v.ouvrirNote, pris[12], s.ouvrirNote);
        prendre(v.ouvrirDossierDeNotes, pris[13], s.ouvrirDossierDeNotes);
        prendre(v.allerA, pris[14], s.allerA);
        prendre(v.replierLaBarre, pris[15], s.replierLaBarre);
    }
    return v;
}

void Chrome::suivre(QWidget* vue, std::function<void(const Valeurs&)> quand) {
    new Suiveur(vue, std::move(quand));
}

// Passing false later does not withdraw a false already posed.
void Chrome::enfantAuTelephone(QWidget* vue, bool actif) {
    if (actif)
        poser(vue, &Poses::colonneDeDetail, false);
}

#include "Chrome.moc"
