#pragma once
// Le délégué de l'application : la fin du lancement (les services du
// programme, dans un ordre fixe), la règle de sortie (attendre le dépôt d'un
// enregistrement avant de quitter), la ligne de fermeture du journal de
// session, et la réouverture (montrer la fenêtre principale).

#include <QtCore/QObject>
#include <QtCore/QUrl>

#include <functional>

// Les services des autres parties que le lancement démarre ; par défaut, rien.
class ServicesDeLancement {
public:
    virtual ~ServicesDeLancement() = default;
    virtual void prechaufferEditeur(const QUrl& base);
    virtual void demarrerVeille();
    virtual void demarrerIndicateur();
};

// Ce que le délégué demande à l'application.
class HoteDuDelegue {
public:
    virtual ~HoteDuDelegue() = default;
    virtual void cacher() = 0;
    virtual bool montrerLaPrincipale() = 0;
    // La sortie différée peut se faire maintenant.
    virtual void accepterLaSortie() = 0;
};

class DelegueMac final : public QObject {
    Q_OBJECT
public:
    enum class Sortie { maintenant, plusTard };

    DelegueMac(HoteDuDelegue& hote, ServicesDeLancement& services, QObject* parent = nullptr);

    void lancementTermine();
    // La règle de sortie : tout de suite sans enregistrement en main ; sinon
    // plus tard, une fois l'enregistrement déposé (réussi ou non), au plus
    // `depotAvantDeQuitterMs` après le texte des notes.
    static constexpr qint64 depotAvantDeQuitterMs = 10000;
    Sortie doitSeTerminer();
    // Juste avant la fin du processus.
    void vaSeTerminer();
    // Vrai quand la plateforme doit faire sa réouverture à elle.
    bool rouvrir();

private:
    HoteDuDelegue& hote_;
    ServicesDeLancement& services_;
};

// La sortie du programme, par tous ses chemins (menus, icône de la zone,
// SIGTERM, fermeture de la fenêtre principale sans icône) : elle passe par la
// règle du délégué et ne se termine qu'une fois.
class SortieDuProgramme final : public QObject, public HoteDuDelegue {
    Q_OBJECT
public:
    enum class Etat { enMarche, enAttente, finie };
    // `finir` termine le processus (QCoreApplication::quit par défaut).
    SortieDuProgramme(std::function<void()> cacher, std::function<bool()> montrer, std::function<void()> finir = {},
                      QObject* parent = nullptr);
    void lier(DelegueMac* delegue) { delegue_ = delegue; }

    void demander();
    // Une fin déjà décidée qu'une fenêtre a retenue (sa fermeture refusée le temps de rendre
    // ce qui y était tapé) se redemande ; avant la fin, rien.
    void reprendreLaFin();
    Etat etat() const { return etat_; }

    void cacher() override;
    bool montrerLaPrincipale() override;
    void accepterLaSortie() override;

signals:
    void etatChange();

private:
    void finir();
    DelegueMac* delegue_ = nullptr;
    std::function<void()> cacher_;
    std::function<bool()> montrer_;
    std::function<void()> finir_;
    Etat etat_ = Etat::enMarche;
};
