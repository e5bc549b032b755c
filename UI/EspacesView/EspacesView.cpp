/*
 * Draws the list of spaces from an EspacesModele and offers a form that creates an organisation.
 * The model's change signal pushes its state into charge_, which calls contenu to build the rows
 * from a loaded list. A click on a row goes back to the model through basculer. The creation form
 * has its own model, and the list it yields is handed to the page's model through poser.
 */
#include "EspacesView.h"

#include "Core/Issue.h"
#include "Core/Session/Session.h"
#include "UI/Cadres/Chargement.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Connexion/PiecesDEntree.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QBoxLayout>

namespace {

// La rangée d'un espace ; l'actif sur le lavis, sa coche au bout, ou le rouet du passage.
class RangeeDEspace final : public RangeeChoisie {
public:
    // The end of the row holds one mark at most, and the spinner wins over the tick: a row that is
    // both active and in progress shows only the spinner. A row that is neither ends with its
    // text.
    RangeeDEspace(const Espaces::Espace& e, bool actif, bool enCours, QWidget* parent)
        : RangeeChoisie(actif, parent) {
        const QString role = EspacesModele::role(e.role);
        setAccessibleName(e.nom + QStringLiteral(", ") + role);
        auto* l = new QHBoxLayout(this);
        l->setContentsMargins(14, 12, 14, 12);
        l->setSpacing(12);
        auto* avatar = new AvatarVue(e.logo, EspacesModele::initiale(e.nom), 34, this);
        // Mouse events over the avatar go to the row beneath, which is the button that carries the
        // click. The tick gets the same setting.
        avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(avatar);
        auto* colonne = new QVBoxLayout;
        colonne->setSpacing(1);
        colonne->addWidget(Texte::inerte(e.nom, 14, QFont::DemiBold, &Palette::encre, this));
        colonne->addWidget(Texte::inerte(role, 12, QFont::Normal, &Palette::encreTertiaire, this));
        // The stretch of 1 gives the text column the spare width, which pushes the mark to the far
        // edge.
        l->addLayout(colonne, 1);
        l->addSpacing(4);
        if (enCours) {
            auto* rouet = new Rouet(17, std::nullopt, this);
            rouet->setObjectName(QStringLiteral("rouet"));
            l->addWidget(rouet);
        } else if (actif) {
            auto* coche = new PictoVue(Picto::coche, 17, std::nullopt, std::nullopt, this);
            coche->setObjectName(QStringLiteral("coche"));
            coche->definirRole(&Palette::succesEncre);
            coche->setAttribute(Qt::WA_TransparentForMouseEvents);
            l->addWidget(coche);
        }
    }
};

}  // namespace

// ---- NouvelEspaceSheet ----

FeuilleFormulaire* NouvelEspaceSheet::creer(Session& session, NouvelEspaceModele::Cree cree, QWidget* parent) {
    auto* contenu = new QWidget;
    auto* pile = new QVBoxLayout(contenu);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    // The model is built before the form because the form's constructor already needs
    // actionActive() and the creer action. It has no parent until setParent(f) below.
    auto* modele = new NouvelEspaceModele(session, std::move(cree));
    modele->setObjectName(QStringLiteral("nouvelEspace"));
    const auto creer = [modele] { lancerEnFond(modele->creer()); };
    auto* nom = new SaisieDeFeuille(QStringLiteral("Mon association"), QString(), std::nullopt, std::nullopt, true,
                                    TypeDeClavier::defaut, Capitalisation::words, false, creer);
    nom->setObjectName(QStringLiteral("nom"));
    // The model is the context object of this connection, so typing stops reaching it once it is
    // destroyed.
    QObject::connect(nom, &SaisieDeFeuille::texteChange, modele, [modele](const QString& t) { modele->definirNom(t); });
    pile->addWidget(new ChampFeuille(QStringLiteral("Nom de l'organisation"), false,
                                     QStringLiteral("Les invitations et la consigne de l'organisation se règlent "
                                                    "ensuite sur le portail web."),
                                     std::nullopt, std::nullopt, std::nullopt, nom, contenu));
    // La ligne d'erreur sous le champ : le refus du service, tel quel.
    auto* erreur = new MessageErreur(QString(), contenu);
    erreur->setObjectName(QStringLiteral("erreur"));
    erreur->hide();
    pile->addWidget(erreur);

    // The cancel action closes through contenu because f does not exist yet while its
    // constructor's arguments are evaluated. The creer action given here is the one the name field
    // also received.
    auto* f = new FeuilleFormulaire(
        QStringLiteral("Créer une organisation"),
        QStringLiteral("Une organisation partage crédits, clés et ressources avec les personnes que vous invitez."),
        TailleDeFeuille::etroite, QStringLiteral("Créer l'organisation"), modele->actionActive(), false,
        QStringLiteral("Annuler"), std::nullopt, false, true, Detentes{Detente::moyenne(), Detente::grande()},
        [contenu] { Feuilles::fermer(contenu); }, creer, contenu, parent);
    f->setObjectName(QStringLiteral("nouvelEspaceSheet"));
    // From here the form owns the model, which dies with it. This parent link is also what lets
    // modeleDe find the model by its object name.
    modele->setParent(f);
    // One handler copies the whole state at each change: button enabled, sending in progress,
    // error. Without an error the text is emptied and the line hidden, so an earlier refusal does
    // not linger.
    QObject::connect(modele, &NouvelEspaceModele::change, f, [f, modele, erreur] {
        f->definirActionActive(modele->actionActive());
        f->definirEnCours(modele->envoi());
        erreur->texte()->setText(modele->erreur().value_or(QString()));
        erreur->setVisible(modele->erreur().has_value());
    });
    QObject::connect(modele, &NouvelEspaceModele::fermer, f, [f] { Feuilles::fermer(f); });
    return f;
}

// Gives null for a null sheet, and also for a widget that has no model of that name among its
// descendants.
NouvelEspaceModele* NouvelEspaceSheet::modeleDe(const QWidget* feuille) {
    return feuille ? feuille->findChild<NouvelEspaceModele*>(QStringLiteral("nouvelEspace")) : nullptr;
}

// ---- EspacesView ----

EspacesView::EspacesView(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), modele_(new EspacesModele(session, this)) {
    setObjectName(QStringLiteral("EspacesView"));
    // The callbacks below keep this guarded pointer instead of the raw one: each tests it before
    // use and does nothing if the model is gone.
    QPointer<EspacesModele> modele(modele_);
    auto charger = [modele]() -> QCoro::Task<> {
        if (modele)
            co_await modele->charger();
    };
    // charge_ takes three functions: one for the placeholder list, one for loading, and one that
    // turns a loaded list into widgets. The same loading function also goes to ecran_.
    charge_ = new ChargeDe<Espaces>([] { return new FantomeListe(3); }, charger,
                                    [this](const Espaces& e) { return contenu(e); });
    ecran_ = new EcranPousse(QStringLiteral("Mes espaces"),
                             QStringLiteral("Votre espace personnel et les organisations dont vous êtes membre. Chacun "
                                            "a ses discussions, ses projets et ses crédits."),
                             charger, charge_, this);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(ecran_);
    connect(modele_, &EspacesModele::change, this, [this] { charge_->definirEtat(modele_->etat()); });
    // The signal only reports later changes, so the state the model already has is passed on once
    // by hand.
    charge_->definirEtat(modele_->etat());
    // The sheet follows creation_: ouvrirCreation sets it to true, and closing sets it back to
    // false, so that a later opening is again a change of value.
    feuille_ = new FeuilleLiee(
        this, &creation_, [this] { return creation_.valeur(); }, [this] { creation_.definir(false); },
        [this, modele]() -> FeuilleDeDialogue* {
            return NouvelEspaceSheet::creer(session_, [modele](Espaces e) {
                if (modele)
                    modele->poser(std::move(e));
            });
        });
}

void EspacesView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // Une lecture par apparition de la page : la feuille de création refermée n'en est pas une.
    if (apparu_)
        return;
    // Set before the load starts and never reset, so showing this page again after hiding it does
    // not start another load from here.
    apparu_ = true;
    lancerEnFond(modele_->charger());
}

QWidget* EspacesView::contenu(const Espaces& espaces) {
    // This only forgets the old pointers and deletes no widget. After the build, rangees_ holds
    // just the rows of the latest content, in list order.
    rangees_.clear();
    auto* w = new QWidget;
    auto* colonne = new QVBoxLayout(w);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(14);
    auto* carte = new Carte(0, false, w);
    carte->contenu()->setAlignment(Qt::Alignment());
    QPointer<EspacesModele> modele(modele_);
    // A separator goes before each row except the first: three spaces give two separators, one
    // space gives none, and an empty list leaves the card empty.
    bool premiere = true;
    for (const Espaces::Espace& e : espaces.espaces) {
        if (!premiere)
            carte->contenu()->addWidget(new Separateur(carte));
        premiere = false;
        // The active and in-progress marks are read while the row is built and the row does not
        // follow the model, so a switch shows only when the content is built again.
        auto* rangee = new RangeeDEspace(e, modele_->estActif(e.id), modele_->enCours() == e.id, carte);
        rangee->setObjectName(QStringLiteral("espace:") + e.id);
        // The id is copied for the click handler, since e refers to an element of a list that the
        // row may outlive.
        const QString id = e.id;
        connect(rangee, &QAbstractButton::clicked, this, [modele, id] {
            if (modele)
                lancerEnFond(modele->basculer(id));
        });
        carte->contenu()->addWidget(rangee);
        rangees_.append(rangee);
    }
    colonne->addWidget(carte);
    auto* nouvelle = new BoutonDiscret(QStringLiteral("Nouvelle organisation"), Picto::plus, 44, false, w);
    nouvelle->setObjectName(QStringLiteral("nouvelle"));
    connect(nouvelle, &QAbstractButton::clicked, this, &EspacesView::ouvrirCreation);
    colonne->addWidget(nouvelle);
    colonne->addWidget(NoteDePied::creer(
        QStringLiteral("Changer d'espace change l'historique, les ressources partagées et le portefeuille de crédits "
                       "utilisé."),
        w));
    // The final stretch takes the spare height and keeps the card, button and footnote at the top.
    colonne->addStretch();
    return w;
}
