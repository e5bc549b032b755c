#include "UI/Editeur/ChoixReunion.h"

#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Rouet.h"
#include "UI/Composants/Texte.h"
#include "UI/Editeur/ContenuDeFeuille.h"
#include "UI/Typographie.h"

#include <QtCore/QPointer>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

ChoixReunion::ChoixReunion(ChoixReunionDeNote* choix, QWidget* parent)
    : FeuilleQuorel(QStringLiteral("Rattacher une réunion"),
                    QStringLiteral("La réunion donne à la note sa date et, s'il lui manque, son titre."), std::nullopt,
                    nullptr, std::nullopt, nullptr, std::nullopt, TailleDeFeuille::etroite, true,
                    Detentes{Detente::grande()}, contenuDeFeuille(), parent),
      choix_(choix) {
    choix_->setParent(this);
    auto* pile = static_cast<QVBoxLayout*>(contenu()->layout());
    recherche_ = new ChampRecherche(QStringLiteral("Rechercher une réunion"), false, true, false, contenu());
    barreDuJour_ = new QWidget(contenu());
    auto* barre = new QHBoxLayout(barreDuJour_);
    barre->setContentsMargins(0, 0, 0, 0);
    barre->setSpacing(8);
    precedent_ = new BoutonRondDeFeuille(
        Picto::chevronGauche, QStringLiteral("Jour précédent"), [this] { choix_->changerDeJour(-1); }, barreDuJour_);
    libelleDuJour_ = new Texte(QString(), Typographie::texte(13, QFont::DemiBold), &Palette::encre, barreDuJour_);
    libelleDuJour_->setAlignment(Qt::AlignCenter);
    suivant_ = new BoutonRondDeFeuille(
        Picto::chevronDroit, QStringLiteral("Jour suivant"), [this] { choix_->changerDeJour(1); }, barreDuJour_);
    aujourdhui_ = new BoutonFeuille(
        QStringLiteral("Aujourd'hui"), std::nullopt, AllureBoutonFeuille::secondaire, true, true, false,
        [this] { choix_->allerAAujourdhui(); }, barreDuJour_);
    barre->addWidget(precedent_);
    barre->addWidget(libelleDuJour_, 1);
    barre->addWidget(suivant_);
    aujourdhui_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    aujourdhui_->setMinimumWidth(aujourdhui_->sizeHint().width());
    barre->addWidget(aujourdhui_);
    rouet_ = new Rouet(12, std::nullopt, contenu());
    message_ = new Texte(QString(), Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, contenu());
    message_->setWordWrap(true);
    lignes_ = new QWidget(contenu());
    pileLignes_ = new QVBoxLayout(lignes_);
    pileLignes_->setContentsMargins(0, 0, 0, 0);
    pileLignes_->setSpacing(0);
    pile->addWidget(recherche_);
    pile->addWidget(barreDuJour_);
    pile->addWidget(rouet_, 0, Qt::AlignLeft);
    pile->addWidget(message_);
    pile->addWidget(lignes_);
    pile->addStretch(1);
    connect(recherche_, &ChampRecherche::texteChange, this, [this](const QString& t) {
        choix_->recherche = t;
        choix_->charger();
    });
    connect(choix_, &ChoixReunionDeNote::change, this, &ChoixReunion::actualiser);
    actualiser();
}

void ChoixReunion::showEvent(QShowEvent* e) {
    FeuilleQuorel::showEvent(e);
    if (charge_)
        return;
    charge_ = true;
    choix_->charger();
}

void ChoixReunion::actualiser() {
    while (auto* item = pileLignes_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    QPointer<ChoixReunion> moi(this);
    for (const VueReunion& r : choix_->lignes()) {
        const bool enCours = choix_->enCours() == r.id;
        auto* ligne = new LigneChoix(r.titre, enCours ? std::optional(QStringLiteral("Rattachement…")) : r.heures,
                                     enCours, true, [moi, r] {
                                         if (!moi)
                                             return;
                                         [](QPointer<ChoixReunion> f, VueReunion r) -> QCoro::Task<> {
                                             const bool fait = co_await f->choix_->choisir(r);
                                             if (f && fait)
                                                 f->fermer();
                                         }(moi, r);
                                     });
        ligne->setEnabled(!choix_->enCours());
        pileLignes_->addWidget(ligne);
    }
    barreDuJour_->setVisible(choix_->recherche.trimmed().isEmpty());
    libelleDuJour_->setText(ChoixReunionDeNote::libelleDuJour(choix_->jour));
    rouet_->setVisible(choix_->chargement() && choix_->lignes().isEmpty());
    QString message;
    if (choix_->erreur())
        message = *choix_->erreur();
    else if (choix_->sansAgenda())
        message = messageSansAgenda;
    else if (!choix_->chargement() && choix_->lignes().isEmpty() && charge_)
        message = choix_->recherche.isEmpty() ? messageAucune : messageAucuneTrouvee;
    message_->setText(message);
    message_->setVisible(!message.isEmpty());
}
