/*
 * Builds the side panel where a note's conversation runs, and ties its life to the widget's
 * visibility. Showing the panel starts a coroutine that resumes the thread, launches a recipe
 * requested by the dock or reopens a recent conversation; hiding or destroying it makes the thread
 * quit. Recipes and follow-ups don't send anything themselves: they place a request in the view's
 * `demande()`, which the view shares with this panel. Buttons and pills follow the thread's
 * signals. Coroutines that use the panel after a wait first check through a QPointer that it still
 * exists.
 */
#include "UI/DiscussionDeportee/DiscussionDeportee.h"

#include "Core/Apparence/Format.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "Plateforme/Horloge.h"
#include "UI/Application/IntentionsMac.h"
#include "UI/BarreBasseNote/Recettes.h"
#include "UI/BarreBasseNote/StylesDuDock.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/DiscussionDeportee/PastilleDeRelance.h"
#include "UI/DiscussionVue/DiscussionVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QPropertyAnimation>
#include <QtGui/QKeyEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

// L'accueil d'un fil neuf : l'étincelle, puis la phrase.
QWidget* accueil() {
    auto* vue = new QWidget;
    auto* pile = new QVBoxLayout(vue);
    pile->setContentsMargins(20, 0, 20, 0);
    pile->setSpacing(8);
    auto* picto = new PictoVue(Picto::etincelle, 20, std::nullopt, std::nullopt, vue);
    picto->definirRole(&Palette::lien);
    picto->setAccessibleName(QString());
    pile->addWidget(picto, 0, Qt::AlignHCenter);
    auto* phrase = new Texte(DiscussionDeportee::phraseDAccueil, Typographie::texte(14, QFont::Normal),
                             &Palette::encreAttenuee, vue);
    phrase->setWordWrap(true);
    phrase->setAlignment(Qt::AlignHCenter);
    // The extra spacing tops the font's own height up to 22.75: a height of 17 gives 5.75, and a
    // font taller than 22.75 gives 0 rather than a negative value. It is measured on the label's
    // font, so the font must already be set.
    phrase->definirInterligne(std::max(0.0, 22.75 - QFontMetricsF(phrase->font()).height()));
    pile->addWidget(phrase);
    return vue;
}

}  // namespace

ElementsMenu DiscussionDeportee::elementsHistorique(const QList<ConversationSummary>& liste,
                                                    const std::optional<QString>& courante,
                                                    const QDateTime& maintenant,
                                                    const std::function<void(const QString&)>& choisir) {
    ElementsMenu elements;
    // With no conversation the menu holds this one help entry, without the group title that would
    // otherwise head an empty list.
    if (liste.isEmpty()) {
        ElementMenu aide;
        aide.genre = ElementMenu::Genre::aide;
        aide.titre = aucuneDiscussion;
        elements << aide;
        return elements;
    }
    elements << ElementMenu::groupe(QStringLiteral("Discussions de cette note"));
    // The list is cut, not sorted: 25 conversations give the first 20 in the order received, so
    // the caller decides what comes first.
    for (qsizetype i = 0; i < std::min<qsizetype>(liste.size(), premiersDeLHistorique); ++i) {
        const ConversationSummary& c = liste[i];
        // The id is copied because the action runs later, when the list passed by reference may be
        // gone.
        const QString id = c.id;
        ElementMenu e = ElementMenu::actionPicto(c.title.value_or(QStringLiteral("Discussion")), Picto::discussion,
                                                 [choisir, id] { choisir(id); });
        const QString quand = Format::quand(c.derniereActivite(), maintenant);
        if (!quand.isEmpty())
            e.sousTitre = quand;
        // An empty `courante` equals no id, so a new thread leaves all the entries unticked.
        e.coche = courante == id;
        elements << e;
    }
    return elements;
}

// The thread, the input and the recipes are created before the view, because the callbacks given
// to the view read them. Those callbacks capture `this`, and the view is a child of the panel.
// From here on the inputs are read through `entrees_`, since the parameter has been moved from.
DiscussionDeportee::DiscussionDeportee(Entrees entrees, QWidget* parent)
    : QWidget(parent), entrees_(std::move(entrees)) {
    setObjectName(QStringLiteral("discussionDeportee"));
    setFocusPolicy(Qt::StrongFocus);
    // Un fil ancré à la note, sans conversation ni projet au départ.
    fil_ = new FilDeDiscussion(std::nullopt, AncreDeDiscussion{entrees_.noteId}, std::nullopt, this);
    saisie_ = new SaisieDuFil(this);
    recettes_ = new RecettesDeNote(this);

    auto* pile = new QVBoxLayout(this);
    // La carte se peint dans les marges que l'hôte donne au panneau, l'ombre dessous.
    constexpr int marge = BarreBasseNote::CarteDePanneau::kMarge;
    // These margins match the card drawn in `paintEvent`, plus one pixel so that the content stays
    // inside its edge. With a margin of 20, the content starts at 11 and stops 31 from the bottom,
    // while the card runs from 10 to 30 from the bottom.
    pile->setContentsMargins(1, marge / 2 + 1, 1, marge * 3 / 2 + 1);
    PiecesDeLHote pieces;
    pieces.enTete = [this] { return entete(); };
    pieces.accueil = [] { return accueil(); };
    pieces.sousLaReponse = [this](const Message& m) { return relances(m); };
    pieces.avantLeChamp = [this] { return avantLeChamp(); };
    vue_ = new DiscussionVue(fil_, saisie_, entrees_.session, VarianteDuFil::panneau, pieces, this);
    vue_->definirPorte(entrees_.porte);
    vue_->definirAjoutSousLaReponse(true);
    vue_->definirDeplacer(false);
    vue_->prendreLeComposeurDeLaFabrique();
    pile->addWidget(vue_);
    for (auto signal : {&FilDeDiscussion::conversationIdChange, &FilDeDiscussion::envoiChange,
                        &FilDeDiscussion::detailChange})
        connect(fil_, signal, this, &DiscussionDeportee::suivreLeFil);
    // The signals announce changes only, so the header's starting state has to be set once by
    // hand.
    suivreLeFil();
    connect(recettes_, &RecettesDeNote::vueChangee, this, &DiscussionDeportee::remplirLaRangee);
    connect(fil_, &FilDeDiscussion::envoiChange, this, [this] {
        // The list is read when the signal arrives, so pills rebuilt since then are covered. A
        // pill created during a send gets its state in `remplirLaRangee`.
        for (auto* b : pastillesDeRecettes_)
            b->setEnabled(!fil_->envoi());
    });
}

QList<RecetteVue> DiscussionDeportee::rangee(const std::optional<VueRecettes>& vue) {
    if (!vue)
        return {};
    // `mid` accepts a shorter list: five recipes give the first three, two give both. Without a
    // catalogue the row is simply empty.
    return vue->rangeePour(vue->situation).mid(0, recettesDeLaRangee);
}

QString DiscussionDeportee::libelleDeRecette(const std::optional<VueRecettes>& vue, const QString& id) {
    if (vue) {
        for (const RecetteVue& r : vue->toutes())
            if (r.id == id)
                return r.libelle;
        // A situation may have no choice, hence the test on the optional before reading its id.
        for (const auto& r : vue->parSituation)
            if (r && r->id == id)
                return r->libelle;
        for (const QList<RecetteVue>& liste : vue->rangee)
            for (const RecetteVue& r : liste)
                if (r.id == id)
                    return r.libelle;
    }
    return QStringLiteral("Recette");
}

// La rangée de recettes, puis l'annonce de la transcription jointe.
QWidget* DiscussionDeportee::avantLeChamp() {
    auto* bloc = new QWidget;
    auto* pile = new QVBoxLayout(bloc);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);
    pile->addWidget(creerRangeeDeRecettes());
    auto* annonce = new Texte(directJoint, Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, bloc);
    annonce->setObjectName(QStringLiteral("directJoint"));
    annonce->setWordWrap(true);
    annonce->setAlignment(Qt::AlignHCenter);
    annonce->setContentsMargins(12, 0, 12, 4);
    pile->addWidget(annonce);
    // The pointer is stored before `suivreLeDirect` is called, since that method does nothing
    // while `annonce_` is null.
    annonce_ = annonce;
    suivreLeDirect();
    return bloc;
}

void DiscussionDeportee::suivreLeDirect() {
    if (annonce_)
        annonce_->setVisible(entrees_.directJoint && entrees_.directJoint());
}

QWidget* DiscussionDeportee::creerRangeeDeRecettes() {
    rangee_ = new QWidget;
    rangee_->setObjectName(QStringLiteral("rangeeDeRecettes"));
    // The old pills are forgotten, not deleted: they belong to the previous row widget.
    // `rangeeMontree_` is reset too, otherwise `remplirLaRangee` would find the same recipes and
    // leave the new row without pills. `idsDeLaRangee_` is kept, so rebuilding the row with the
    // same recipes plays no fade.
    pastillesDeRecettes_.clear();
    rangeeMontree_.reset();
    auto* ligne = new QHBoxLayout(rangee_);
    ligne->setContentsMargins(18, 0, 18, 8);
    ligne->setSpacing(14);
    // The stretch and the button for the whole catalogue stay at the end, because pills are
    // inserted from index 0 in front of them.
    ligne->addStretch(1);
    ligne->addWidget(new BoutonDeRecette(Picto::grille, QStringLiteral("Toutes les recettes"), QString(),
                                         [this] { ouvrirToutesLesRecettes(); }, rangee_));
    remplirLaRangee();
    return rangee_;
}

// Brings the row in line with the catalogue, with two levels of comparison. Identical recipes
// change nothing; the same ids with another label or description rebuild the pills without a fade;
// other ids, or another order, rebuild them with one. For example, from A, B, C, a new label on B
// redraws at once, while A, B, D fades in.
void DiscussionDeportee::remplirLaRangee() {
    if (!rangee_)
        return;
    const QList<RecetteVue> recettes = rangee(recettes_->vue());
    // La même rangée publiée encore : les pastilles restent (et leur fondu continue).
    if (rangeeMontree_ && *rangeeMontree_ == recettes)
        return;
    rangeeMontree_ = recettes;
    QStringList ids;
    for (const RecetteVue& r : recettes)
        ids << r.id;
    const bool change = ids != idsDeLaRangee_;
    idsDeLaRangee_ = ids;
    // `exchange` empties the member before the deletion starts, so the list never holds pointers
    // to deleted pills.
    qDeleteAll(std::exchange(pastillesDeRecettes_, {}));
    auto* ligne = static_cast<QHBoxLayout*>(rangee_->layout());
    int rang = 0;
    // Une autre liste de recettes entre en fondu, sauf mouvement réduit.
    const int duree = change ? dureeDuFondu(Theme::mouvementReduit()) : 0;
    for (const RecetteVue& r : recettes) {
        // An empty description is replaced by the label. The action copies the id and the label,
        // because `recettes` is local to this call.
        auto* b = new BoutonDeRecette(Picto::recette, r.libelle, r.description.isEmpty() ? r.libelle : r.description,
                                      [this, id = r.id, libelle = r.libelle] { lancerRecette(id, libelle); }, rangee_);
        b->setEnabled(!fil_->envoi());
        ligne->insertWidget(rang++, b);
        pastillesDeRecettes_ << b;
        if (duree > 0) {
            auto* effet = new QGraphicsOpacityEffect(b);
            // Opacity is set to zero before the animation starts, so the pill can't appear at full
            // strength first. The animation is a child of the pill and goes with it if the row is
            // rebuilt midway.
            effet->setOpacity(0);
            b->setGraphicsEffect(effet);
            auto* fondu = new QPropertyAnimation(effet, "opacity", b);
            fondu->setObjectName(QStringLiteral("fondu"));
            fondu->setDuration(duree);
            fondu->setStartValue(0.0);
            fondu->setEndValue(1.0);
            fondu->setEasingCurve(QEasingCurve::OutCubic);
            // Au bout, plus d'effet : la pastille se peint comme les autres.
            connect(fondu, &QPropertyAnimation::finished, b, [b] { b->setGraphicsEffect(nullptr); });
            fondu->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
}

// La recette part dans la conversation montrée, avec le texte du composeur.
void DiscussionDeportee::lancerRecette(const QString& id, const QString& libelle) {
    // The request carries a recipe and no text of its own. The row, the full catalogue sheet and
    // the dock all end here.
    vue_->demande().definir(DemandeDEnvoi{std::nullopt, RecetteLancee{id, libelle}});
}

void DiscussionDeportee::ouvrirToutesLesRecettes() {
    if (!entrees_.session)
        return;
    // The sheet's callback may run after the panel has been destroyed, so it holds a guarded
    // pointer instead of `this`. The label is looked up at the moment of choice, in the catalogue
    // held then.
    QPointer<DiscussionDeportee> moi(this);
    FeuilleModale* feuille = BarreBasseNote::FeuilleToutesLesRecettes::presenter(
        this, entrees_.session->api(), entrees_.noteId, [](const RecetteVue&) { return std::optional<QString>(); },
        [moi](const QString& id) {
            if (!moi)
                return;
            moi->lancerRecette(id, libelleDeRecette(moi->recettes_->vue(), id));
        },
        {});
    feuille->setObjectName(QStringLiteral("toutesLesRecettes"));
}

DiscussionDeportee::~DiscussionDeportee() {
    // The thread is a child object, so it is still alive here: Qt deletes children later, in the
    // base destructor. After a hide this is a second call to `quitter`.
    fil_->quitter();
}

// Sous la dernière réponse : « Développer », puis l'ajout à la note quand la note l'accepte.
QWidget* DiscussionDeportee::relances(const Message& m) {
    // `vue_` stays null while the view's own constructor runs; a call made during that time gets
    // no row.
    if (!vue_)
        return nullptr;
    auto* rangee = new QWidget;
    rangee->setObjectName(QStringLiteral("relances"));
    auto* ligne = new QHBoxLayout(rangee);
    ligne->setContentsMargins(0, 8, 0, 0);
    ligne->setSpacing(6);
    QPointer<DiscussionVue> vue = vue_;
    auto* developper = new PastilleDeRelance(QStringLiteral("Développer"), [vue] {
        if (vue)
            vue->demande().definir(DemandeDEnvoi{QStringLiteral("Développez."), std::nullopt});
    }, rangee);
    developper->setEnabled(!fil_->envoi());
    // The button is the connection's context, so the connection ends with it when the row is
    // replaced. The line before sets the starting state, which the signal would not announce.
    connect(fil_, &FilDeDiscussion::envoiChange, developper, [developper, fil = fil_] {
        developper->setEnabled(!fil->envoi());
    });
    ligne->addWidget(developper, 0, Qt::AlignVCenter);
    // The button needs both the note's agreement and an add function supplied by the view; if
    // either is missing, the row keeps only the first pill. The message text is copied, so the
    // click does not depend on `m`.
    if (entrees_.porte && entrees_.porte->peutAjouter) {
        if (auto ajouter = vue_->ajoutALaNote())
            ligne->addWidget(new PastilleDeRelance(QStringLiteral("Ajouter à la note"),
                                                   [ajouter, texte = m.content] { ajouter(texte); }, rangee),
                             0, Qt::AlignVCenter);
    }
    ligne->addStretch(1);
    return rangee;
}

QWidget* DiscussionDeportee::entete() {
    auto* rangee = new QWidget;
    rangee->setFixedHeight(50);
    auto* ligne = new QHBoxLayout(rangee);
    ligne->setContentsMargins(12, 0, 12, 0);
    ligne->setSpacing(4);

    // L'historique de la note : relu à chaque ouverture du menu.
    QPointer<FilDeDiscussion> fil = fil_;
    historique_ = MenuQuorel::creer(
        300, QStringLiteral("Discussions de cette note"),
        [fil](bool ouvert) {
            // Loading starts on opening and is not waited for; closing triggers nothing. The
            // entries come from the other callback below, which reads the history the thread holds
            // when it is called.
            if (ouvert && fil)
                lancerEnFond(fil->chargerHistorique());
        },
        false, false,
        [rangee](QPainter& p, const QRectF& r, bool ouvert) {
            if (ouvert) {
                QPainterPath fond;
                fond.addRoundedRect(r, 8, 8);
                p.fillPath(fond, Theme::couleur(&Palette::neutreSurvol, rangee));
            }
            const QColor c = Theme::couleur(&Palette::encreAttenuee, rangee);
            // The offsets add up to the size given below: 6 + 17 + 2 + 12 + 6 = 43. Subtracting
            // 8.5 and 6 centres icons of 17 and 12 vertically, so changing an icon size means
            // changing its offset and the width too.
            PictoVue::dessiner(p, Picto::horloge, QPointF(r.left() + 6, r.center().y() - 8.5), 17, c);
            PictoVue::dessiner(p, Picto::chevronBas, QPointF(r.left() + 6 + 17 + 2, r.center().y() - 6), 12, c);
        },
        QSize(6 + 17 + 2 + 12 + 6, 32),
        [fil] {
            if (!fil)
                return ElementsMenu{};
            return elementsHistorique(fil->historique(), fil->conversationId(),
                                      Plateforme::Horloge::courante().maintenant(), [fil](const QString& id) {
                                          if (fil)
                                              lancerEnFond(fil->changerDeDiscussion(id));
                                      });
        },
        rangee);
    historique_->setToolTip(QStringLiteral("Discussions de cette note"));
    ligne->addWidget(historique_);
    ligne->addStretch(1);

    // This helper captures the row and its layout by reference, so it must not outlive this
    // function. Buttons appear in the order of the calls.
    const auto bouton = [&](Picto picto, const QString& libelle, std::function<void()> action) {
        auto* b = new BoutonDePanneau(picto, libelle, std::move(action), rangee);
        ligne->addWidget(b);
        return b;
    };
    // Les fichiers, seulement avec une conversation chargée.
    fichiers_ = bouton(Picto::trombone, QStringLiteral("Fichiers de la discussion"), [this] { ouvrirLesFichiers(); });
    reglages_ = bouton(Picto::jauge, QStringLiteral("Réglages de la discussion"), [this] { ouvrirLesReglages(); });
    nouvelle_ = bouton(Picto::nouvelleDiscussion, QStringLiteral("Nouvelle discussion"), [this] { nouvelleDiscussion(); });
    agrandir_ = bouton(Picto::pleinEcran, QStringLiteral("Agrandir"), [this] { lancerEnFond(agrandirLaDiscussion()); });
    replier_ = bouton(Picto::replier, QStringLiteral("Replier"), [this] {
        if (entrees_.fermer)
            entrees_.fermer();
    });
    return rangee;
}

QAbstractButton* DiscussionDeportee::bouton(const QString& libelle) const {
    // The search goes by accessible name, so changing a button's name changes what callers must
    // pass. The pointers are null until the header is built. The history menu is not among the
    // candidates.
    for (QAbstractButton* b : {fichiers_, reglages_, nouvelle_, agrandir_, replier_})
        if (b && b->accessibleName() == libelle)
            return b;
    return nullptr;
}

// Applies three different conditions: the files need a loaded detail, a new discussion needs an
// existing conversation and no send in progress, and enlarging needs only the conversation. During
// a send in a conversation that has an id, enlarging therefore stays available while the new
// discussion is disabled. Each pointer is tested because the header may not be built yet.
void DiscussionDeportee::suivreLeFil() {
    if (fichiers_)
        fichiers_->setVisible(fil_->detail().has_value());
    if (nouvelle_)
        nouvelle_->setEnabled(fil_->conversationId().has_value() && !fil_->envoi());
    if (agrandir_)
        agrandir_->setEnabled(fil_->conversationId().has_value());
}

void DiscussionDeportee::ouvrirLesFichiers() {
    // The test is repeated here because the method is public and can be called without going
    // through the button, which is hidden in that case.
    if (fil_->detail())
        vue_->feuille().definir(FeuilleDeDiscussion::espaceTravail);
}

void DiscussionDeportee::ouvrirLesReglages() {
    vue_->feuille().definir(FeuilleDeDiscussion::reglages);
}

void DiscussionDeportee::renommer() {
    vue_->renommer();
}

// Moves to an empty thread and also clears the text, the attachments and the pending request, so
// nothing prepared for the previous conversation follows. A recipe from the dock, by contrast,
// leaves the input as it is. The thread change is launched without being waited for.
void DiscussionDeportee::nouvelleDiscussion() {
    lancerEnFond(fil_->changerDeDiscussion(std::nullopt));
    saisie_->definirTexte(QString());
    saisie_->definirPieces({});
    vue_->demande().definir(std::nullopt);
    if (vue_->composeur())
        vue_->composeur()->setFocus();
}

QCoro::Task<> DiscussionDeportee::agrandirLaDiscussion() {
    // The id is copied before the wait: the conversation shown when the user asked is the one
    // handed over, even if the panel changes thread meanwhile.
    const auto id = fil_->conversationId();
    if (!id)
        co_return;
    QPointer<DiscussionDeportee> garde(this);
    // La note enregistre d'abord ce qu'elle a en attente (le résultat n'arrête rien).
    const std::optional<PorteDeLaNote> porte = entrees_.porte;
    if (porte && porte->purger)
        co_await porte->purger();
    // After the wait, `this` may be gone, so the guard comes before any access to a member.
    if (!garde)
        co_return;
    if (entrees_.ouvrirFil)
        entrees_.ouvrirFil(FilAOuvrir::existant(*id));
    else
        IntentionsMac::partagees().ouvrirConversationDansLaPrincipale(*id);
    if (entrees_.agrandir)
        entrees_.agrandir(*id);
}

// Runs at each showing, not just the first. Recipes load in parallel, without delaying the thread.
// The requested recipe is read once, before the waits, and so decides which branch is taken.
QCoro::Task<> DiscussionDeportee::demarrer() {
    QPointer<DiscussionDeportee> garde(this);
    QPointer<FilDeDiscussion> fil = fil_;
    lancerEnFond(recettes_->charger(QStringLiteral("note:") + entrees_.noteId));
    const std::optional<QString> recette = entrees_.recetteALancer ? entrees_.recetteALancer() : std::nullopt;
    // Reprise d'un fil déjà démarré ; une recette du dock dans un fil neuf ;
    // sinon la conversation récente de la note.
    if (fil_->demarrerDansLePanneau(entrees_.session)) {
        co_await fil->reprendre();
        // A resumed thread is restored before the recipe goes, so `lancerDepuisLeDock` can see
        // whether a conversation is shown and open a new thread if so.
        if (garde && recette)
            lancerEnFond(lancerDepuisLeDock(*recette));
    } else if (recette) {
        // The recipe needs a new thread, so the recent conversation is not reopened; the first
        // loading is closed directly instead.
        fil_->finirLePremierChargement();
        lancerEnFond(lancerDepuisLeDock(*recette));
    } else {
        co_await fil->rouvrirLaDerniere(Plateforme::Horloge::courante().maintenant());
    }
    if (!garde)
        co_return;
    // Le composeur prend le clavier un instant après.
    focus_ = Plateforme::Horloge::courante().programmer(80, this, [this] {
        if (vue_->composeur())
            vue_->composeur()->setFocus();
    });
}

// A request made before the start is left with the host: nothing is cleared here, so `demarrer`
// can still read it.
void DiscussionDeportee::recetteDemandee() {
    // Avant le démarrage, c'est le démarrage qui la prend.
    if (!fil_->demarre() || !entrees_.recetteALancer)
        return;
    if (const auto id = entrees_.recetteALancer())
        lancerEnFond(lancerDepuisLeDock(*id));
}

// The id is taken by value because the coroutine uses it after its waits, when a caller's string
// could be gone.
QCoro::Task<> DiscussionDeportee::lancerDepuisLeDock(QString id) {
    // Prise une fois.
    if (entrees_.viderLaRecette)
        entrees_.viderLaRecette();
    QPointer<DiscussionDeportee> garde(this);
    // The catalogue is needed here for the label alone. If it is still absent after loading, the
    // recipe goes anyway under the default label.
    if (!recettes_->vue()) {
        co_await recettes_->charger(QStringLiteral("note:") + entrees_.noteId);
        if (!garde)
            co_return;
    }
    const QString libelle = libelleDeRecette(recettes_->vue(), id);
    // Une conversation montrée, ou une question qui part : la recette va dans un fil neuf.
    if (fil_->conversationId() || fil_->provisoire()) {
        co_await fil_->ouvrir(std::nullopt);
        if (!garde)
            co_return;
    }
    lancerRecette(id, libelle);
}

void DiscussionDeportee::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Hiding makes the thread quit, so each showing has to start it again; `demarrer` tells a
    // resumption from a first start.
    lancerEnFond(demarrer());
}

void DiscussionDeportee::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    fil_->quitter();
}

void DiscussionDeportee::keyPressEvent(QKeyEvent* e) {
    // Échap replie le panneau.
    if (e->key() == Qt::Key_Escape && entrees_.fermer) {
        // Returning here keeps the key from going on to the parent. Without a `fermer` callback,
        // Escape takes the ordinary route through the base class.
        entrees_.fermer();
        return;
    }
    QWidget::keyPressEvent(e);
}

void DiscussionDeportee::paintEvent(QPaintEvent*) {
    QPainter p(this);
    constexpr double marge = BarreBasseNote::CarteDePanneau::kMarge;
    // The gap is split unevenly, half a margin above and one and a half below, to leave room for
    // the shadow. These proportions must change together with the layout margins set in the
    // constructor.
    BarreBasseNote::dessinerCarteDePanneau(p, QRectF(contentsRect()).adjusted(0, marge / 2, 0, -marge * 1.5), this);
}
