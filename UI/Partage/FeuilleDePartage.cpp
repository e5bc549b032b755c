/*
 * Builds the sheet that shares a note and keeps it in step with its PartageModele. The constructor
 * lays out a fixed frame of loading, failure, body and footer blocks, with empty hosts inside the
 * body. The model's change signal runs majVue, which sets what is visible and hands the served
 * view to four section updates; each compares a stored key and rebuilds its host when the key
 * differs. Gestures travel the other way, from a row's callback to a model coroutine run in the
 * background. Removals and some link gestures first pass through a pending value (aRetirer_,
 * aConfirmer_, projetARetirer_) whose dialog makes the call.
 */
#include "UI/Partage/FeuilleDePartage.h"

#include "Core/API/API.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Modeles/Notes/SourceDeNote.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/BandeauToast.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VoletDeMenu.h"
#include "UI/Editeur/ContenuDeFeuille.h"
#include "UI/Partage/LignesDePartage.h"
#include "UI/ReunionDeNote/FlowLayout.h"
#include "UI/Theme.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <tuple>

namespace {

// An empty container that takes no margin of its own. The layout is installed here because
// remplacer works on h->layout() without testing it, so a host has to come from this function or
// carry a layout already.
QWidget* hote(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return w;
}

// Remplace le contenu d'un hôte ; `nouveau` absent : l'hôte ne prend plus de place.
void remplacer(QWidget* h, QWidget* nouveau) {
    auto* l = h->layout();
    // takeAt gives up the layout item but not its widget, so the two are freed separately. The
    // widget goes through deleteLater because a rebuild can start inside the callback of a widget
    // being replaced, as when an invitee's pill removes itself.
    while (QLayoutItem* i = l->takeAt(0)) {
        if (QWidget* w = i->widget()) {
            // Until the event loop deletes it, the old widget is still a child of the host;
            // hidden, it cannot be painted over the new content.
            w->hide();
            w->deleteLater();
        }
        delete i;
    }
    if (nouveau)
        l->addWidget(nouveau);
    // A hidden widget is skipped by the parent layout, spacing included, so an empty host leaves
    // no gap between its neighbours.
    h->setVisible(nouveau != nullptr);
}

Texte* paragraphe(const QString& t, double taille, Role role, QWidget* parent = nullptr) {
    auto* x = new Texte(t, Typographie::texte(taille, QFont::Normal), role, parent);
    x->setWordWrap(true);
    return x;
}

// The selection mixes members and typed addresses, so the candidate is converted with the same
// CibleDePartage::membre used when a proposition is clicked, and equality of targets decides.
bool cibleChoisie(const QList<CibleDePartage>& selection, const CandidatDePartage& c) {
    return selection.contains(CibleDePartage::membre(c));
}

void toast(const QString& texte, Toasts::Nature nature) {
    Toasts::Message m;
    m.texte = texte;
    m.nature = nature;
    Toasts::partage().poser(m);
}

void copier(const QString& texte) {
    // Une écriture remplace tout le contenu du presse-papiers.
    Plateforme::PressePapiers::courant().ecrireTexte(texte);
}

}  // namespace

// The values each section was last drawn from. A key has to hold whatever its section reads or
// captures in callbacks: a value left out could change without a redraw, and the rows would go on
// showing and sending the old one. An empty optional differs from any key, so the first pass
// draws.
struct FeuilleDePartage::Cles {
    using Invitation = std::tuple<QList<CibleDePartage>, QList<CandidatDePartage>, std::optional<QString>,
                                  std::optional<QString>, QList<RoleOffert>, QString, QString>;
    using Personnes = std::tuple<ProprietaireDePartage, QList<PersonneDePartage>, std::optional<ProjetDePartage>,
                                 QList<RoleOffert>, std::optional<QString>, std::optional<QString>, QList<QString>>;
    using Acces = std::tuple<std::optional<AccesGeneral>, QString, bool>;
    using Reglages = std::tuple<ReglagesDePartage, std::optional<AccesGeneral>, bool>;
    std::optional<Invitation> invitation;
    // The last list of this key is the identifiers of the rows being written, so the start and end
    // of a write on a row redraw the list too.
    std::optional<Personnes> personnes;
    // The bool here and in the settings key is the write in progress for that section, kept for
    // the same reason.
    std::optional<Acces> acces;
    std::optional<Reglages> reglages;
};

// The API arrives as a function and is asked for again at each use, so no API pointer is stored by
// this constructor. The model is a child of the sheet and is destroyed with it.
FeuilleDePartage::FeuilleDePartage(QString noteId, std::optional<QString> jeton, std::function<API*()> fournisseur,
                                   QWidget* parent)
    : FeuilleQuorel(titre, sousTitre, std::nullopt, nullptr, std::nullopt, nullptr, std::nullopt,
                    TailleDeFeuille::moyenne, true, Detentes{Detente::grande()}, contenuDeFeuille(), parent),
      noteId_(std::move(noteId)),
      jeton_(std::move(jeton)),
      api_(std::move(fournisseur)),
      modele_(new PartageModele(this)),
      cles_(std::make_unique<Cles>()) {
    setObjectName(QStringLiteral("feuilleDePartage"));
    // The cast is not checked at run time: the content handed to the base class has to be laid out
    // by a QVBoxLayout.
    auto* pile = static_cast<QVBoxLayout*>(contenu()->layout());

    // Le chargement : le rouet et sa phrase, une seule rangée pour l'accessibilité.
    attente_ = new QWidget(contenu());
    attente_->setObjectName(QStringLiteral("chargementDuPartage"));
    {
        auto* l = new QHBoxLayout(attente_);
        l->setContentsMargins(16, 16, 16, 16);
        l->setSpacing(8);
        l->addStretch();
        l->addWidget(new Rouet(18, std::nullopt, attente_));
        l->addWidget(new Texte(QStringLiteral("Chargement du partage…"), Typographie::texte(13, QFont::Normal),
                               &Palette::encreAttenuee, attente_));
        l->addStretch();
        attente_->setAccessibleName(QStringLiteral("Chargement du partage…"));
    }
    pile->addWidget(attente_);

    // L'échec : le message et « Réessayer ».
    echec_ = new QWidget(contenu());
    echec_->setObjectName(QStringLiteral("echecDuPartage"));
    {
        auto* l = new QVBoxLayout(echec_);
        l->setContentsMargins(20, 20, 20, 20);
        l->setSpacing(12);
        message_ = paragraphe(QString(), 13, &Palette::destructif, echec_);
        message_->setAlignment(Qt::AlignHCenter);
        l->addWidget(message_);
        // A QPointer becomes null when the sheet is destroyed, so a callback that holds it and
        // runs later does nothing.
        QPointer<FeuilleDePartage> moi(this);
        auto* reessayer =
            new BoutonFeuille(QStringLiteral("Réessayer"), std::nullopt, AllureBoutonFeuille::secondaire, true, true,
                              false, [moi] {
                                  if (moi)
                                      lancerEnFond(moi->modele_->charger(moi->noteId_, moi->api()));
                              });
        l->addWidget(reessayer, 0, Qt::AlignHCenter);
    }
    pile->addWidget(echec_);

    // La vue servie : invitation, personnes, accès général, réglages.
    pret_ = new QWidget(contenu());
    auto* corps = new QVBoxLayout(pret_);
    corps->setContentsMargins(0, 0, 0, 0);
    corps->setSpacing(16);

    auto* invitation = new QWidget(pret_);
    auto* inv = new QVBoxLayout(invitation);
    inv->setContentsMargins(0, 0, 0, 0);
    inv->setSpacing(12);
    pastilles_ = hote(invitation);
    inv->addWidget(pastilles_);
    QPointer<FeuilleDePartage> moi(this);
    saisie_ = new SaisieDeFeuille(QStringLiteral("Adresses e-mail ou personnes"), QString(), std::nullopt, std::nullopt,
                                  true, TypeDeClavier::emailAddress, Capitalisation::never, false, [moi] {
                                      if (moi)
                                          moi->modele_->validerLaSaisie();
                                  });
    // La recherche suit la saisie du modèle (voir majVue) : tapée ici, ou vidée par un choix.
    connect(saisie_, &SaisieDeFeuille::texteChange, this, [this](const QString& t) { modele_->poserLaSaisie(t); });
    inv->addWidget(new ChampFeuille(QStringLiteral("Inviter"), false, std::nullopt, std::nullopt, std::nullopt,
                                    std::nullopt, saisie_, invitation));
    externe_ = hote(invitation);
    inv->addWidget(externe_);
    propositions_ = hote(invitation);
    inv->addWidget(propositions_);
    ligneDuRole_ = new QWidget(invitation);
    {
        auto* l = new QHBoxLayout(ligneDuRole_);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(10);
        // addLayout below makes the row own this layout. It stays empty here; majInvitation fills
        // it with the role pill and replaces that pill when its key changes.
        poseDuRole_ = new QVBoxLayout;
        poseDuRole_->setContentsMargins(0, 0, 0, 0);
        l->addLayout(poseDuRole_);
        l->addStretch();
        partager_ = new BoutonFeuille(QStringLiteral("Partager"), std::nullopt, AllureBoutonFeuille::principal, false,
                                      false, false, [moi] {
                                          if (moi)
                                              lancerEnFond(moi->modele_->partager(moi->api(), moi->jeton_));
                                      });
        partager_->setObjectName(QStringLiteral("boutonPartagerLInvitation"));
        l->addWidget(partager_);
    }
    inv->addWidget(ligneDuRole_);
    corps->addWidget(invitation);

    auto* groupe = new GroupeDeFeuille(QStringLiteral("Personnes ayant accès"), std::nullopt, std::nullopt, true, pret_);
    personnes_ = hote(groupe);
    personnes_->setObjectName(QStringLiteral("personnesAyantAcces"));
    groupe->ajouter(personnes_);
    corps->addWidget(groupe);
    accesGeneral_ = hote(pret_);
    accesGeneral_->setObjectName(QStringLiteral("accesGeneral"));
    corps->addWidget(accesGeneral_);
    auto* groupeReglages = new GroupeDeFeuille(QStringLiteral("Réglages"), std::nullopt, std::nullopt, false, pret_);
    reglages_ = hote(groupeReglages);
    reglages_->setObjectName(QStringLiteral("reglagesDuPartage"));
    groupeReglages->ajouter(reglages_);
    corps->addWidget(groupeReglages);
    pile->addWidget(pret_);

    // Le pied : « Copier le lien », sur la carte, sous un filet.
    pied_ = new QWidget(this);
    pied_->setObjectName(QStringLiteral("piedDuPartage"));
    pied_->setAutoFillBackground(false);
    {
        auto* p = new QVBoxLayout(pied_);
        p->setContentsMargins(0, 0, 0, 0);
        p->setSpacing(0);
        p->addWidget(new Separateur(pied_));
        auto* rangee = new QWidget(pied_);
        auto* l = new QHBoxLayout(rangee);
        l->setContentsMargins(24, 14, 20, 14);
        copier_ = new BoutonFeuille(QStringLiteral("Copier le lien"), Picto::lien, AllureBoutonFeuille::secondaire,
                                    false, true, false, [moi] {
                                        if (moi)
                                            moi->copierLeLien();
                                    });
        l->addWidget(copier_);
        l->addStretch();
        p->addWidget(rangee);
    }
    ajouter(pied_);

    // Les confirmations : retrait d'une personne, geste du lien, retrait du projet.
    new PresentantUneValeur<PersonneDePartage>(this, aRetirer_, [moi](const PersonneDePartage& p) -> FeuilleDeDialogue* {
        // Both states mean an invitation that has not been taken up, so the text speaks of the
        // e-mailed link; any other state gets the sentence about opening the note. The call made
        // on confirmation is the same in both cases.
        const bool invitation = p.etat == QLatin1String("en_attente") || p.etat == QLatin1String("expiree");
        return new ConfirmationQuorel(
            QStringLiteral("Retirer l'accès de ") + p.nom + QStringLiteral(" ?"),
            invitation ? QStringLiteral("L'invitation est annulée : le lien reçu par e-mail ne donnera plus accès à la note.")
                       : QStringLiteral("Cette personne ne pourra plus ouvrir la note."),
            QStringLiteral("Retirer l'accès"), true, QStringLiteral("Annuler"), std::nullopt, [moi, id = p.id] {
                // The identifier was copied into the callback, since p is a reference that need
                // not outlive the building of the dialog.
                if (moi)
                    lancerEnFond(moi->modele_->retirer(id, moi->api()));
            });
    });
    // Two methods fill aConfirmer_: confirmerPuisLancer, before anything is sent, and lancer, when
    // the reply to a gesture asks for a confirmation. The wording comes from the value itself.
    new PresentantUneValeur<ConfirmationDeLien>(this, aConfirmer_, [moi](const ConfirmationDeLien& c) -> FeuilleDeDialogue* {
        return new ConfirmationQuorel(c.confirmation.titre, c.confirmation.description, c.confirmation.action,
                                      c.destructif, QStringLiteral("Annuler"), std::nullopt, [moi, geste = c.geste] {
                                          if (!moi)
                                              return;
                                          // La réponse est laissée : un geste confirmé n'ouvre pas de seconde confirmation.
                                          lancerEnFond([](QPointer<FeuilleDePartage> f, GesteDeLien g) -> QCoro::Task<> {
                                              // The sheet and the gesture are parameters of this
                                              // coroutine, not captures. Parameters are copied
                                              // into the coroutine frame, whereas captures would
                                              // live in the temporary lambda, gone once the
                                              // statement ends, while the coroutine may still be
                                              // suspended.
                                              if (f)
                                                  co_await f->modele_->appliquer(g, true, f->api());
                                          }(moi, geste));
                                      });
    });
    // The project is removed through the same retirer call as a person, with the project's
    // identifier. The served label is used for the action, or a fixed one when it is empty.
    new PresentantUneValeur<ProjetDePartage>(this, projetARetirer_, [moi](const ProjetDePartage& p) -> FeuilleDeDialogue* {
        return new ConfirmationQuorel(
            QStringLiteral("Retirer cette note du projet « ") + p.nom + QStringLiteral(" » ?"),
            QStringLiteral("Les membres du projet n'y auront plus accès."),
            p.retirer.isEmpty() ? QStringLiteral("Retirer du projet") : p.retirer, false, QStringLiteral("Annuler"),
            std::nullopt, [moi, id = p.id] {
                if (moi)
                    lancerEnFond(moi->modele_->retirer(id, moi->api()));
            });
    });

    new BandeauToast(8, this);
    connect(modele_, &PartageModele::change, this, &FeuilleDePartage::majVue);
    // Run once by hand, after all the fields it uses exist: before the first change signal, the
    // loading, failure and body blocks would otherwise all show together.
    majVue();
}

// Defined here because Cles is completed in this file: the unique_ptr that holds it needs the full
// type to delete it.
FeuilleDePartage::~FeuilleDePartage() = default;

void FeuilleDePartage::showEvent(QShowEvent* e) {
    FeuilleQuorel::showEvent(e);
    // A widget can receive several show events, for instance when hidden and shown again. The flag
    // keeps the automatic load to the first one; after a failure, the retry button calls charger
    // itself.
    if (charge_)
        return;
    charge_ = true;
    lancerEnFond(modele_->charger(noteId_, api()));
}

void FeuilleDePartage::majVue() {
    // Chaque changement du texte à inviter relance la recherche des propositions ; vide, elle
    // ne fait qu'arrêter celle en cours.
    if (modele_->saisie() != saisieVue_) {
        // Recorded before the search starts: if chercher emits change, this method runs again and
        // finds the two texts equal instead of starting another search.
        saisieVue_ = modele_->saisie();
        modele_->chercher(api());
    }
    const ChargementHistorique& etat = modele_->etat();
    const auto& vue = modele_->vue();
    // Loading is recognised by comparing the whole state, failure by its case alone, because a
    // failure also carries a message that varies.
    attente_->setVisible(etat == ChargementHistorique::chargement());
    echec_->setVisible(etat.cas == ChargementHistorique::Cas::echec);
    if (etat.cas == ChargementHistorique::Cas::echec)
        message_->setText(etat.message);
    // The body needs both a view and the ready state, the footer below just a view. With a view
    // already served and a new load running, the spinner and the copy button show while the body
    // is hidden.
    pret_->setVisible(vue.has_value() && etat == ChargementHistorique::pret());
    pied_->setVisible(vue.has_value());
    // Without a view the sections are left as they were, hidden inside the body, and the optional
    // is not dereferenced.
    if (!vue)
        return;
    majInvitation(*vue);
    majPersonnes(*vue);
    majAccesGeneral(*vue);
    majReglages(*vue);
}

void FeuilleDePartage::majInvitation(const PartageVue& vue) {
    // Typed text goes from the field to poserLaSaisie, then change, then here, where both texts
    // are equal and nothing is written back. A text changed by the model, such as one emptied by a
    // choice, differs and is copied to the field. The test also stops the two from answering each
    // other in a loop.
    if (saisie_->texte() != modele_->saisie())
        saisie_->definirTexte(modele_->saisie());
    // These two lines come before the key test because neither value is part of the key: placed
    // after the return, the button would keep an old state whenever the rest of the section is
    // unchanged.
    partager_->definirActif(modele_->peutPartager());
    partager_->definirEnCours(modele_->occupe(EcritureDePartage::pose()));
    Cles::Invitation cle{modele_->selection(),         modele_->candidats(),   modele_->adresseProposee(),
                         vue.phrases.externeEteint,    vue.roles,              modele_->roleDeLaPose(),
                         modele_->libelleDuRoleDeLaPose()};
    if (cles_->invitation == cle)
        return;
    cles_->invitation = cle;
    QPointer<FeuilleDePartage> moi(this);

    // Les invités choisis, dans l'ordre.
    if (modele_->selection().isEmpty()) {
        remplacer(pastilles_, nullptr);
    } else {
        // Built without a parent: addWidget in remplacer attaches it to the host, which then owns
        // it.
        auto* zone = new QWidget;
        auto* flux = new FlowLayout(6, zone);
        for (const CibleDePartage& c : modele_->selection())
            flux->addWidget(new PastilleDeCible(c, [moi, c] {
                if (!moi)
                    return;
                // The list is edited in place, so the signal has to be emitted by hand, and after
                // the removal: emitted before, the key would still match and the pill would stay.
                // The signal leads back to majInvitation, which replaces the very pill whose
                // callback is running.
                moi->modele_->selection().removeAll(c);
                emit moi->modele_->change();
            }));
        remplacer(pastilles_, zone);
    }

    remplacer(externe_, vue.phrases.externeEteint ? [&] {
        auto* t = paragraphe(*vue.phrases.externeEteint, 12, &Palette::encreAttenuee);
        t->definirInterligne(3);
        return static_cast<QWidget*>(t);
    }()
                                                  : nullptr);

    // Les propositions : l'adresse tapée, puis les candidats pas encore choisis.
    const auto adresse = modele_->adresseProposee();
    QList<CandidatDePartage> restants;
    for (const CandidatDePartage& c : modele_->candidats())
        if (!cibleChoisie(modele_->selection(), c))
            restants.append(c);
    // With nothing to propose the host collapses, rather than showing an empty card.
    if (!adresse && restants.isEmpty()) {
        remplacer(propositions_, nullptr);
    } else {
        auto* carte = new CarteDeFeuille;
        carte->setObjectName(QStringLiteral("propositions"));
        if (adresse) {
            const CibleDePartage cible = CibleDePartage::adresse(*adresse);
            carte->ajouter(new BoutonDeLignePartage(
                new LigneDeProposition(QStringLiteral("Inviter ") + *adresse, std::nullopt, QString(), 0), [moi, cible] {
                    if (moi)
                        moi->modele_->choisir(cible);
                }));
            if (!restants.isEmpty())
                carte->ajouter(new Separateur);
        }
        // The separator after the typed address was added above, so the first candidate adds none.
        // With an address and two candidates left, the card holds address, separator, first
        // candidate, then separator and second candidate at i = 1. Without an address it starts
        // directly with the first candidate.
        for (qsizetype i = 0; i < restants.size(); ++i) {
            const CandidatDePartage& c = restants[i];
            if (i >= 1)
                carte->ajouter(new Separateur);
            carte->ajouter(new BoutonDeLignePartage(new LigneDeProposition(c.nom, c.adresse, c.initiales, c.couleur),
                                              [moi, c] {
                                                  if (moi)
                                                      moi->modele_->choisir(CibleDePartage::membre(c));
                                              }));
        }
        remplacer(propositions_, carte);
    }

    // Le rôle des invités.
    while (QLayoutItem* i = poseDuRole_->takeAt(0)) {
        // The pill being replaced may be the one whose menu has just chosen the role, so its
        // deletion waits for the event loop.
        if (QWidget* w = i->widget())
            w->deleteLater();
        delete i;
    }
    const QString libelle = modele_->libelleDuRoleDeLaPose();
    const QString enVigueur = modele_->roleDeLaPose();
    // The menu's function can run long after this method has returned, so it captures copies of
    // the roles and of the current value, not the vue reference. Both are in the key, so the pill
    // is rebuilt when they change.
    const QList<RoleOffert> roles = vue.roles;
    poseDuRole_->addWidget(PilouleDeRole::menu(libelle, QStringLiteral("Rôle des personnes invitées : ") + libelle,
                                               [moi, roles, enVigueur] {
                                                   ElementsMenu e;
                                                   for (const RoleOffert& r : roles) {
                                                       ElementMenu x;
                                                       x.titre = r.libelle;
                                                       if (!r.description.isEmpty())
                                                           x.sousTitre = r.description;
                                                       x.coche = r.valeur == enVigueur;
                                                       x.action = [moi, v = r.valeur] {
                                                           if (moi)
                                                               moi->modele_->choisirLeRole(v);
                                                       };
                                                       e.append(x);
                                                   }
                                                   return e;
                                               }));
}

void FeuilleDePartage::majPersonnes(const PartageVue& vue) {
    // Just the writes aimed at a row count here; a write on the link or the settings is left out.
    // With one write on row a1 and one on the link, the list is [a1]. The project's row is looked
    // up in it too, by its own identifier.
    QList<QString> occupees;
    for (const EcritureDePartage& e : modele_->enEcriture())
        if (e.genre == EcritureDePartage::Genre::ligne)
            occupees.append(e.acces);
    Cles::Personnes cle{vue.proprietaire,   vue.personnes,      vue.projet, vue.roles,
                        vue.phrases.recette, vue.phrases.plafond, occupees};
    if (cles_->personnes == cle)
        return;
    cles_->personnes = cle;
    QPointer<FeuilleDePartage> moi(this);
    auto* liste = new QWidget;
    auto* l = new QVBoxLayout(liste);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    l->addWidget(new LigneDuProprietaire(vue.proprietaire));
    for (const PersonneDePartage& p : vue.personnes) {
        l->addWidget(new Separateur);
        // A role change and a reminder go straight to the model. Removal merely fills aRetirer_,
        // with the whole person because the dialog needs the name and state as well as the
        // identifier; the call follows the confirmation.
        l->addWidget(new LignePersonne(
            p, vue.roles, occupees.contains(p.id),
            [moi, id = p.id](QString role) {
                if (moi)
                    lancerEnFond(moi->modele_->changerLeRole(id, role, moi->api()));
            },
            [moi, p] {
                if (moi)
                    moi->aRetirer_.definir(p);
            },
            [moi, id = p.id] {
                if (moi)
                    lancerEnFond(moi->modele_->relancer(id, moi->api()));
            }));
    }
    if (vue.projet) {
        const ProjetDePartage projet = *vue.projet;
        l->addWidget(new Separateur);
        l->addWidget(new LigneDeProjet(
            projet, vue.roles, occupees.contains(projet.id),
            [moi, id = projet.id](QString role) {
                if (moi)
                    lancerEnFond(moi->modele_->changerLeRole(id, role, moi->api()));
            },
            [moi, projet] {
                if (moi)
                    moi->projetARetirer_.definir(projet);
            }));
    }
    // One sentence at most: recette wins when both are served, plafond is used when it is alone,
    // and with neither the list ends without a separator.
    if (const auto phrase = vue.phrases.recette ? vue.phrases.recette : vue.phrases.plafond) {
        l->addWidget(new Separateur);
        auto* t = paragraphe(*phrase, 12, &Palette::encreAttenuee);
        t->definirInterligne(3);
        t->setContentsMargins(14, 10, 14, 10);
        t->setObjectName(QStringLiteral("phraseDesPersonnes"));
        l->addWidget(t);
    }
    remplacer(personnes_, liste);
}

void FeuilleDePartage::majAccesGeneral(const PartageVue& vue) {
    Cles::Acces cle{vue.accesGeneral, vue.phrases.lien, modele_->occupe(EcritureDePartage::lien())};
    if (cles_->acces == cle)
        return;
    cles_->acces = cle;
    // When no general access is served, the section falls back to a fixed row saying that just the
    // invited people have access, with no menu and no gesture.
    if (vue.accesGeneral) {
        remplacer(accesGeneral_, accesGeneralALien(*vue.accesGeneral, vue));
        return;
    }
    auto* g = new GroupeDeFeuille(QStringLiteral("Accès général"),
                                  vue.phrases.lien.isEmpty() ? std::nullopt : std::optional(vue.phrases.lien),
                                  std::nullopt, true);
    g->ajouter(new LigneReglage(Picto::cadenas, QStringLiteral("Uniquement les personnes invitées"), std::nullopt, false,
                                std::nullopt, nullptr));
    remplacer(accesGeneral_, g);
}

// Rows are added from the mode down to deactivation, and the method returns early when the
// remaining ones do not apply: first outside link mode, then for someone who cannot manage the
// access. The group is returned without a parent; remplacer gives it to its host.
QWidget* FeuilleDePartage::accesGeneralALien(const AccesGeneral& acces, const PartageVue& vue) {
    const bool enCours = modele_->occupe(EcritureDePartage::lien());
    const QString titreDuGroupe = acces.phrases.titre.isEmpty() ? QStringLiteral("Accès général") : acces.phrases.titre;
    // The link's own sentence is used in link mode when it is not empty; in any other case the
    // view's general sentence is, and if that is empty too the group has no description.
    std::optional<QString> description;
    if (acces.mode == QLatin1String("lien") && !acces.phrases.lisible.isEmpty())
        description = acces.phrases.lisible;
    else if (!vue.phrases.lien.isEmpty())
        description = vue.phrases.lien;
    auto* g = new GroupeDeFeuille(titreDuGroupe, description, std::nullopt, true);
    QPointer<FeuilleDePartage> moi(this);
    bool premier = true;
    // Puts a separator before each row except the first, so the optional rows below need not know
    // which ones precede them: mode, state and deactivation give mode, separator, state,
    // separator, deactivation.
    auto poser = [&](QWidget* w) {
        if (!premier)
            g->ajouter(new Separateur);
        premier = false;
        g->ajouter(w);
    };

    // Le mode : un menu pour qui gère, sinon une simple rangée.
    if (acces.peutGerer && !acces.interdit) {
        auto* ligne = new LigneDeMode(acces, true, enCours, false);
        QList<ModeDAccesGeneral> modes = acces.modes;
        // The menu is a clickable shell with an empty painting function: the row laid inside it
        // does the drawing and is told when the menu opens. The raw pointer to the row is kept
        // because the row becomes a child of the menu below. The height is the larger of the row's
        // hint and its minimum, so 40 and 48 give 48.
        auto* menu = MenuQuorel::creer(
            std::nullopt, titreDuGroupe + QStringLiteral(" : ") + acces.libelleDuMode(),
            [ligne](bool ouvert) { ligne->definirActif(ouvert); }, false, false, [](QPainter&, const QRectF&, bool) {},
            QSize(0, std::max(ligne->sizeHint().height(), ligne->minimumHeight())),
            [moi, acces, enCours] {
                ElementsMenu e;
                for (const ModeDAccesGeneral& m : acces.modes) {
                    ElementMenu x;
                    x.titre = m.libelle;
                    if (!m.description.isEmpty())
                        x.sousTitre = m.description;
                    x.coche = m.valeur == acces.mode;
                    // Choices are inactive while a link write is running. That state is part of
                    // the section's key, so the menu is rebuilt with active choices once the write
                    // ends.
                    x.actif = !enCours;
                    x.action = [moi, v = m.valeur, acces] {
                        if (moi)
                            moi->choisirLeMode(v, acces);
                    };
                    e.append(x);
                }
                return e;
            });
        menu->setObjectName(QStringLiteral("menuDuMode"));
        auto* l = new QVBoxLayout(menu);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(ligne);
        menu->assouplir(0);
        menu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        poser(menu);
    } else {
        poser(new LigneDeMode(acces, false, enCours, false));
    }
    if (acces.interdit)
        poser(PhraseDeLien::creer(*acces.interdit));
    // The rows that follow all concern an existing link: copying it, its state, its expiry, its
    // renewal and its removal.
    if (acces.mode != QLatin1String("lien"))
        return g;

    if (acces.url && acces.actif && acces.peutGerer) {
        const QString url = *acces.url;
        // This row is not tied to enCours, unlike the gestures further down: copying uses the
        // captured address and sends nothing.
        poser(new LigneDAction(Picto::copier, acces.phrases.copier, false, false, [moi, url, acces] {
            if (moi)
                moi->copierLeLienPublic(url, acces);
        }));
    }
    // La phrase d'état : celle servie, sinon l'échéance en date longue.
    std::optional<QString> etat = acces.phrases.etat;
    if (!etat) {
        // With expireLe "Expire le" and a date text D, the row reads "Expire le D"; with expireLe
        // empty it reads D alone. No expiry, or an empty date text, leaves the row out.
        const QString d = acces.expire ? dateLongueNote(acces.expire) : QString();
        if (!d.isEmpty())
            etat = acces.phrases.expireLe.isEmpty() ? d : acces.phrases.expireLe + QStringLiteral(" ") + d;
    }
    if (etat)
        poser(PhraseDeLien::creer(*etat));
    // Someone who cannot manage the access stops here, having seen the mode and the link's state
    // but no gesture.
    if (!acces.peutGerer)
        return g;
    if (acces.actif && !acces.expirations.isEmpty()) {
        auto* rangee = new QWidget;
        // Mouse events pass through the row and its children to the menu that contains them;
        // otherwise the label would lie between the click and the menu.
        rangee->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* l = new QHBoxLayout(rangee);
        l->setContentsMargins(14, 0, 14, 0);
        l->setSpacing(12);
        auto* t = new Texte(acces.phrases.expiration, Typographie::texte(14, QFont::DemiBold), &Palette::encre, rangee);
        t->setObjectName(QStringLiteral("libelleDeLExpiration"));
        // Une ligne, deux aux tailles d'accessibilité, coupée au-delà : la place libre, jamais plus.
        t->setWordWrap(Typographie::tailleAccessible());
        t->definirLignesMax(Typographie::lignes(1));
        // A zero minimum and an ignored size hint let a long label shrink, so it does not widen
        // the sheet or push out the chevron or spinner beside it.
        t->setMinimumWidth(0);
        t->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->addWidget(t, 1, Qt::AlignVCenter);
        if (enCours) {
            l->addWidget(new Rouet(16, std::nullopt, rangee));
        } else {
            auto* chev = new PictoVue(Picto::chevronBas, 12, std::nullopt, std::nullopt, rangee);
            chev->definirRole(&Palette::encreTertiaire);
            l->addWidget(chev);
        }
        // The painting function needs the menu, which does not exist until creer returns. It
        // therefore captures this shared holder, filled just after; until then the pointer is null
        // and nothing is painted. Holding a QPointer, it does not keep the menu alive.
        auto porteur = std::make_shared<QPointer<VoletDeMenu>>();
        auto* menu = MenuQuorel::creer(
            std::nullopt, acces.phrases.expiration, nullptr, false, false,
            [porteur](QPainter& p, const QRectF& r, bool) {
                const VoletDeMenu* v = *porteur;
                if (v && v->ouvert())
                    p.fillRect(r, Theme::couleur(&Palette::champ, v));
            },
            QSize(0, 48),
            [moi, acces, enCours] {
                ElementsMenu e;
                for (const ExpirationDeLien& x : acces.expirations) {
                    ElementMenu m;
                    m.titre = x.libelle;
                    m.actif = !enCours;
                    // Choosing an expiry is sent as an activation carrying the chosen key. It goes
                    // through lancer, so a reply asking for confirmation opens the dialog.
                    m.action = [moi, cle = x.cle] {
                        if (moi)
                            lancerEnFond(moi->lancer(GesteDeLien::activer(cle), false));
                    };
                    e.append(m);
                }
                return e;
            });
        *porteur = menu;
        menu->setObjectName(QStringLiteral("menuDeLExpiration"));
        auto* lm = new QVBoxLayout(menu);
        lm->setContentsMargins(0, 0, 0, 0);
        lm->addWidget(rangee);
        menu->assouplir(0);
        menu->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        poser(menu);
    }
    if (!acces.interdit) {
        // Expiry is tested before activity: an expired link offers activation, an active one that
        // has not expired offers regeneration, and a link that is neither offers none of the two.
        if (acces.expiree) {
            poser(new LigneDAction(Picto::lien, acces.phrases.activer, false, enCours, [moi] {
                if (moi)
                    lancerEnFond(moi->lancer(GesteDeLien::activer(), false));
            }));
        } else if (acces.actif) {
            const auto confirmation = acces.phrases.confirmationDeRegeneration;
            poser(new LigneDAction(Picto::rotation, acces.phrases.regenerer, false, enCours, [moi, confirmation] {
                if (moi)
                    moi->confirmerPuisLancer(GesteDeLien::regenerer(), confirmation);
            }));
        }
    }
    // Outside the interdit test on purpose of the flow: anyone who manages an access in link mode
    // gets this row, even when activating or regenerating is ruled out.
    const auto confirmation = acces.phrases.confirmationDeDesactivation;
    poser(new LigneDAction(Picto::delier, acces.phrases.desactiver, true, enCours, [moi, confirmation] {
        if (moi)
            moi->confirmerPuisLancer(GesteDeLien::desactiver(), confirmation);
    }));
    return g;
}

// Turns a menu choice into a link gesture. Picking the mode already in force sends nothing. Any
// value other than "lien" means deactivating the link, with its confirmation if one was served;
// "lien" activates it without asking first.
void FeuilleDePartage::choisirLeMode(const QString& valeur, const AccesGeneral& acces) {
    if (valeur == acces.mode)
        return;
    if (valeur != QLatin1String("lien")) {
        confirmerPuisLancer(GesteDeLien::desactiver(), acces.phrases.confirmationDeDesactivation);
        return;
    }
    lancerEnFond(lancer(GesteDeLien::activer(), false));
}

void FeuilleDePartage::copierLeLienPublic(const QString& url, const AccesGeneral& acces) {
    copier(url);
    toast(acces.phrases.copie.isEmpty() ? QStringLiteral("Lien copié.") : acces.phrases.copie, Toasts::Nature::succes);
}

void FeuilleDePartage::copierLeLien() {
    const auto& vue = modele_->vue();
    // With no view yet or an empty address, the clipboard is left untouched and no toast claims a
    // copy. This address is the view's lienUrl, distinct from the public link's url copied by
    // copierLeLienPublic.
    if (!vue || vue->lienUrl.isEmpty())
        return;
    copier(vue->lienUrl);
    toast(QStringLiteral("Lien copié."), Toasts::Nature::succes);
}

QCoro::Task<> FeuilleDePartage::lancer(GesteDeLien geste, bool confirme) {
    // Taken before the suspension, because the sheet can be destroyed while the model waits for
    // its reply.
    QPointer<FeuilleDePartage> moi(this);
    const auto demande = co_await modele_->appliquer(geste, confirme, api());
    // The sheet is tested first, before any field is touched. An empty reply means there is
    // nothing to confirm, and a gesture sent as already confirmed does not open another dialog.
    if (!moi || !demande || confirme)
        co_return;
    // The fresh identifier makes this a new value even when the same gesture is asked for twice.
    // The final false gives the dialog its non-destructive look, where confirmerPuisLancer passes
    // true.
    aConfirmer_.definir(ConfirmationDeLien{QUuid::createUuid(), *demande, geste, false});
}

void FeuilleDePartage::confirmerPuisLancer(GesteDeLien geste, std::optional<ConfirmationServie> confirmation) {
    // With a readable confirmation already served, nothing is sent until the user agrees, and the
    // dialog then applies the gesture as confirmed. Otherwise the gesture leaves unconfirmed, and
    // lancer shows whatever confirmation the reply asks for.
    if (confirmation && confirmation->estLisible()) {
        aConfirmer_.definir(ConfirmationDeLien{QUuid::createUuid(), *confirmation, geste, true});
        return;
    }
    lancerEnFond(lancer(geste, false));
}

void FeuilleDePartage::majReglages(const PartageVue& vue) {
    const bool enCours = modele_->occupe(EcritureDePartage::reglages());
    // The general access is in this key because the synthesis switch below is drawn from it,
    // although it is not part of the settings.
    Cles::Reglages cle{vue.reglages, vue.accesGeneral, enCours};
    if (cles_->reglages == cle)
        return;
    cles_->reglages = cle;
    QPointer<FeuilleDePartage> moi(this);
    auto* liste = new QWidget;
    auto* l = new QVBoxLayout(liste);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(10);
    // Each switch of this list gives regler its own value and leaves the other two empty, so a
    // single setting travels per gesture.
    if (vue.reglages.aUneTranscription)
        l->addWidget(new CarteBascule(Picto::document, QStringLiteral("Partager aussi la transcription"), std::nullopt,
                                      vue.reglages.transcription, false, enCours, [moi](bool v) {
                                          if (moi)
                                              moi->regler(v, std::nullopt, std::nullopt);
                                      }));
    // The presence test comes first in the condition because the others read through the optional.
    // The switch appears for someone who manages an access in link mode when a synthesis is
    // present.
    if (const auto& a = vue.accesGeneral;
        a && a->peutGerer && a->mode == QLatin1String("lien") && a->synthese.presente)
        l->addWidget(new CarteBascule(
            Picto::etincelle, a->synthese.libelle,
            a->synthese.description.isEmpty() ? std::nullopt : std::optional(a->synthese.description),
            a->synthese.publique, false, enCours, [moi](bool v) {
                if (moi)
                    moi->regler(std::nullopt, std::nullopt, v);
            }));
    l->addWidget(new CarteBascule(Picto::copier, QStringLiteral("Autoriser les invités externes à copier la note"),
                                  std::nullopt, vue.reglages.copieExterne, false, enCours, [moi](bool v) {
                                      if (moi)
                                          moi->regler(std::nullopt, v, std::nullopt);
                                  }));
    remplacer(reglages_, liste);
}

void FeuilleDePartage::regler(std::optional<bool> transcription, std::optional<bool> copieExterne,
                              std::optional<bool> synthesePublique) {
    // Without an API the request is dropped before the model is involved, so no write is started.
    API* a = api();
    if (!a)
        return;
    QPointer<API> p(a);
    QPointer<PartageModele> m(modele_);
    // The model receives the request as a function of the note, which it calls from ecrire. This
    // lambda is not itself a coroutine: it returns the task made by reglerLePartage, so its
    // captures are read during the call.
    const PartageModele::Appel appel = [p, m, transcription, copieExterne,
                                        synthesePublique](const QString& note) -> QCoro::Task<PartageVue> {
        return p->reglerLePartage(m, note, transcription, copieExterne, synthesePublique);
    };
    // Model and function are passed as parameters so that they live in the coroutine frame, as for
    // the link confirmation. The write goes under the same EcritureDePartage::reglages() that
    // majReglages asks occupe about.
    lancerEnFond([](QPointer<PartageModele> mod, PartageModele::Appel ap) -> QCoro::Task<> {
        if (mod)
            co_await mod->ecrire(EcritureDePartage::reglages(), ap);
    }(m, appel));
}

// Ties the sheet to the ouverte binding. The note and token functions are called when the factory
// runs, not here, so the sheet gets the values of that moment. An empty function gives an empty
// note or no token; the API function is handed on without being called.
FeuilleLiee* feuilleDePartage(QWidget* vue, Liaison<bool>& ouverte, std::function<QString()> noteId,
                              std::function<std::optional<QString>()> jeton, std::function<API*()> api) {
    return feuilleTantQue(vue, ouverte,
                          [noteId = std::move(noteId), jeton = std::move(jeton), api]() -> FeuilleDeDialogue* {
                              return new FeuilleDePartage(noteId ? noteId() : QString(), jeton ? jeton() : std::nullopt,
                                                          api);
                          });
}
