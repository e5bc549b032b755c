/*
 * Shows one note in a window by drawing the current vue of a FenetreNoteModele: the page, a
 * failure with a retry button, a spinner, or a waiting text. The session, the recorder and the Mac
 * intentions feed the model through signals, and the model's own signals lead to montrer, which
 * picks the widget in pile_. The page comes from a factory shared by all windows or, failing that,
 * from the one given to the constructor. It is built once, when the model first has a note to
 * show.
 */
#include "UI/FenetreNote/FenetreNote.h"

#include "Core/Agenda/Agenda.h"
#include "Core/Session/Session.h"
#include "Plateforme/Horloge.h"
#include "UI/Application/Enregistreur.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/Composants/BandeauToast.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

#include <qcoro/qcorotask.h>

namespace {

// A static local, created empty at the first call and shared by all windows. Callers test it
// before use, because calling an empty std::function throws.
FenetreNote::FabriqueDePage& fabriquePartagee() {
    static FenetreNote::FabriqueDePage f;
    return f;
}

// The pointer is passed by value, so the coroutine keeps its own copy in its frame and does not
// depend on the lambda that started it.
QCoro::Task<> relancer(QPointer<FenetreNoteModele> modele) {
    if (modele)
        co_await modele->charger();
}

// Equal stretches above and below centre the content vertically. Adding it to the layout makes
// cadre its parent, whatever parent it had before.
QWidget* auCentre(QWidget* contenu, QWidget* parent) {
    auto* cadre = new QWidget(parent);
    auto* l = new QVBoxLayout(cadre);
    l->setContentsMargins(0, 0, 0, 0);
    l->addStretch();
    l->addWidget(contenu, 0, Qt::AlignHCenter);
    l->addStretch();
    return cadre;
}

}  // namespace

// A new factory serves pages built from now on; a window that already has its page keeps it.
void FenetreNote::definirFabriqueDePage(FabriqueDePage fabrique) {
    fabriquePartagee() = std::move(fabrique);
}

const FenetreNote::FabriqueDePage& FenetreNote::fabriqueDePage() {
    return fabriquePartagee();
}

namespace {
std::function<FenetreNote::Purge(QWidget*)>& purgePartagee() {
    static std::function<FenetreNote::Purge(QWidget*)> p;
    return p;
}
}  // namespace

void FenetreNote::definirPurgeDePage(std::function<Purge(QWidget* page)> purge) {
    purgePartagee() = std::move(purge);
}

// Returns an empty Purge when the page is not built yet or no purge function was registered, so
// the caller must allow for that.
FenetreNote::Purge FenetreNote::purgeDeLaPage() const {
    if (!page_ || !purgePartagee())
        return {};
    return purgePartagee()(page_);
}

FenetreNoteModele::Services FenetreNote::servicesDe(Session& session) {
    FenetreNoteModele::Services s;
    s.api = &session.api();
    // Reading a key uses it up. If it has a meeting and is marked for starting, the first call
    // returns both; a second call with the same key returns no meeting and demarrer false.
    s.consommer = [](const QString& cle) {
        IntentionsMac& intentions = IntentionsMac::partagees();
        FenetreNoteModele::ReunionDeLaCle notee;
        if (auto i = intentions.reunionsParFenetre.constFind(cle); i != intentions.reunionsParFenetre.cend()) {
            // The value is copied out before erase, which invalidates the iterator.
            notee.reunion = *i;
            intentions.reunionsParFenetre.erase(i);
        }
        // remove answers whether the key was in the set, so one call both reads the mark and
        // clears it.
        notee.demarrer = intentions.avecDemarrage.remove(cle);
        return notee;
    };
    // These three functions query the clock, the agenda and the recorder at each call, so the
    // model gets the present state and not the one at construction.
    s.reunionEnCours = [] { return Agenda::reunionEnCours(Plateforme::Horloge::courante().maintenant()); };
    s.noteEnregistree = [] { return Enregistreur::partage().noteId(); };
    s.empechement = [] { return Enregistreur::partage().empechementAuDemarrage(); };
    return s;
}

FenetreNote::FenetreNote(QString cle, Session& session, FabriqueDePage provisoire, QWidget* parent)
    : FenetreNote(std::move(cle), session, servicesDe(session), std::move(provisoire), parent) {}

// The other constructor delegates here with the services from servicesDe; this one lets the caller
// supply its own.
FenetreNote::FenetreNote(QString cle, Session& session, FenetreNoteModele::Services services, FabriqueDePage provisoire,
                         QWidget* parent)
    : QWidget(parent), session_(&session), provisoire_(std::move(provisoire)) {
    setObjectName(QStringLiteral("fenetreNote"));
    setMinimumSize(500, 520);
    modele_ = new FenetreNoteModele(std::move(cle), std::move(services), this);
    pile_ = new QStackedLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);

    portePage_ = new QWidget(this);
    portePage_->setObjectName(QStringLiteral("page"));
    auto* lp = new QVBoxLayout(portePage_);
    lp->setContentsMargins(0, 0, 0, 0);
    // The first widget added to a stacked layout becomes current, so this still empty holder is
    // what pile_ shows until montrer chooses.
    pile_->addWidget(portePage_);

    auto* colonne = new QWidget(this);
    auto* lc = new QVBoxLayout(colonne);
    lc->setContentsMargins(0, 0, 0, 0);
    lc->setSpacing(10);
    texteEchec_ =
        new Texte(FenetreNoteModele::texteEchec, Typographie::texte(13, QFont::Normal), &Palette::encre, colonne);
    lc->addWidget(texteEchec_, 0, Qt::AlignHCenter);
    // La raison d'un enregistrement qui n'a pas pu démarrer (aucune note n'a été créée).
    raisonEchec_ = new Texte(QString(), Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, colonne);
    raisonEchec_->setWordWrap(true);
    raisonEchec_->setAlignment(Qt::AlignHCenter);
    raisonEchec_->setMaximumWidth(420);
    raisonEchec_->hide();
    lc->addWidget(raisonEchec_, 0, Qt::AlignHCenter);
    auto* reessayer = new BoutonDiscret(QStringLiteral("Réessayer"), std::nullopt, 32, false, colonne);
    reessayer->setObjectName(QStringLiteral("reessayer"));
    lc->addWidget(reessayer, 0, Qt::AlignHCenter);
    connect(reessayer, &QAbstractButton::clicked, this,
            [this] { lancerEnFond(relancer(QPointer<FenetreNoteModele>(modele_))); });
    echec_ = auCentre(colonne, this);
    echec_->setObjectName(QStringLiteral("echec"));
    pile_->addWidget(echec_);

    rouet_ = auCentre(new Rouet(18, std::nullopt, this), this);
    rouet_->setObjectName(QStringLiteral("rouet"));
    pile_->addWidget(rouet_);

    attente_ = new QWidget(this);
    auto* la = new QVBoxLayout(attente_);
    la->setContentsMargins(24, 24, 24, 24);
    auto* texte = new Texte(FenetreNoteModele::texteAttente, Typographie::texte(13, QFont::Normal),
                            &Palette::encreAttenuee, attente_);
    texte->setAlignment(Qt::AlignCenter);
    texte->setWordWrap(true);
    la->addStretch();
    la->addWidget(texte);
    la->addStretch();
    attente_->setObjectName(QStringLiteral("attente"));
    pile_->addWidget(attente_);

    new BandeauToast(98, this);

    // Both signals lead to montrer because a page needs the page vue and a loaded note, in
    // whichever order they come. Repeated calls are harmless to the page, which is built only
    // while page_ is null.
    connect(modele_, &FenetreNoteModele::vueChange, this, &FenetreNote::montrer);
    connect(modele_, &FenetreNoteModele::noteChange, this, &FenetreNote::montrer);
    connect(&session, &Session::etatChange, this, &FenetreNote::suivreLaSession);
    connect(&session, &Session::bootChange, this, &FenetreNote::suivreLaSession);
    // Une note que l'enregistreur a tenue n'est pas rangée à la fermeture.
    connect(&Enregistreur::partage(), &Enregistreur::noteIdChange, modele_, &FenetreNoteModele::suivreLEnregistreur);
    connect(&IntentionsMac::partagees(), &IntentionsMac::noteDansLaPrincipaleChange, this, [this] {
        // The signal may also come with no request present; only an actual one is passed to the
        // model.
        if (const auto& demande = IntentionsMac::partagees().noteDansLaPrincipale())
            modele_->noteDemandeeDansLaPrincipale(demande->id);
    });
    // Called once by hand after the connections, so the model learns the session's present state
    // without waiting for a change.
    suivreLaSession();
}

FenetreNote::~FenetreNote() {
    // Fenêtre à elle seule, elle se cache encore entière : la page qui disparaît (son bail rendu, son en-tête
    // refait) ne touche pas une fenêtre à moitié défaite.
    if (isWindow() && isVisible())
        hide();
    // The model is a child of this window and is destroyed only after this body, so it can still
    // be called here.
    modele_->disparaitre();
}

void FenetreNote::suivreLaSession() {
    if (!session_)
        return;
    const auto& boot = session_->boot();
    // Before the boot data is there, the organisation is passed as nullopt, not as an empty id.
    modele_->suivreSession(session_->etat().genre, boot ? std::optional(boot->org.id) : std::nullopt);
}

QWidget* FenetreNote::vueMontree() const {
    return pile_->currentWidget();
}

void FenetreNote::montrer() {
    switch (modele_->vue()) {
        case FenetreNoteModele::Vue::page:
            if (!page_ && modele_->note()) {
                // The shared factory comes first, then provisoire_. With neither, or if the
                // factory returns null, the empty holder is shown and the next call to montrer
                // tries again.
                const FabriqueDePage& fabrique = fabriquePartagee() ? fabriquePartagee() : provisoire_;
                if (fabrique)
                    page_ = fabrique(modele_->page(), portePage_);
                if (page_) {
                    // The page is put under portePage_ even if the factory gave it another parent.
                    // Changing a widget's parent hides it, hence the show() below.
                    page_->setParent(portePage_);
                    portePage_->layout()->addWidget(page_);
                    page_->show();
                }
            }
            pile_->setCurrentWidget(portePage_);
            break;
        case FenetreNoteModele::Vue::echec: {
            // With a refusal, the title is titreRefus and the reason appears under it; without
            // one, the general text is set and the reason hidden. Both labels are set each time
            // because this widget serves successive failures.
            const auto& refus = modele_->refusDuDemarrage();
            texteEchec_->setText(refus ? FenetreNoteModele::titreRefus : FenetreNoteModele::texteEchec);
            raisonEchec_->setText(refus.value_or(QString()));
            raisonEchec_->setVisible(refus.has_value());
            pile_->setCurrentWidget(echec_);
            break;
        }
        case FenetreNoteModele::Vue::rouet:
            pile_->setCurrentWidget(rouet_);
            break;
        case FenetreNoteModele::Vue::attente:
            pile_->setCurrentWidget(attente_);
            break;
    }
}

void FenetreNote::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The colour is looked up at each paint, so a repaint picks up the theme in force.
    p.fillRect(rect(), Theme::couleur(&Palette::fond, this));
}
