#pragma once
// Le transport vers le service de lecture des appels : une connexion au bus
// de session à soi (la fermer termine la séance que le service lui tenait),
// le service démarré par son nom, et ses appels envoyés seulement au
// propriétaire du nom quand c'est bien l'exécutable installé.

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace Plateforme {
class ProcessusSysteme;
}

namespace Plateforme {

class LienLecteur {
public:
    struct Reponse {
        std::optional<QByteArray> donnees;  // rien : pas de réponse
        bool coupe = false;                 // le service a quitté le bus sans répondre
    };
    using Fin = std::function<void(Reponse)>;

    virtual ~LienLecteur() = default;
    // Une méthode du service, avec au plus un argument ; `fin` est appelée une
    // fois au plus, sur le fil principal, et jamais après la destruction du lien.
    virtual void appeler(const QString& methode, const QVariantList& arguments, Fin fin) = 0;
};

class ServiceDeLecture {
public:
    virtual ~ServiceDeLecture() = default;
    virtual std::unique_ptr<LienLecteur> ouvrir() = 0;
};

// Le bus de session : nom, objet et interface "fr.quorel.assistant.Parlometre".
class ServiceDeLectureDBus final : public ServiceDeLecture {
public:
    // `executable` : le chemin que doit avoir /proc/PID/exe du propriétaire du nom.
    ServiceDeLectureDBus(QString executable, std::shared_ptr<const ProcessusSysteme> processus);
    std::unique_ptr<LienLecteur> ouvrir() override;

    static const QString NOM;

private:
    QString executable_;
    std::shared_ptr<const ProcessusSysteme> processus_;
};

// La doublure : chaque appel attend que le test y réponde.
class ServiceDeLectureEnMemoire final : public ServiceDeLecture {
public:
    struct Appel {
        QString methode;
        QVariantList arguments;
        int lien = 0;  // le numéro du lien, à partir de 1
    };
    ServiceDeLectureEnMemoire();
    ~ServiceDeLectureEnMemoire() override;
    std::unique_ptr<LienLecteur> ouvrir() override;

    QList<Appel> appels() const;
    int liensOuverts() const;
    int liensCrees() const;
    // Répond au plus ancien appel en attente de cette méthode ; faux s'il n'y en a pas.
    bool repondre(const QString& methode, LienLecteur::Reponse reponse);
    int enAttente() const;

    struct Etat;

private:
    std::shared_ptr<Etat> etat_;
};

}  // namespace Plateforme
