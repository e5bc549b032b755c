#include "CodeDeuxFacteursView.h"

#include "Core/Session/Session.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/ChiffresTabulaires.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Texte.h"
#include "UI/Connexion/PiecesDEntree.h"
#include "UI/Typographie.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

CodeDeuxFacteursView::CodeDeuxFacteursView(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), modele_(new CodeDeuxFacteursModele(session, this)) {
    setAccessibleName(QStringLiteral("Vérifiez votre boîte mail"));
    auto* cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(0, 0, 0, 0);
    ecran_ =
        new EcranDEntree(QStringLiteral("Vérifiez votre boîte mail"),
                         QStringLiteral("Un code à six chiffres vient de partir vers votre adresse."), nullptr, this);
    cadre->addWidget(ecran_);

    auto* carte = new Carte(0.0, false);
    champ_ = ChampDIdentifiant::creer(QStringLiteral("Code"), false, carte);
    champ_->setAlignment(Qt::AlignCenter);
    champ_->setFixedHeight(58);
    champ_->setInputMethodHints(Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText);
    // Des chiffres de même largeur, espacés de 6 points.
    QFont police = Typographie::chiffresTabulaires(Typographie::texte(22, QFont::DemiBold));
    police.setLetterSpacing(QFont::AbsoluteSpacing, 6);
    champ_->setFont(police);
    carte->contenu()->addWidget(champ_);
    ecran_->ajouter(carte);

    message_ = new MessageErreur(QString());
    ecran_->ajouter(message_);

    valider_ = new BoutonPrincipal(QStringLiteral("Valider"), std::nullopt, 52);
    valider_->setAccessibleName(QStringLiteral("Valider"));
    ecran_->ajouter(valider_);
    renvoyer_ = new BoutonDiscret(QStringLiteral("Renvoyer le code"), Picto::rotation, 44);
    renvoyer_->setAccessibleName(QStringLiteral("Renvoyer le code"));
    renvoye_ = new BoutonDiscret(QStringLiteral("Code renvoyé"), Picto::coche, 44);
    renvoye_->setAccessibleName(QStringLiteral("Code renvoyé"));
    renvoye_->definirActif(false);
    ecran_->ajouter(renvoyer_);
    ecran_->ajouter(renvoye_);
    ecran_->ajouter(NoteDePied::creer(CodeDeuxFacteursModele::noteDePied()));
    retour_ = new LienDeSortie(QStringLiteral("Revenir à la connexion"), Picto::chevronGauche,
                               [this] { modele_->abandonner(); });
    ecran_->ajouter(retour_);

    setTabOrder(champ_, valider_);
    setTabOrder(valider_, renvoyer_);
    setTabOrder(renvoyer_, retour_);
    setFocusProxy(champ_);

    connect(champ_, &QLineEdit::textEdited, modele_, &CodeDeuxFacteursModele::definirCode);
    connect(champ_, &QLineEdit::returnPressed, modele_,
            [this] { [[maybe_unused]] auto t = modele_->validerParEntree(); });
    connect(valider_, &QAbstractButton::clicked, modele_, [this] {
        if (modele_->peutValider()) [[maybe_unused]]
            auto t = modele_->valider();
    });
    connect(renvoyer_, &QAbstractButton::clicked, modele_, [this] {
        if (!modele_->renvoye()) [[maybe_unused]]
            auto t = modele_->renvoyer();
    });
    connect(modele_, &CodeDeuxFacteursModele::codeChange, this, [this] {
        if (champ_->text() != modele_->code())
            champ_->setText(modele_->code());
        suivre();
    });
    connect(modele_, &CodeDeuxFacteursModele::enCoursChange, this, &CodeDeuxFacteursView::suivre);
    connect(modele_, &CodeDeuxFacteursModele::renvoyeChange, this, &CodeDeuxFacteursView::suivre);
    connect(&session_, &Session::erreurChangee, this, &CodeDeuxFacteursView::suivre);
    suivre();
}

void CodeDeuxFacteursView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // À l'ouverture, le focus va au champ du code.
    champ_->setFocus(Qt::OtherFocusReason);
}

void CodeDeuxFacteursView::suivre() {
    const auto& erreur = session_.erreur();
    message_->texte()->setText(erreur.value_or(QString()));
    message_->setVisible(erreur.has_value());
    valider_->definirEnCours(modele_->enCours());
    valider_->definirActif(modele_->peutValider());
    const bool renvoye = modele_->renvoye();
    // Le bouton qui disparaît rend son focus à celui qui le remplace.
    const bool focus = renvoyer_->hasFocus();
    renvoyer_->setVisible(!renvoye);
    renvoye_->setVisible(renvoye);
    if (focus && renvoye)
        champ_->setFocus();
}
