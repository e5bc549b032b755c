#include "ChoixDEspaceView.h"

#include "Core/Session/Session.h"
#include "UI/Cadres/Ecrans.h"
#include "UI/Composants/BoutonFournisseur.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/Champs.h"
#include "UI/Composants/Etats.h"
#include "UI/Composants/Texte.h"
#include "UI/Connexion/PiecesDEntree.h"

#include <QtWidgets/QVBoxLayout>

namespace {

// La carte de la liste : une rangée par élément, un filet entre deux.
Carte* carteDeListe(const QList<RangeeOrganisation*>& rangees) {
    auto* carte = new Carte(0.0, false);
    carte->contenu()->setSpacing(0);
    for (qsizetype i = 0; i < rangees.size(); ++i) {
        if (i > 0)
            carte->contenu()->addWidget(new Separateur(carte));
        carte->contenu()->addWidget(rangees[i]);
    }
    return carte;
}

void suivreMessage(MessageErreur* message, const Session& session) {
    const auto& erreur = session.erreur();
    message->texte()->setText(erreur.value_or(QString()));
    message->setVisible(erreur.has_value());
}

// L'écran d'entrée qui occupe toute la vue.
EcranDEntree* poserEcran(QWidget* vue, const QString& titre, const QString& intro) {
    auto* cadre = new QVBoxLayout(vue);
    cadre->setContentsMargins(0, 0, 0, 0);
    auto* ecran = new EcranDEntree(titre, intro, nullptr, vue);
    cadre->addWidget(ecran);
    return ecran;
}

}  // namespace

// ---- L'organisation ----

ChoixOrganisationView::ChoixOrganisationView(Session& session, QList<Organization> organisations, QWidget* parent)
    : QWidget(parent),
      session_(session),
      modele_(new ChoixOrganisationModele(session, std::move(organisations), this)) {
    setAccessibleName(QStringLiteral("Choisissez votre espace"));
    ecran_ = poserEcran(this, QStringLiteral("Choisissez votre espace"), modele_->introduction());
    for (const auto& o : modele_->organisations())
        rangees_ << new RangeeOrganisation(o.name, o.logo, o.slug, !modele_->enCours(),
                                           [this, o] { [[maybe_unused]] auto t = modele_->choisir(o); });
    ecran_->ajouter(carteDeListe(rangees_));
    message_ = new MessageErreur(QString());
    ecran_->ajouter(message_);
    ecran_->ajouter(NoteDePied::creer(
        QStringLiteral("L'espace décide de ce que vous voyez : l'historique, les bases partagées et le portefeuille de "
                       "crédits. Vous pourrez en changer sans vous déconnecter.")));
    sortie_ = lienDeDeconnexion(session_);
    ecran_->ajouter(sortie_);
    if (!rangees_.isEmpty())
        setFocusProxy(rangees_.first());
    connect(modele_, &ChoixOrganisationModele::enCoursChange, this, &ChoixOrganisationView::suivre);
    connect(&session_, &Session::erreurChangee, this, &ChoixOrganisationView::suivre);
    suivre();
}

void ChoixOrganisationView::suivre() {
    suivreMessage(message_, session_);
    for (auto* r : rangees_)
        r->setEnabled(!modele_->enCours());
}

// ---- Le premier espace ----

ChoixEspaceInitialView::ChoixEspaceInitialView(Session& session, QList<Candidature> candidatures, QWidget* parent)
    : QWidget(parent),
      session_(session),
      modele_(new ChoixEspaceInitialModele(session, std::move(candidatures), this)) {
    setAccessibleName(QStringLiteral("Rejoindre votre organisation"));
    ecran_ = poserEcran(this, QStringLiteral("Rejoindre votre organisation"),
                        QStringLiteral("Votre adresse appartient à un domaine qu'une organisation accepte. Vous "
                                       "pouvez la rejoindre, ou travailler dans votre propre espace."));
    for (const auto& c : modele_->candidatures())
        rangees_ << new RangeeOrganisation(c.name, c.logo, ChoixEspaceInitialModele::effectif(c), !modele_->enCours(),
                                           [this, c] { [[maybe_unused]] auto t = modele_->rejoindre(c); });
    ecran_->ajouter(carteDeListe(rangees_));
    message_ = new MessageErreur(QString());
    ecran_->ajouter(message_);
    ecran_->ajouter(new SeparateurOu);
    creer_ = new BoutonDiscret(QStringLiteral("Créer mon propre espace"), Picto::plus, 52);
    creer_->setAccessibleName(QStringLiteral("Créer mon propre espace"));
    connect(creer_, &QAbstractButton::clicked, modele_,
            [this] { [[maybe_unused]] auto t = modele_->creerMonEspace(); });
    ecran_->ajouter(creer_);
    ecran_->ajouter(NoteDePied::creer(
        QStringLiteral("En rejoignant une organisation, vous entrez comme membre : ses administrateurs décident des "
                       "ressources auxquelles vous accédez, et votre consommation est portée par son portefeuille. Un "
                       "espace à vous reste privé.")));
    sortie_ = lienDeDeconnexion(session_);
    ecran_->ajouter(sortie_);
    if (!rangees_.isEmpty())
        setFocusProxy(rangees_.first());
    connect(modele_, &ChoixEspaceInitialModele::enCoursChange, this, &ChoixEspaceInitialView::suivre);
    connect(&session_, &Session::erreurChangee, this, &ChoixEspaceInitialView::suivre);
    suivre();
}

void ChoixEspaceInitialView::suivre() {
    suivreMessage(message_, session_);
    for (auto* r : rangees_)
        r->setEnabled(!modele_->enCours());
    creer_->definirEnCours(modele_->enCours());
}
