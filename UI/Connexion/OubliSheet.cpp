#include "OubliSheet.h"

#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Typographie.h"

#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

const QString OubliSheet::exempleDAdresse = QStringLiteral("prenom.nom@exemple.fr");

namespace {

const QString aide = QStringLiteral(
    "Nous n'indiquons pas si un compte porte cette adresse : le dire permettrait d'énumérer les comptes.");

}  // namespace

FeuilleFormulaire* OubliSheet::creer(API& api, QString email) {
    auto* contenu = new OubliSheet(api, std::move(email));
    OubliModele* m = contenu->modele_;
    // Le pied se pose toujours : il se cache une fois le lien parti.
    auto* cadre = new FeuilleFormulaire(
        QStringLiteral("Mot de passe oublié"),
        QStringLiteral("Un lien de réinitialisation part à l'adresse du compte. Il s'ouvre sur le web."),
        TailleDeFeuille::etroite, QStringLiteral("Envoyer le lien"), m->actionActive(), m->envoi(),
        QStringLiteral("Annuler"), std::nullopt, false, true, Detentes{Detente::moyenne(), Detente::grande()},
        [contenu] { Feuilles::fermer(contenu); }, [m] { [[maybe_unused]] auto t = m->envoyer(); }, contenu);
    contenu->cadre_ = cadre;
    contenu->suivre();
    return cadre;
}

OubliSheet::OubliSheet(API& api, QString email) : modele_(new OubliModele(api, std::move(email), this)) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    saisie_ = new SaisieDeFeuille(exempleDAdresse, modele_->email(), std::nullopt, std::nullopt,
                                  modele_->focusInitial(), TypeDeClavier::emailAddress, Capitalisation::never, false,
                                  [this] { [[maybe_unused]] auto t = modele_->valider(); });
    poserLeChamp();

    // La confirmation, à la place du champ une fois le lien parti.
    confirmation_ = new QWidget(this);
    auto* c = new QVBoxLayout(confirmation_);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(10);
    auto* ligne = new QHBoxLayout;
    ligne->setSpacing(8);
    auto* coche = new PictoVue(Picto::coche, 18, std::nullopt, std::nullopt, confirmation_);
    coche->definirRole(&Palette::succesEncre);
    ligne->addWidget(coche);
    ligne->addWidget(new Texte(QStringLiteral("C'est parti."), Typographie::texte(15, QFont::DemiBold), &Palette::encre,
                               confirmation_));
    ligne->addStretch(1);
    c->addLayout(ligne);
    auto* notice = new Texte(QStringLiteral("Si un compte porte cette adresse, un lien de réinitialisation vient "
                                            "d'y être envoyé. Il s'ouvre sur le web et reste valable une heure."),
                             Typographie::texte(13, QFont::Normal), &Palette::encreAttenuee, confirmation_);
    notice->setWordWrap(true);
    notice->definirInterligne(3);
    c->addWidget(notice);
    l->addWidget(confirmation_);
    confirmation_->hide();

    connect(saisie_, &SaisieDeFeuille::texteChange, modele_, &OubliModele::definirEmail);
    connect(modele_, &OubliModele::emailChange, this, &OubliSheet::suivre);
    connect(modele_, &OubliModele::envoiChange, this, &OubliSheet::suivre);
    connect(modele_, &OubliModele::envoyeChange, this, &OubliSheet::suivre);
    connect(modele_, &OubliModele::erreurChangee, this, &OubliSheet::poserLeChamp);
}

PiedDeFeuille* OubliSheet::pied() const {
    return cadre_ ? cadre_->pied() : nullptr;
}

void OubliSheet::poserLeChamp() {
    // Le champ porte son texte d'erreur : il se refait autour de la même saisie.
    const bool focus = saisie_->editeur()->hasFocus();
    auto* ancien = champ_;
    if (ancien)
        saisie_->setParent(this);
    champ_ = new ChampFeuille(QStringLiteral("Adresse e-mail"), false, aide, std::nullopt, std::nullopt,
                              modele_->erreur(), saisie_, this);
    auto* l = static_cast<QVBoxLayout*>(layout());
    if (ancien) {
        l->replaceWidget(ancien, champ_);
        delete ancien;
        saisie_->show();
    } else {
        l->insertWidget(0, champ_);
    }
    if (focus)
        saisie_->editeur()->setFocus();
}

void OubliSheet::suivre() {
    const bool envoye = modele_->envoye();
    champ_->setVisible(!envoye);
    confirmation_->setVisible(envoye);
    if (!cadre_)
        return;
    // Une fois le lien parti, plus de pied : Échap et la croix ferment.
    if (auto* p = cadre_->pied())
        p->setVisible(!envoye);
    cadre_->definirActionActive(modele_->actionActive());
    cadre_->definirEnCours(modele_->envoi());
}
