#include "ConnexionView.h"

#include "Core/Session/Session.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonFournisseur.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/CadreDeFeuille.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Texte.h"
#include "UI/Connexion/OubliSheet.h"
#include "UI/Connexion/PiecesDEntree.h"
#include "UI/Typographie.h"

#include <QtWidgets/QLineEdit>
#include <QtWidgets/QVBoxLayout>

ConnexionView::ConnexionView(Session& session, QWidget* parent)
    : QWidget(parent), session_(session), modele_(new ConnexionModele(session, this)) {
    setAccessibleName(QStringLiteral("Connexion"));
    auto* cadre = new QVBoxLayout(this);
    cadre->setContentsMargins(0, 0, 0, 0);
    ecran_ = new EcranDEntree(std::nullopt, std::nullopt, nullptr, this);
    cadre->addWidget(ecran_);

    // La carte des identifiants.
    auto* carte = new Carte(0.0, false);
    carte->contenu()->setSpacing(0);
    email_ = ChampDIdentifiant::creer(QStringLiteral("Adresse e-mail"), false, carte);
    // L'adresse que la session reprend après une session perdue.
    email_->setText(modele_->email());
    motDePasse_ = ChampDIdentifiant::creer(QStringLiteral("Mot de passe"), true, carte);
    carte->contenu()->addWidget(email_);
    carte->contenu()->addWidget(new Separateur(carte));
    carte->contenu()->addWidget(motDePasse_);
    ecran_->ajouter(carte);

    message_ = new MessageErreur(QString());
    ecran_->ajouter(message_);

    bouton_ = new BoutonPrincipal(QStringLiteral("Se connecter"), std::nullopt, 52);
    ecran_->ajouter(bouton_);

    oubli_ = new Lien(QStringLiteral("Mot de passe oublié ?"));
    oubli_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ecran_->ajouter(oubli_);

    // Les fournisseurs : cachés tant que le service n'en offre aucun.
    groupe_ = new QWidget;
    pileFournisseurs_ = new QVBoxLayout(groupe_);
    pileFournisseurs_->setContentsMargins(0, 0, 0, 0);
    pileFournisseurs_->setSpacing(10);
    pileFournisseurs_->addWidget(new SeparateurOu(groupe_));
    mention_ = new Texte(QString(), Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, groupe_);
    mention_->setAlignment(Qt::AlignHCenter);
    mention_->setWordWrap(true);
    mention_->definirInterligne(2);
    pileFournisseurs_->addWidget(mention_);
    ecran_->ajouter(groupe_);

    ecran_->ajouter(NoteDePied::creer(
        QStringLiteral("Vos données sont hébergées en France. Quorel ne les utilise pas pour entraîner un modèle.")));
    if (const auto ligne = modele_->ligneServeur()) {
        serveur_ = new Texte(*ligne, Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire);
        serveur_->setAlignment(Qt::AlignHCenter);
        serveur_->setWordWrap(true);
        ecran_->ajouter(serveur_);
    }

    // L'ordre du clavier : l'adresse, le mot de passe, le bouton, le lien, les fournisseurs.
    setTabOrder(email_, motDePasse_);
    setTabOrder(motDePasse_, bouton_);
    setTabOrder(bouton_, oubli_);
    setFocusProxy(email_);

    // Les gestes vont au modèle.
    connect(email_, &QLineEdit::textEdited, modele_, &ConnexionModele::definirEmail);
    connect(motDePasse_, &QLineEdit::textEdited, modele_, &ConnexionModele::definirMotDePasse);
    connect(motDePasse_, &QLineEdit::returnPressed, modele_,
            [this] { [[maybe_unused]] auto t = modele_->connecter(); });
    connect(bouton_, &QAbstractButton::clicked, modele_, [this] {
        if (modele_->peutSeConnecter()) [[maybe_unused]]
            auto t = modele_->connecter();
    });
    connect(oubli_, &QAbstractButton::clicked, modele_, [this] { modele_->definirOubliOuvert(true); });

    // Le modèle revient à la vue.
    connect(modele_, &ConnexionModele::emailChange, this, [this] {
        if (email_->text() != modele_->email())
            email_->setText(modele_->email());
        suivreBoutons();
    });
    connect(modele_, &ConnexionModele::motDePasseChange, this, [this] {
        if (motDePasse_->text() != modele_->motDePasse())
            motDePasse_->setText(modele_->motDePasse());
        suivreBoutons();
    });
    connect(modele_, &ConnexionModele::enCoursChange, this, &ConnexionView::suivreBoutons);
    connect(modele_, &ConnexionModele::fournisseurEnCoursChange, this, &ConnexionView::suivreBoutons);
    connect(modele_, &ConnexionModele::fournisseursChanges, this, &ConnexionView::suivreFournisseurs);
    connect(modele_, &ConnexionModele::oubliOuvertChange, this, &ConnexionView::suivreOubli);
    connect(&session_, &Session::erreurChangee, this, &ConnexionView::suivreErreur);

    suivreErreur();
    suivreFournisseurs();
    suivreBoutons();
    [[maybe_unused]] auto t = modele_->chargerFournisseurs();
}

void ConnexionView::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    // À chaque apparition de l'écran, le clavier va à l'adresse, que la
    // fenêtre soit déjà active ou qu'elle le devienne ensuite.
    if (montre_)
        return;
    montre_ = true;
    email_->setFocus(Qt::OtherFocusReason);
}

void ConnexionView::suivreErreur() {
    const auto& erreur = session_.erreur();
    message_->texte()->setText(erreur.value_or(QString()));
    message_->setVisible(erreur.has_value());
}

void ConnexionView::suivreBoutons() {
    bouton_->setText(modele_->titreBouton());
    bouton_->setAccessibleName(modele_->titreBouton());
    bouton_->definirActif(modele_->peutSeConnecter());
    for (auto* b : boutons_) {
        b->definirEnCours(modele_->fournisseurOccupe(b->fournisseur()));
        b->definirActif(modele_->fournisseursActifs());
    }
}

void ConnexionView::suivreFournisseurs() {
    qDeleteAll(boutons_);
    boutons_.clear();
    QWidget* precedent = oubli_;
    int rang = 1;  // après le séparateur
    for (const auto f : modele_->fournisseurs()) {
        auto* b = new BoutonFournisseur(f, modele_->fournisseurOccupe(f), modele_->fournisseursActifs(),
                                        [this, f] { [[maybe_unused]] auto t = modele_->connecterAvec(f); });
        pileFournisseurs_->insertWidget(rang++, b);
        setTabOrder(precedent, b);
        precedent = b;
        boutons_ << b;
    }
    mention_->setText(modele_->mentionDeConsentement());
    groupe_->setVisible(!modele_->fournisseurs().isEmpty());
}

void ConnexionView::suivreOubli() {
    if (modele_->oubliOuvert() && !feuille_) {
        feuille_ = OubliSheet::creer(session_.api(), modele_->email())->presenter(this);
        // Toute fermeture, même par le bureau, rend la main à l'écran.
        connect(feuille_, &QDialog::finished, modele_, [this] { modele_->definirOubliOuvert(false); });
    } else if (!modele_->oubliOuvert() && feuille_) {
        QPointer<FeuilleModale> f = feuille_;
        feuille_ = nullptr;
        f->reject();
    }
}
