#pragma once
// La connexion par le navigateur de l'utilisateur : on lui ouvre une adresse,
// et il revient à l'application par une adresse de notre schéma ("quorel:"),
// que le bureau remet à un nouveau processus, qui la relaie à celui qui tourne.
//
// N'importe quelle page ou programme peut ouvrir une adresse de ce schéma :
// un retour n'est donc accepté que pendant un parcours lancé par
// l'application, une seule fois, et pour ce seul parcours.

#include "Plateforme/TacheAnnulee.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace Plateforme {

// Le navigateur n'a pas pu être ouvert.
struct DemarrageRefuse : std::exception {
    const char* what() const noexcept override { return "le navigateur n'a pas pu être ouvert"; }
};

class AuthentificationNavigateur {
public:
    virtual ~AuthentificationNavigateur() = default;

    // Ouvre `adresse` pour l'utilisateur, puis se termine avec la première
    // adresse de retour dont le schéma est `schema` (nullopt : le parcours a
    // fini sans adresse). Lève DemarrageRefuse quand rien n'a pu être ouvert,
    // TacheAnnulee quand abandonner() est appelé pendant l'attente ou qu'un
    // nouvel ouvrir() remplace celui-ci. Reprend toujours sur le fil principal.
    virtual QCoro::Task<std::optional<QUrl>> ouvrir(QUrl adresse, QString schema) = 0;
    // L'utilisateur renonce : le parcours en attente se termine par TacheAnnulee.
    virtual void abandonner() = 0;
    virtual bool enAttente() const = 0;
    // Une adresse de retour venue de l'extérieur ; true si elle termine le
    // parcours en attente, false si elle est écartée.
    virtual bool recevoir(const QUrl& adresse) = 0;

    // Celle du processus : celle du bureau tant qu'aucune autre n'est installée.
    static AuthentificationNavigateur& courante();
    // Installe une autre implémentation (les tests) ; nullptr remet celle du bureau.
    static void installer(AuthentificationNavigateur* authentification);
};

namespace detail {
struct Parcours;
}

// Le navigateur par défaut du bureau, par `xdg-open` (ou l'ouvreur donné).
// Tout se passe sur le fil principal.
class AuthentificationNavigateurLinux final : public AuthentificationNavigateur {
public:
    // Ouvre une adresse ; false quand rien n'a pu l'ouvrir.
    using Ouvreur = std::function<bool(const QUrl&)>;

    explicit AuthentificationNavigateurLinux(Ouvreur ouvreur = ouvrirAvecXdgOpen);
    ~AuthentificationNavigateurLinux() override;

    QCoro::Task<std::optional<QUrl>> ouvrir(QUrl adresse, QString schema) override;
    void abandonner() override;
    bool enAttente() const override;
    bool recevoir(const QUrl& adresse) override;

    static bool ouvrirAvecXdgOpen(const QUrl& adresse);

private:
    Ouvreur ouvreur_;
    std::shared_ptr<detail::Parcours> enCours_;
};

// La doublure : note les adresses ouvertes et répond ce qu'on lui a dit, dans
// l'ordre des appels à ouvrir() ; sans consigne, le parcours attend
// recevoir(), terminer() ou abandonner().
class AuthentificationNavigateurDouble final : public AuthentificationNavigateur {
public:
    AuthentificationNavigateurDouble();
    ~AuthentificationNavigateurDouble() override;

    // Les consignes, pour les prochains appels à ouvrir().
    void repondre(QUrl rappel);
    void repondreRien();
    void echouer(std::exception_ptr erreur);
    void refuserDemarrage();
    void attendre();

    // Termine le parcours en attente ; false s'il n'y en a pas.
    bool terminer(std::optional<QUrl> rappel);

    QCoro::Task<std::optional<QUrl>> ouvrir(QUrl adresse, QString schema) override;
    void abandonner() override;
    bool enAttente() const override;
    bool recevoir(const QUrl& adresse) override;

    const QList<QUrl>& ouvertes() const { return ouvertes_; }
    const QStringList& schemas() const { return schemas_; }
    int abandons() const { return abandons_; }

private:
    struct Consigne {
        enum class Genre { Rappel, Rien, Erreur, Refus, Attente } genre;
        QUrl rappel;
        std::exception_ptr erreur;
    };
    QList<Consigne> consignes_;
    QList<QUrl> ouvertes_;
    QStringList schemas_;
    int abandons_ = 0;
    std::shared_ptr<detail::Parcours> enCours_;
};

}  // namespace Plateforme
