#include "MemoireDuVoletVue.h"

#include "PageDeVolet.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Etats.h"

#include <QtGui/QShowEvent>
#include <QtWidgets/QVBoxLayout>

MemoireDuVoletVue::MemoireDuVoletVue(Session& session, QString projetId, std::function<void()> retour,
                                     std::function<void()> fermer,
                                     std::function<void(const ProjetVue::FaitResume&)> ouvrir, QWidget* parent)
    : QWidget(parent), modele_(new MemoireDuVolet(session, std::move(projetId), this)), ouvrir_(std::move(ouvrir)) {
    setObjectName(QStringLiteral("volet:memoire"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    cadre_ = new PageDeVolet(QStringLiteral("Mémoire d'équipe"), std::nullopt, std::move(retour), std::move(fermer),
                             nullptr, this);
    l->addWidget(cadre_);
    setFocusProxy(cadre_);
    connect(modele_, &MemoireDuVolet::change, this, &MemoireDuVoletVue::redessiner);
    redessiner();
}

void MemoireDuVoletVue::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (montre_ || e->spontaneous())
        return;
    montre_ = true;
    [[maybe_unused]] auto t = modele_->charger();
}

void MemoireDuVoletVue::redessiner() {
    cadre_->definirAide(modele_->aide());
    if (contenu_) {
        cadre_->colonne()->removeWidget(contenu_);
        contenu_->hide();
        contenu_->deleteLater();
    }
    MemoireDuVolet* modele = modele_;
    contenu_ = PagesDeVolet::selonLEtat(modele_->etat(), 3, [modele] { return modele->charger(); }, [&]() -> QWidget* {
        if (modele_->faits().isEmpty())
            return new EtatVide(QStringLiteral("Rien de retenu pour ce projet. Sous une réponse, « Ajouter au projet » "
                                               "en fait un fait que l'assistant rappellera à tout le monde."),
                                std::nullopt);
        auto* liste = new QWidget;
        auto* ll = new QVBoxLayout(liste);
        ll->setContentsMargins(0, 0, 0, 0);
        ll->setSpacing(8);
        for (const ProjetVue::FaitResume& f : modele_->faits()) {
            auto* carte = new CarteRangee(Picto::cerveau, f.title, MemoireDuVolet::sousTitre(f), 3);
            carte->setObjectName(QStringLiteral("fait:") + f.id);
            connect(carte, &QAbstractButton::clicked, this, [this, f] {
                if (ouvrir_)
                    ouvrir_(f);
            });
            ll->addWidget(carte);
        }
        return liste;
    });
    cadre_->ajouter(contenu_);
}
