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
#include <QtWidgets/QApplication>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

LigneDeRapport::LigneDeRapport(QString libelle, bool choisi, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent) {
    setCheckable(true);
    setChecked(choisi);
    setText(libelle);
    setAccessibleName(libelle);
    BoutonQuorel::habiller(this);
    setMinimumHeight(48);
    auto* rangee = new QHBoxLayout(this);
    rangee->setContentsMargins(14, 8, 12, 8);
    rangee->setSpacing(12);
    rangee->addWidget(new RadioDeFeuille(choisi, this), 0, Qt::AlignVCenter);
    auto* texte = new Texte(libelle, Typographie::texte(14, QFont::DemiBold), &Palette::encre, this);
    texte->setWordWrap(true);
    rangee->addWidget(texte, 1);
    for (QWidget* w : findChildren<QWidget*>())
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(this, &QAbstractButton::clicked, this, [action = std::move(action)] {
        if (action)
            action();
    });
}

QSize LigneDeRapport::sizeHint() const {
    return layout()->sizeHint().expandedTo({0, 48});
}

void LigneDeRapport::paintEvent(QPaintEvent*) {
    if (!isChecked())
        return;
    QPainter p(this);
    p.fillRect(rect(), Theme::couleur(&Palette::lavis, this));
}

namespace {

// Une liste de choix en carte : une rangée par choix servi, un séparateur entre deux.
GroupeDeFeuille* listeDeChoix(const QString& question, const QList<ChoixDeRapport>& choix,
                              const std::optional<QString>& choisi, const std::function<void(QString)>& toucher) {
    auto* groupe = new GroupeDeFeuille(question, std::nullopt, std::nullopt, true);
    bool premier = true;
    for (const auto& c : choix) {
        if (!premier)
            groupe->ajouter(new Separateur);
        premier = false;
        const QString id = c.id;
        auto* ligne = new LigneDeRapport(c.libelle, choisi == id, [toucher, id] { toucher(id); });
        ligne->setObjectName(QStringLiteral("choix:") + id);
        groupe->ajouter(ligne);
    }
    return groupe;
}

class ContenuDuRapport final : public QWidget {
public:
    explicit ContenuDuRapport(RapportDErreurModele* m) : modele_(m) {
        pile_ = new QVBoxLayout(this);
        pile_->setContentsMargins(0, 0, 0, 0);
        pile_->setSpacing(16);
    }

    // Reconstruit le contenu ; le champ de la description est gardé d'une fois sur l'autre.
    void actualiser() {
        // La rangée qui a le clavier le garde : son rang parmi les rangées, retrouvé après la reconstruction.
        qsizetype rangFocalise = -1;
        if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f))
            rangFocalise = findChildren<LigneDeRapport*>().indexOf(qobject_cast<LigneDeRapport*>(f));
        while (auto* item = pile_->takeAt(0)) {
            // La rangée touchée est encore dans son signal : détachée, puis détruite plus tard.
            if (auto* w = item->widget(); w && w != champ_) {
                w->hide();
                w->setParent(nullptr);
                w->deleteLater();
            }
            delete item;
        }
        const auto& vue = modele_->vue();
        if (!vue) {
            if (!modele_->erreur()) {
                auto* rouet = new Rouet(16, &Palette::encreAttenuee);
                rouet->setAccessibleName(QStringLiteral("Chargement"));
                pile_->addWidget(rouet, 0, Qt::AlignHCenter);
            }
        } else {
            QPointer<RapportDErreurModele> m(modele_);
            pile_->addWidget(listeDeChoix(vue->questionDesRessources, vue->ressources, modele_->ressource(),
                                          [m](const QString& id) {
                                              if (m)
                                                  m->choisirRessource(id);
                                          }));
            if (!vue->frequences.isEmpty())
                pile_->addWidget(listeDeChoix(vue->questionDesFrequences, vue->frequences, modele_->frequence(),
                                              [m](const QString& id) {
                                                  if (m)
                                                      m->toucherFrequence(id);
                                              }));
            pile_->addWidget(champ());
            if (!vue->avertissement.isEmpty()) {
                auto* note = new Texte(vue->avertissement, Typographie::texte(12, QFont::Normal),
                                       &Palette::encreAttenuee);
                note->definirInterligne(3);
                note->setWordWrap(true);
                pile_->addWidget(note);
            }
        }
        if (const auto& e = modele_->erreur())
            pile_->addWidget(new MessageErreur(*e));
        pile_->addStretch(1);
        if (rangFocalise >= 0) {
            const auto lignes = findChildren<LigneDeRapport*>();
            if (rangFocalise < lignes.size()) {
                // Après l'affichage des nouvelles rangées, que la mise en page a mis en file.
                QPointer<LigneDeRapport> ligne = lignes[rangFocalise];
                QMetaObject::invokeMethod(
                    ligne,
                    [ligne] {
                        if (ligne)
                            ligne->setFocus(Qt::OtherFocusReason);
                    },
                    Qt::QueuedConnection);
            }
        }
    }

private:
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
            const QString garde = m->definirDescription(t);
            if (garde != t)
                saisie->definirTexte(garde);
            c->definirCompte(int(garde.toUcs4().size()));
        });
        return champ_;
    }

    RapportDErreurModele* modele_;
    QVBoxLayout* pile_;
    ChampFeuille* champ_ = nullptr;
};

}  // namespace

namespace RapportDErreurSheet {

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
    modele->setParent(f);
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
    QObject::connect(modele, &RapportDErreurModele::change, f, actualiser);
    actualiser();
    modele->charger();
    return f;
}

RapportDErreurModele* modeleDe(const QWidget* feuille) {
    return feuille ? feuille->findChild<RapportDErreurModele*>(QStringLiteral("rapportDErreur")) : nullptr;
}

}  // namespace RapportDErreurSheet
