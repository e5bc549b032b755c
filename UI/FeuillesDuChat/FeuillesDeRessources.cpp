/*
 * Builds two sheets of checkable rows over a set of keys that belongs to the host. A click on a
 * row or on the header action computes a new set and writes it through the shared `Liaison`; its
 * `change` signal then calls `redessiner`, which throws the rows away and builds them again from
 * the new value. The rows therefore hold no state worth keeping, and a change made by the host
 * shows up by the same path. Once the host destroys the binding, the sheets draw nothing and write
 * nothing.
 */
#include "UI/FeuillesDuChat/FeuillesDeRessources.h"

#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtWidgets/QVBoxLayout>

namespace R = RessourcesDuChat;

namespace {

// Empties the stack but leaves it usable. `takeAt` hands over the layout item, so it is deleted
// here, while its widget goes through `deleteLater`: the redraw may have been started by the click
// of a row that is being removed, and that row must outlive its own handler. Hiding comes first
// because the widget stays a child of the content until the event loop runs.
QVBoxLayout* viderLaPile(QVBoxLayout* pile) {
    while (QLayoutItem* i = pile->takeAt(0)) {
        if (QWidget* w = i->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete i;
    }
    return pile;
}

QVBoxLayout* pileDe(QWidget* contenu) {
    auto* p = new QVBoxLayout(contenu);
    p->setContentsMargins(0, 0, 0, 0);
    p->setSpacing(12);
    return p;
}

// L'action de l'en-tête suit l'ensemble.
void suivreLEnTete(FeuilleQuorel* f, const QSet<QString>& cochees) {
    // A sheet opened without anything to check was given no header action, so there may be no
    // button to rename.
    if (auto* b = f->boutonAction())
        b->setText(R::actionDeLEnTete(cochees));
}

}  // namespace

// ---- FeuilleRessources ----

FeuilleRessources::FeuilleRessources(QString titre, QString note, QList<Resource> ressources,
                                     Liaison<QSet<QString>>& cochees, std::function<void()> retour, QWidget* parent)
    : FeuilleQuorel(
          titre, note, std::nullopt, std::move(retour),
          ressources.isEmpty() ? std::nullopt : std::optional(R::actionDeLEnTete(cochees.valeur())),
          [this] {
              // This closure reads members that are built after the base class, so it must not run
              // before the constructor has finished.
              if (!cochees_)
                  return;
              QStringList cles;
              for (const Resource& r : ressources_)
                  cles << r.slug;
              // The keys are gathered in served order at the time of the click and combined with
              // the current value, not the one seen at construction.
              cochees_->definir(R::toutOuRien(cochees_->valeur(), cles));
          },
          std::nullopt, TailleDeFeuille::etroite, true, Detentes{Detente::moyenne(), Detente::grande()}, new QWidget,
          parent),
      ressources_(std::move(ressources)),
      cochees_(&cochees) {
    setObjectName(QStringLiteral("FeuilleRessources"));
    pile_ = pileDe(contenu());
    // Connected before the first drawing; from then on no click handler touches a row directly,
    // the signal alone brings the display up to date.
    connect(&cochees, &LiaisonBase::change, this, &FeuilleRessources::redessiner);
    redessiner();
}

QList<LigneChoix*> FeuilleRessources::lignes() const {
    QList<LigneChoix*> l;
    // After a redraw the search still finds the former rows awaiting deletion; the visibility test
    // relative to the content drops them, thanks to the `hide` in `viderLaPile`.
    for (auto* x : contenu()->findChildren<LigneChoix*>())
        if (x->isVisibleTo(contenu()))
            l << x;
    return l;
}

void FeuilleRessources::redessiner() {
    viderLaPile(pile_);
    if (!cochees_)
        return;
    const QSet<QString> cochees = cochees_->valeur();
    suivreLEnTete(this, cochees);
    if (ressources_.isEmpty()) {
        pile_->addWidget(new EtatVide(R::rienDePartage, std::nullopt, contenu()));
        return;
    }
    auto* groupe = new GroupeDeFeuille(R::titreDuGroupe(cochees.size(), ressources_.size()), std::nullopt, std::nullopt,
                                       true, contenu());
    bool premier = true;
    // The row closures capture this guarded pointer and a copy of the key, neither the sheet nor
    // the loop's reference, so they stay valid after the loop ends.
    QPointer<Liaison<QSet<QString>>> liaison = cochees_;
    for (const Resource& r : ressources_) {
        if (!premier)
            groupe->ajouter(new Separateur(groupe));
        // Separators go before each row except the first: three rows get two.
        premier = false;
        const QString slug = r.slug;
        groupe->ajouter(new LigneChoix(
            r.name, std::nullopt, cochees.contains(slug), false,
            [liaison, slug] {
                if (liaison)
                    liaison->definir(R::basculer(liaison->valeur(), slug));
            },
            groupe));
    }
    pile_->addWidget(groupe);
}

// ---- FeuilleCompte ----

namespace {
// Without a connection title there is no confirmation at all, and `connecter` is dropped unused.
std::optional<ConfirmationDeFeuille> confirmationDuCompte(const RessourceCompte& c, std::function<void()> connecter) {
    const auto titre = R::titreDeConnexion(c);
    if (!titre)
        return std::nullopt;
    ConfirmationDeFeuille conf;
    conf.titre = *titre;
    conf.annulerTitre = QStringLiteral("Annuler");
    conf.action = std::move(connecter);
    return conf;
}
}  // namespace

FeuilleCompte::FeuilleCompte(RessourceCompte compte, Liaison<QSet<QString>>& cochees, std::function<void()> connecter,
                             QWidget* parent)
    : FeuilleQuorel(
          compte.libelle, R::descriptionDuCompte(compte), std::nullopt, nullptr,
          compte.services.isEmpty() ? std::nullopt : std::optional(R::actionDeLEnTete(cochees.valeur())),
          [this] {
              if (!cochees_)
                  return;
              QStringList cles;
              for (const ServiceCompte& s : compte_.services)
                  cles << s.cle;
              cochees_->definir(R::toutOuRien(cochees_->valeur(), cles));
          },
          confirmationDuCompte(compte, std::move(connecter)), TailleDeFeuille::etroite, true,
          Detentes{Detente::moyenne(), Detente::grande()}, new QWidget, parent),
      compte_(std::move(compte)),
      cochees_(&cochees) {
    // The base class was given values read from `compte` before it was moved into `compte_`; keep
    // that order, since bases are built before members.
    setObjectName(QStringLiteral("FeuilleCompte"));
    pile_ = pileDe(contenu());
    connect(&cochees, &LiaisonBase::change, this, &FeuilleCompte::redessiner);
    redessiner();
}

QList<LigneChoix*> FeuilleCompte::lignes() const {
    QList<LigneChoix*> l;
    for (auto* x : contenu()->findChildren<LigneChoix*>())
        if (x->isVisibleTo(contenu()))
            l << x;
    return l;
}

void FeuilleCompte::redessiner() {
    viderLaPile(pile_);
    if (!cochees_)
        return;
    const QSet<QString> cochees = cochees_->valeur();
    suivreLEnTete(this, cochees);
    if (!compte_.services.isEmpty()) {
        auto* carte = new CarteDeFeuille(std::nullopt, std::nullopt, contenu());
        bool premier = true;
        QPointer<Liaison<QSet<QString>>> liaison = cochees_;
        for (const ServiceCompte& s : compte_.services) {
            if (!premier)
                carte->ajouter(new Separateur(carte));
            premier = false;
            const QString cle = s.cle;
            carte->ajouter(new LigneChoix(
                s.libelle, s.niveauLibelle, cochees.contains(cle), false,
                [liaison, cle] {
                    if (liaison)
                        liaison->definir(R::basculer(liaison->valeur(), cle));
                },
                carte));
        }
        pile_->addWidget(carte);
    }
    // Independent of the services: an account with none can still show its message, alone in the
    // sheet.
    if (compte_.message) {
        auto* m =
            new Texte(*compte_.message, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee, contenu());
        m->setObjectName(QStringLiteral("message"));
        m->setWordWrap(true);
        pile_->addWidget(m);
    }
}
