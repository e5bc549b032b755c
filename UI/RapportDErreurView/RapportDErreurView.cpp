/*
 * Builds the crash report sheet and keeps it in step with its model. The feuille function creates
 * the model, the content widget and the sheet, then links them through one refresh closure that
 * runs on each change signal. User input goes the other way: rows and the description field call
 * the model, and the refresh brings the resulting state back to the widgets. The content is
 * rebuilt only when it passes from one form to another, while selections and errors are updated in
 * place. Closures that can run later hold the model through a QPointer.
 */
#include "UI/RapportDErreurView/RapportDErreurView.h"

#include "Core/Reglages/RapportDErreurModele.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QPointer>
#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

// The whole row acts as one checkable button, and the radio and text inside it are only display. A
// click runs the action without changing the checked state, because nextCheckState does nothing;
// the state moves only through definirChoisi.
LigneDeRapport::LigneDeRapport(QString id, QString libelle, bool choisi, std::function<void()> action,
                               QWidget* parent)
    : QAbstractButton(parent), id_(std::move(id)) {
    setCheckable(true);
    setChecked(choisi);
    setText(libelle);
    setAccessibleName(libelle);
    BoutonQuorel::habiller(this);
    setMinimumHeight(48);
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(14, 8, 12, 8);
    rangee->setSpacing(12);
    radio_ = new RadioDeFeuille(choisi, this);
    rangee->addWidget(radio_, 0, Qt::AlignVCenter);
    auto* texte = new Texte(libelle, Typographie::texte(14, QFont::DemiBold), &Palette::encre, this);
    texte->setWordWrap(true);
    rangee->addWidget(texte, 1);
    // Clicks must reach the button itself, not the radio or the text. This loop has to come after
    // both are created, since a child added later would receive the mouse events itself.
    for (QWidget* w : findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

// The checked state and the radio are two separate states and must change together. setChecked
// still works here because it does not go through nextCheckState.
void LigneDeRapport::definirChoisi(bool choisi) {
    if (choisi == isChecked())
        return;
    setChecked(choisi);
    radio_->definirActif(choisi);
    update();
}

QSize LigneDeRapport::sizeHint() const {
    // Only the height has a floor: a layout hint of 200 by 36 becomes 200 by 48, and the width
    // stays as the layout gives it.
    return layout()->sizeHint().expandedTo({0, 48});
}

void LigneDeRapport::paintEvent(QPaintEvent*) {
    if (!isChecked())
        return;
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::lavis, this));
}

GroupeDeFeuille* RapportDErreurSheet::listeDeChoix(const QString& question,
                                                   const QList<std::pair<QString, QString>>& choix,
                                                   const std::optional<QString>& choisi, const QString& prefixe,
                                                   std::function<void(const QString&)> toucher) {
    auto* groupe = new GroupeDeFeuille(question, std::nullopt, std::nullopt, true);
    bool premier = true;
    for (const auto& c : choix) {
        const QString& id = c.first;
        const QString& libelle = c.second;
        // The separator goes before each row except the first, so three choices give two
        // separators and an empty list gives none.
        if (!premier)
            groupe->ajouter(new Separateur);
        premier = false;
        // Comparing the optional with the id is false when it holds nothing, so without a
        // selection no row starts checked. Each row keeps its own copy of toucher and of its id.
        auto* ligne = new LigneDeRapport(id, libelle, choisi == id, [toucher, id] {
            if (toucher)
                toucher(id);
        });
        ligne->setObjectName(prefixe + id);
        groupe->ajouter(ligne);
    }
    return groupe;
}

void RapportDErreurSheet::marquerLeChoix(QWidget* liste, const std::optional<QString>& choisi) {
    // The search is recursive, so rows are found however deeply the group nests them. An empty
    // selection unchecks them all.
    for (LigneDeRapport* ligne : liste->findChildren<LigneDeRapport*>())
        ligne->definirChoisi(choisi == ligne->id());
}

namespace {

QList<std::pair<QString, QString>> choixServis(const QList<ChoixDeRapport>& choix) {
    QList<std::pair<QString, QString>> l;
    for (const auto& c : choix)
        l.append({c.id, c.libelle});
    return l;
}

// The body of the sheet: a form area rebuilt by construire, then an error message that stays in
// place below it. It does not own modele_, which feuille attaches to the sheet.
class ContenuDuRapport final : public QWidget {
public:
    explicit ContenuDuRapport(RapportDErreurModele* m) : modele_(m) {
        auto* pile = new QVBoxLayout(this);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->setSpacing(16);
        forme_ = new QWidget(this);
        pileDeForme_ = new QVBoxLayout(forme_);
        pileDeForme_->setContentsMargins(0, 0, 0, 0);
        pileDeForme_->setSpacing(16);
        pile->addWidget(forme_);
        forme_->show();
        erreur_ = new MessageErreur(QString(), this);
        erreur_->hide();
        pile->addWidget(erreur_);
        pile->addStretch(1);
    }

    // Le formulaire se construit une fois servi ; un choix, une frappe ou une
    // erreur le mettent ensuite à jour sur place : rien de ce qui peut avoir
    // le clavier n'est refait.
    void actualiser() {
        const auto& vue = modele_->vue();
        // A served form wins over an error. If sending fails once the form is there, the form
        // stays with what was typed and the message appears under it; the failure form is used
        // only when nothing could be served.
        const Forme forme = vue ? Forme::formulaire : modele_->erreur() ? Forme::echec : Forme::chargement;
        // formeFaite_ starts at aucune, a value never computed above, so the first call always
        // builds.
        if (forme != formeFaite_) {
            formeFaite_ = forme;
            construire(forme);
        }
        // Null outside the form, and frequences_ also stays null when the form has no frequency
        // question.
        if (ressources_)
            RapportDErreurSheet::marquerLeChoix(ressources_, modele_->ressource());
        if (frequences_)
            RapportDErreurSheet::marquerLeChoix(frequences_, modele_->frequence());
        const auto& e = modele_->erreur();
        erreur_->texte()->setText(e.value_or(QString()));
        erreur_->setVisible(e.has_value());
    }

private:
    enum class Forme { aucune, chargement, formulaire, echec };

    void construire(Forme forme) {
        // Seul le chargement se défait, pour le formulaire ou l'échec : son rouet n'a pas le clavier.
        while (auto* item = pileDeForme_->takeAt(0)) {
            // takeAt hands over the layout item but not its widget, which is still a child of
            // forme_ and must be removed separately. champ_ is spared because champ() keeps it for
            // reuse.
            if (auto* w = item->widget(); w && w != champ_) {
                // deleteLater waits for the event loop, so the widget is hidden now to keep it
                // from showing beside its replacement.
                w->hide();
                w->deleteLater();
            }
            delete item;
        }
        // Cleared before anything is rebuilt, since actualiser would otherwise mark rows in groups
        // that are about to be deleted.
        ressources_ = frequences_ = nullptr;
        if (forme == Forme::chargement) {
            auto* rouet = new Rouet(16, &Palette::encreAttenuee);
            rouet->setAccessibleName(QStringLiteral("Chargement"));
            pileDeForme_->addWidget(rouet, 0, Qt::AlignHCenter);
        } else if (forme == Forme::formulaire) {
            const auto& vue = *modele_->vue();
            QPointer<RapportDErreurModele> m(modele_);
            ressources_ = RapportDErreurSheet::listeDeChoix(vue.questionDesRessources, choixServis(vue.ressources),
                                                            modele_->ressource(), QStringLiteral("choix:"),
                                                            [m](const QString& id) {
                                                                if (m)
                                                                    m->choisirRessource(id);
                                                            });
            pileDeForme_->addWidget(ressources_);
            // Without served frequencies the question is left out entirely instead of showing an
            // empty card.
            if (!vue.frequences.isEmpty()) {
                frequences_ = RapportDErreurSheet::listeDeChoix(vue.questionDesFrequences, choixServis(vue.frequences),
                                                                modele_->frequence(), QStringLiteral("choix:"),
                                                                [m](const QString& id) {
                                                                    if (m)
                                                                        m->toucherFrequence(id);
                                                                });
                pileDeForme_->addWidget(frequences_);
            }
            pileDeForme_->addWidget(champ());
            if (!vue.avertissement.isEmpty()) {
                auto* note =
                    new Texte(vue.avertissement, Typographie::texte(12, QFont::Normal), &Palette::encreAttenuee);
                note->definirInterligne(3);
                note->setWordWrap(true);
                pileDeForme_->addWidget(note);
            }
        }
        // Montrés tout de suite : la chaîne de tabulation ne prend que ce qui se montre.
        for (int i = 0; i < pileDeForme_->count(); ++i)
            if (QWidget* w = pileDeForme_->itemAt(i)->widget())
                w->show();
        // Done last, once the rows, the field and the note are all in the layout and shown.
        if (forme == Forme::formulaire)
            Feuilles::ordonnerLaTabulation(this);
    }

    // Creates the description field on the first call and returns the same one afterwards. The
    // served view must exist by then, as it is dereferenced without a test; construire calls this
    // only for the form.
    ChampFeuille* champ() {
        if (champ_)
            return champ_;
        const auto& vue = *modele_->vue();
        auto* saisie = new SaisieDeFeuille(vue.indicationDeDescription, modele_->description(),
                                           SaisieDeFeuille::Lignes{4, 8}, std::nullopt, false, TypeDeClavier::defaut,
                                           Capitalisation::sentences, false, {});
        saisie->setObjectName(QStringLiteral("description"));
        champ_ = new ChampFeuille(vue.libelleDeDescription, true, std::nullopt, 0, int(vue.descriptionMax),
                                  std::nullopt, saisie);
        QPointer<RapportDErreurModele> m(modele_);
        QObject::connect(saisie, &SaisieDeFeuille::texteChange, champ_, [m, saisie, c = champ_](const QString& t) {
            if (!m)
                return;
            // The model decides which text is kept. The field is rewritten only when that differs
            // from what was typed, so ordinary typing leaves it untouched.
            const QString garde = m->definirDescription(t);
            if (garde != t)
                saisie->definirTexte(garde);
            // Counts code points, not UTF-16 units: a letter followed by an emoji outside the
            // basic plane has a size of 3 but counts as 2.
            c->definirCompte(int(garde.toUcs4().size()));
        });
        return champ_;
    }

    RapportDErreurModele* modele_;
    QWidget* forme_;
    QVBoxLayout* pileDeForme_;
    MessageErreur* erreur_;
    Forme formeFaite_ = Forme::aucune;
    GroupeDeFeuille* ressources_ = nullptr;
    GroupeDeFeuille* frequences_ = nullptr;
    ChampFeuille* champ_ = nullptr;
};

}  // namespace

namespace RapportDErreurSheet {

// clore is copied into the model and not moved, because the closing closure below needs it too.
FeuilleFormulaire* feuille(API* api, PlantageRapportable plantage, std::function<void()> clore, QWidget* parent) {
    auto* modele = new RapportDErreurModele(api, std::move(plantage), clore);
    modele->setObjectName(QStringLiteral("rapportDErreur"));
    auto* contenu = new ContenuDuRapport(modele);
    QPointer<RapportDErreurModele> m(modele);
    // Fermer ne fait rien pendant un envoi.
    auto fermer = [m, clore] {
        if (m && !m->envoi() && clore)
            clore();
    };
    auto* f = new FeuilleFormulaire(modele->titre(), QString(), TailleDeFeuille::etroite, modele->actionTitre(),
                                    modele->actif(), modele->envoi(), modele->annulerTitre(), std::nullopt, false,
                                    true, Detentes{Detente::grande()}, fermer,
                                    [m] {
                                        if (m)
                                            m->envoyer();
                                    },
                                    contenu, parent);
    f->setObjectName(QStringLiteral("rapportDErreurSheet"));
    // The model is created without a parent because the sheet needs its titles first; from here
    // the sheet owns it and destroys it.
    modele->setParent(f);
    // Copies the model's whole state to the sheet each time, without tracking what changed. The
    // footer and its cancel button may be absent, hence the tests.
    auto actualiser = [f, modele, contenu] {
        f->entete()->titre()->setText(modele->titre());
        f->entete()->definirSousTitre(modele->sousTitre());
        f->setAccessibleName(modele->titre());
        if (auto* pied = f->pied()) {
            pied->boutonConfirmer()->setText(modele->actionTitre());
            pied->boutonConfirmer()->updateGeometry();
            if (auto* annuler = pied->boutonAnnuler())
                annuler->setText(modele->annulerTitre());
        }
        f->definirActionActive(modele->actif());
        f->definirEnCours(modele->envoi());
        contenu->actualiser();
    };
    // With f as the context object, the connection ends with the sheet, so the raw pointers
    // captured above are not used after it.
    QObject::connect(modele, &RapportDErreurModele::change, f, actualiser);
    // A first pass shows the starting state, and the load begins only once the connection is in
    // place, so a change emitted during charger is not missed.
    actualiser();
    modele->charger();
    return f;
}

RapportDErreurModele* modeleDe(const QWidget* feuille) {
    // Relies on the object name given in feuille; changing one without the other makes this return
    // null.
    return feuille ? feuille->findChild<RapportDErreurModele*>(QStringLiteral("rapportDErreur")) : nullptr;
}

}  // namespace RapportDErreurSheet
