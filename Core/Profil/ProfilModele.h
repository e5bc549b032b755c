#pragma once
// L'écran « Mon profil » : le profil lu à chaque apparition, les deux noms
// tapés, le consentement aux nouveautés, la photo. Chaque réponse du service
// est un profil neuf qui remplace celui de l'écran. Les enregistrements
// appartiennent à la session : l'écran parti, ils vont à leur terme et
// n'écrivent que dans un modèle encore en vie. La lecture vit avec l'écran.

#include "Core/Annulation.h"
#include "Core/Chargement.h"
#include "Core/ConnexionSociale/FournisseurDeConnexion.h"
#include "Core/Modeles/Models/Profil.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

class ProfilModele final : public QObject {
    Q_OBJECT
public:
    explicit ProfilModele(Session& session, QObject* parent = nullptr);

    const Chargement<Profil>& etat() const { return etat_; }
    const QString& prenom() const { return prenom_; }
    const QString& nom() const { return nom_; }
    bool enCours() const { return enCours_; }
    void definirPrenom(QString prenom);
    void definirNom(QString nom);

    // Un nom changé, espaces et tabulations des deux bouts mis à part.
    bool identiteModifiee() const;
    QString compteExterne() const;
    QString noteConnexion() const;
    // Les fournisseurs que l'écran de connexion offre, d'après le profil (tous quand il n'en dit rien).
    static QList<FournisseurDeConnexion> fournisseursOfferts(const Profil* profil);
    // Le prénom puis le nom du profil (un caractère perçu de chacun), sinon le
    // premier de l'adresse ; en capitales.
    static QString initiales(const Profil& profil);
    // La forme de la feuille du mot de passe : « définir » seulement quand le profil dit n'en avoir aucun.
    bool feuilleDeChangement() const;

    // Relit le profil ; les champs des noms reprennent les valeurs lues.
    QCoro::Task<> charger();
    // Les deux noms tels que tapés.
    void enregistrer();
    // Le nouvel état se montre aussitôt ; un échec ne remet que le consentement.
    void basculerMarketing(bool actif);
    // Une photo choisie : ses octets partent tels quels (« avatar.jpg », « image/jpeg »).
    // Le même élément une seconde fois ne part pas.
    void photoChoisie(const QString& element);
    // Le profil rendu par une feuille (le mot de passe).
    void adopter(Profil profil);

signals:
    void etatChange();
    void champsChanges();

private:
    const Profil* profil() const { return etat_.valeur(); }
    void montrer(Profil profil);
    QCoro::Task<> enregistrerNoms(QString prenom, QString nom);
    QCoro::Task<> envoyerMarketing(bool actif, std::optional<bool> avant);
    QCoro::Task<> televerser(QByteArray octets);

    QPointer<Session> session_;
    Chargement<Profil> etat_ = Chargement<Profil>::enCours();
    QString prenom_;
    QString nom_;
    bool enCours_ = false;
    std::optional<QString> choixPhoto_;
    // Le propriétaire de la lecture en vol.
    Annulation::Remplacable lecture_{this};
};
