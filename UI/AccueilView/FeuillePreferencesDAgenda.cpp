/*
 * Builds the agenda preferences sheet in two blocks: one redrawn from a model's state, the other
 * made once from settings kept on this computer. Showing the sheet starts a read in the
 * background; the model then signals each change, and refaire() redraws the first block from
 * whatever state it finds. The switches and buttons there hold no state of their own: a click
 * calls the model, and the result comes back through the same signal. The local switches bypass
 * the model and write straight to their own settings.
 */
#include "UI/AccueilView/FeuillePreferencesDAgenda.h"
#include "UI/AccueilView/SectionAVenir.h"

#include "Core/Modeles/VuesServies/VueConnecteurs.h"
#include "Core/Issue.h"
#include "Core/Veille/VeilleReunions.h"
#include "UI/Application/EtatBarreDesMenus.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QGraphicsOpacityEffect>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <memory>

// The content widget and the model must exist before the base class is built, since the base takes
// the content as an argument; delegating creates both first and passes them on.
FeuillePreferencesDAgenda::FeuillePreferencesDAgenda(Session& session, qint64 page,
                                                     PreferencesDAgendaModele::Poser poser,
                                                     std::function<void()> connecter, QWidget* parent)
    : FeuillePreferencesDAgenda(new QWidget,
                                new PreferencesDAgendaModele(session, page, std::move(poser), std::move(connecter)),
                                parent) {}

FeuillePreferencesDAgenda::FeuillePreferencesDAgenda(QWidget* contenu, PreferencesDAgendaModele* modele,
                                                     QWidget* parent)
    : FeuilleQuorel(QStringLiteral("Préférences de l'agenda"), std::nullopt, std::nullopt, nullptr, std::nullopt,
                    nullptr, std::nullopt, TailleDeFeuille::etroite, true, Detentes{Detente::moyenne(), Detente::grande()}, contenu,
                    parent),
      modele_(modele) {
    setObjectName(QStringLiteral("FeuillePreferencesDAgenda"));
    // The model was created without a parent, so it is adopted here and is destroyed with the
    // sheet.
    modele_->setParent(this);
    auto* l = new QVBoxLayout(contenu);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(20);
    // The redrawn block has its own host and layout, so refaire() can empty servi_ without
    // touching the local group added below it.
    auto* porte = new QWidget(contenu);
    servi_ = new QVBoxLayout(porte);
    servi_->setContentsMargins(0, 0, 0, 0);
    servi_->setSpacing(10);
    l->addWidget(porte);

    // « Sur cet ordinateur » : hors de la lecture, jamais éteints.
    auto* groupe = new GroupeDeFeuille(QStringLiteral("Sur cet ordinateur"), std::nullopt, std::nullopt, false, contenu);
    auto& barre = ReglageBarreDesMenus::partage();
    // The switch starts from the shared setting's current value. The connection below uses the
    // switch as its context, so it ends when the switch is destroyed even though the setting is
    // shared.
    auto* icone = new CarteBascule(
        std::nullopt, QStringLiteral("Afficher Quorel dans la zone de notification"),
        QStringLiteral("Nouvelle conversation, nouvelle note, vos prochaines réunions et l'enregistrement en cours, "
                       "depuis n'importe quelle application."),
        barre.affiche(), false, false, [](bool actif) { ReglageBarreDesMenus::partage().definir(actif); });
    icone->setObjectName(QStringLiteral("barreDesMenus"));
    // Le réglage change aussi ailleurs (les réglages, le menu de l'icône) : l'interrupteur le suit.
    connect(&barre, &ReglageBarreDesMenus::afficheChange, icone,
            [icone] { icone->definirActif(ReglageBarreDesMenus::partage().affiche()); });
    groupe->ajouter(icone);
    // Le réglage écrit, puis relu dans l'interrupteur.
    auto carte = std::make_shared<QPointer<CarteBascule>>();
    // The callback is passed to the constructor before the card's address is known, so it captures
    // a shared slot that is filled just after. Reading the setting back means the switch shows
    // what was really kept: if a request for true leaves active() at false, the switch returns to
    // off.
    auto* proposer = new CarteBascule(
        std::nullopt, QStringLiteral("Proposer d'enregistrer les réunions"),
        QStringLiteral("Quand une autre application ouvre votre micro, ou qu'une réunion de votre agenda commence."),
        VeilleReunions::active(), false, false, [carte](bool actif) {
            VeilleReunions::definirActive(actif);
            if (*carte)
                (*carte)->definirActif(VeilleReunions::active());
        });
    *carte = proposer;
    groupe->ajouter(proposer);
    l->addWidget(groupe);
    l->addStretch();

    connect(modele_, &PreferencesDAgendaModele::change, this, &FeuillePreferencesDAgenda::refaire);
    // First drawing, from the model's initial state, so the block is filled before any change
    // signal arrives.
    refaire();
}

void FeuillePreferencesDAgenda::showEvent(QShowEvent* e) {
    FeuilleQuorel::showEvent(e);
    // Runs on each show, not only the first, so reopening the sheet reads the preferences again.
    // The call does not wait for the result, which arrives through the change signal.
    lancerEnFond(modele_->charger());
}

// Draws exactly one of three cases: loading, error message, or value. The first two return early,
// and the rest relies on that order because it dereferences the value without testing it.
void FeuillePreferencesDAgenda::refaire() {
    while (QLayoutItem* e = servi_->takeAt(0)) {
        delete e->widget();
        delete e;
    }
    // Le titre servi, dans l'en-tête de la feuille et pour l'accessibilité.
    const QString titre = modele_->titre();
    // The title is only written when it differs, as this method runs on every model change. The
    // enclosing window gets the name too when the sheet is not itself the top-level window.
    if (entete()->titre()->text() != titre) {
        entete()->titre()->setText(titre);
        setAccessibleName(titre);
        if (QWidget* fenetre = window(); fenetre != this)
            fenetre->setAccessibleName(titre);
    }
    const auto& etat = modele_->etat();
    // One action in progress, whichever it is, marks the whole block as busy; the flag is passed
    // to every control below.
    const bool occupe = modele_->enCours().has_value();
    if (etat.estEnCours()) {
        servi_->addWidget(new FantomeCartes(1, 2));
        return;
    }
    if (const QString* m = etat.message()) {
        servi_->addWidget(new MessageErreur(*m));
        auto* reessayer = new Lien(QStringLiteral("Réessayer"));
        // Callbacks hold a guarded pointer, which turns null if the model is destroyed, and test
        // it before each call.
        QPointer<PreferencesDAgendaModele> modele(modele_);
        connect(reessayer, &QAbstractButton::clicked, this, [modele] {
            if (modele)
                lancerEnFond(modele->charger());
        });
        servi_->addWidget(reessayer, 0, Qt::AlignLeft);
        return;
    }
    const VuePreferencesDAgenda& vue = *etat.valeur();
    QPointer<PreferencesDAgendaModele> modele(modele_);
    for (const ReglageDAgenda& r : vue.reglages) {
        // An empty text becomes no text at all, so the card receives nullopt rather than a blank
        // string. The key is copied into the callback because r belongs to the loop and the view,
        // which the callback may outlive.
        auto* c = new CarteBascule(std::nullopt, r.titre, r.texte.isEmpty() ? std::nullopt : std::optional(r.texte),
                                   r.actif, false, occupe, [modele, cle = r.cle](bool actif) {
                                       if (modele)
                                           modele->basculerReglage(cle, actif);
                                   });
        c->setObjectName(QStringLiteral("reglage:") + r.cle);
        servi_->addWidget(c);
    }
    // Without an agenda block, the sheet stops after the settings above.
    if (!vue.agendas)
        return;
    const BlocDAgendas& bloc = *vue.agendas;
    auto* tete = new QHBoxLayout;
    tete->addWidget(new SurtitreDeFeuille(bloc.titre), 1);
    // The optional string is both the condition and the label: when it is absent, no link is
    // created.
    if (bloc.reinitialiser) {
        auto* retablir = new Lien(*bloc.reinitialiser);
        retablir->setObjectName(QStringLiteral("retablir"));
        retablir->setEnabled(!occupe);
        if (occupe) {
            auto* effet = new QGraphicsOpacityEffect(retablir);
            effet->setOpacity(0.55);
            retablir->setGraphicsEffect(effet);
        }
        connect(retablir, &QAbstractButton::clicked, this, [modele] {
            if (modele)
                modele->retablir();
        });
        tete->addWidget(retablir);
    }
    servi_->addLayout(tete);
    // Reduces the block to one of three forms, so the switch below only lays out what was decided
    // there.
    const auto forme = Accueil::formeDesAgendas(bloc);
    const auto phrase = [this](const QString& t) {
        auto* texte = new Texte(t, Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee);
        texte->setWordWrap(true);
        servi_->addWidget(texte);
    };
    switch (forme.genre) {
    case Accueil::FormeDesAgendas::Genre::liste: {
        auto* carte = new CarteDeFeuille(0);
        // Separators go between rows only: three agendas give two separators, and a single one
        // gives none.
        bool premier = true;
        for (const AgendaAffichable& a : forme.liste) {
            if (!premier)
                carte->ajouter(new Separateur);
            premier = false;
            carte->ajouter(new LigneDAgendaAffiche(a, occupe, [modele, id = a.id](bool actif) {
                if (modele)
                    modele->basculerAgenda(id, actif);
            }));
        }
        servi_->addWidget(carte);
        break;
    }
    case Accueil::FormeDesAgendas::Genre::aReconnecter:
        if (forme.texte)
            phrase(*forme.texte);
        // Sentence and button are independent here; either can be missing.
        if (forme.bouton) {
            auto* b = new BoutonDiscret(*forme.bouton, Picto::prise, 30);
            b->setObjectName(QStringLiteral("reconnecter"));
            b->definirActif(!occupe);
            // An empty optional compares unequal to the key, so an idle model gives false. With
            // "reconnecter" in progress the button is inactive and marked as running; with another
            // action it is only inactive.
            b->definirEnCours(modele_->enCours() == u"reconnecter");
            // The account is copied out of forme, a local that is gone by the time of the click.
            connect(b, &QAbstractButton::clicked, this, [modele, compte = forme.compte] {
                if (modele)
                    modele->reconnecterOuConnecter(compte);
            });
            servi_->addWidget(b, 0, Qt::AlignLeft);
        }
        break;
    case Accueil::FormeDesAgendas::Genre::indisponible:
        if (forme.texte)
            phrase(*forme.texte);
        break;
    }
}
