#include "UI/Editeur/SignalementSheet.h"

#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Lignes.h"
#include "UI/Composants/Texte.h"
#include "UI/Editeur/ContenuDeFeuille.h"
#include "UI/Typographie.h"

#include <QtCore/QPointer>
#include <QtWidgets/QVBoxLayout>

SignalementSheet::SignalementSheet(SignalementDeNote* signalement, QWidget* parent)
    : FeuilleQuorel(
          signalement->titre(), std::nullopt, std::nullopt, nullptr, QStringLiteral("Envoyer"), [this] { envoyer(); },
          std::nullopt, TailleDeFeuille::moyenne, true, Detentes{Detente::grande()}, contenuDeFeuille(), parent),
      signalement_(signalement) {
    signalement_->setParent(this);
    auto* pile = static_cast<QVBoxLayout*>(contenu()->layout());
    auto* liste = new QWidget(contenu());
    motifs_ = new QVBoxLayout(liste);
    motifs_->setContentsMargins(0, 0, 0, 0);
    motifs_->setSpacing(0);
    commentaire_ = new ChampTexte(QStringLiteral("Ajoutez un commentaire (facultatif)"), std::pair{3, 6}, contenu());
    erreur_ = new Texte(QString(), Typographie::texte(13, QFont::Normal), &Palette::destructif, contenu());
    erreur_->setWordWrap(true);
    pile->addWidget(liste);
    pile->addWidget(commentaire_);
    pile->addWidget(erreur_);
    pile->addStretch(1);
    connect(commentaire_, &ChampTexte::texteChange, this, [this](const QString& t) { signalement_->texte = t; });
    connect(signalement_, &SignalementDeNote::change, this, &SignalementSheet::actualiser);
    actualiser();
}

void SignalementSheet::envoyer() {
    QPointer<SignalementSheet> moi(this);
    [](QPointer<SignalementSheet> f) -> QCoro::Task<> {
        const bool fait = co_await f->signalement_->envoyer();
        if (f && fait)
            f->fermer();
    }(moi);
}

void SignalementSheet::showEvent(QShowEvent* e) {
    FeuilleQuorel::showEvent(e);
    if (charge_)
        return;
    charge_ = true;
    signalement_->charger();
}

void SignalementSheet::actualiser() {
    while (auto* item = motifs_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (const auto& vue = signalement_->vue()) {
        for (const auto& m : vue->motifs) {
            const QString id = m.id;
            motifs_->addWidget(new LigneChoix(m.libelle, std::nullopt, signalement_->motif() == id, true,
                                              [this, id] { signalement_->choisir(id); }));
        }
        if (!vue->avertissement.isEmpty()) {
            auto* avertissement =
                new Texte(vue->avertissement, Typographie::texte(12, QFont::Normal), &Palette::encreTertiaire);
            avertissement->setWordWrap(true);
            motifs_->addWidget(avertissement);
        }
    }
    erreur_->setText(signalement_->erreur().value_or(QString()));
    erreur_->setVisible(signalement_->erreur().has_value());
    if (auto* envoyer = boutonAction())
        envoyer->setEnabled(signalement_->peutEnvoyer());
}
