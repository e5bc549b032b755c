#include "FaitDuVoletVue.h"

#include "PageDeVolet.h"
#include "Core/Issue.h"
#include "UI/Composants/Dialogues.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QVBoxLayout>

namespace {

void lectureSeule(ChampTexte* champ, bool seule) {
    if (champ->ligne())
        champ->ligne()->setReadOnly(seule);
    if (champ->zone())
        champ->zone()->setReadOnly(seule);
}

}  // namespace

FaitDuVoletVue::FaitDuVoletVue(Session& session, QString projetId, ProjetVue::FaitResume fait, bool modifiable,
                               std::function<void()> retour, std::function<void()> fermer,
                               std::function<void()> aChange, std::function<void()> parti, QWidget* parent)
    : QWidget(parent),
      modele_(new FaitDuVolet(session, std::move(projetId), fait, modifiable, std::move(aChange), std::move(parti),
                              this)) {
    setObjectName(QStringLiteral("volet:fait"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    QWidget* pied = nullptr;
    FaitDuVolet* modele = modele_;
    if (modifiable) {
        pied = new QWidget;
        auto* lp = new QVBoxLayout(pied);
        lp->setContentsMargins(0, 0, 0, 0);
        lp->setSpacing(8);
        enregistrer_ = new BoutonPrincipal(QStringLiteral("Enregistrer"), std::nullopt, 44, pied);
        connect(enregistrer_, &QAbstractButton::clicked, this, [modele] { lancerEnFond(modele->enregistrer()); });
        supprimer_ = new BoutonDiscret(QStringLiteral("Supprimer ce fait"), Picto::corbeille, 44, true, pied);
        connect(supprimer_, &QAbstractButton::clicked, this, [this] { confirmer_.definir(true); });
        lp->addWidget(enregistrer_);
        lp->addWidget(supprimer_);
    }
    cadre_ = new PageDeVolet(fait.title, std::nullopt, std::move(retour), std::move(fermer), pied, this);
    l->addWidget(cadre_);
    setFocusProxy(cadre_);
    confirmation_ = confirmationQuorel(this, QStringLiteral("Supprimer ce fait ?"), confirmer_,
                                       QStringLiteral("L'assistant ne s'en souviendra plus dans les discussions du projet."),
                                       QStringLiteral("Supprimer"), true, QStringLiteral("Annuler"), std::nullopt,
                                       [modele] { lancerEnFond(modele->supprimer()); });
    connect(modele_, &FaitDuVolet::change, this, &FaitDuVoletVue::suivre);
    connect(modele_, &FaitDuVolet::textesLus, this, &FaitDuVoletVue::redessiner);
    redessiner();
}

void FaitDuVoletVue::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (montre_ || e->spontaneous())
        return;
    montre_ = true;
    [[maybe_unused]] auto t = modele_->charger();
}

void FaitDuVoletVue::redessiner() {
    if (contenu_) {
        cadre_->colonne()->removeWidget(contenu_);
        contenu_->hide();
        contenu_->deleteLater();
    }
    nom_ = resume_ = texte_ = nullptr;
    FaitDuVolet* modele = modele_;
    contenu_ = PagesDeVolet::selonLEtat(modele_->etat(), 3, [modele] { return modele->charger(); }, [&]() -> QWidget* {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->setSpacing(14);
        nom_ = new ChampTexte(QStringLiteral("Titre"));
        resume_ = new ChampTexte(QStringLiteral("Une ligne"));
        texte_ = new ChampTexte(QStringLiteral("Contenu"), std::pair{4, 20});
        nom_->definirTexte(modele_->nom());
        resume_->definirTexte(modele_->resume());
        texte_->definirTexte(modele_->texte());
        for (ChampTexte* c : {nom_.data(), resume_.data(), texte_.data()})
            lectureSeule(c, !modele_->modifiable());
        connect(nom_, &ChampTexte::texteChange, modele_, &FaitDuVolet::definirNom);
        connect(resume_, &ChampTexte::texteChange, modele_, &FaitDuVolet::definirResume);
        connect(texte_, &ChampTexte::texteChange, modele_, &FaitDuVolet::definirTexte);
        l->addWidget(new GroupeChamp(QStringLiteral("Titre"), std::nullopt, nom_));
        l->addWidget(new GroupeChamp(QStringLiteral("Résumé"),
                                     QStringLiteral("C'est cette ligne que l'assistant voit dans l'index de la mémoire."),
                                     resume_));
        l->addWidget(new GroupeChamp(QStringLiteral("Fait"), std::nullopt, texte_));
        return w;
    });
    cadre_->ajouter(contenu_);
    suivre();
}

void FaitDuVoletVue::suivre() {
    if (enregistrer_) {
        enregistrer_->definirActif(modele_->peutEnregistrer());
        enregistrer_->definirEnCours(modele_->envoi());
    }
}
