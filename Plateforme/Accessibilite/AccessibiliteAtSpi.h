#pragma once
// L'accessibilité par AT-SPI2, sur le bus d'accessibilité que le bus de session
// annonce (org.a11y.Bus). Chaque appel est borné à 0,25 s. Le rôle vient du
// rôle numérique d'AT-SPI par une table fixe, jamais du texte de rôle de
// l'application.
//
// Les attributs d'un élément lus une fois sont retenus : les applications
// annoncent leurs changements par les événements d'AT-SPI (auxquels le
// service s'inscrit auprès du registre), et l'annonce d'un élément oublie ce
// qui en était retenu, avec son parent ; celle d'un élément inconnu oublie
// toute son application. Un élément retiré n'est pas toujours annoncé : les
// enfants d'un élément retenu qui en a se relisent à chaque lecture, et une
// liste changée le fait relire en entier. Une réponse retenue vaut au plus
// 2 s, pour une application qui n'annoncerait pas tout. Les interfaces d'un
// élément, lues une fois, disent ce qu'il est vain de lui demander (son texte,
// l'adresse d'un document). Les attributs d'une application (ses fenêtres) se
// lisent toujours : leur réponse arrive après les annonces qui la précèdent,
// et ces annonces sont donc vues avant.

#include "Plateforme/Accessibilite/Accessibilite.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QHash>
#include <QtDBus/QDBusConnection>

#include <memory>

namespace Plateforme {

class Questions;
class ConnexionDirecte;

class AccessibiliteAtSpi final : public Accessibilite {
public:
    static constexpr int FRAICHEUR_MS = 2000;
    // `session` : le bus où trouver le bus d'accessibilité et son interrupteur ;
    // `fraicheurMs` : ce que vaut au plus une réponse retenue.
    explicit AccessibiliteAtSpi(QDBusConnection session = QDBusConnection::sessionBus(), int delaiMs = 250,
                                int fraicheurMs = FRAICHEUR_MS);
    ~AccessibiliteAtSpi() override;

    bool fiable() override;
    std::optional<ElementAX> application(std::int32_t pid) override;
    ReponseAX attributs(const ElementAX& element, const QStringList& noms) override;
    // Les questions des éléments partent tout de suite, chacune bornée à son
    // délai ; la lecture de chacun prend ensuite ses réponses arrivées.
    void precharger(const QList<ElementAX>& elements, const QStringList& noms) override;
    std::optional<bool> interfaceActive() override;
    bool activerInterface(bool active) override;

    // Le nom AX d'un rôle AT-SPI.
    static QString role(quint32 atspi);
    // Le code d'une erreur D-Bus.
    static int code(const QString& nomDErreur);

    // Les questions posées aux éléments depuis la création.
    qint64 questions() const;
    // Le temps après l'inscription aux événements pendant lequel rien ne se
    // retient encore : celui qu'il faut aux applications pour la voir.
    static constexpr int MISE_EN_ROUTE_MS = 1000;

private:
    bool connecter();
    std::shared_ptr<Questions> poser(const ElementAX& e, const QStringList& noms);
    // Quand les questions d'un élément sont parties : ms de `horloge_`, et
    // les annonces de son application reçues jusque-là.
    struct Pose {
        qint64 ms = 0;
        quint64 annonces = 0;
    };
    ReponseAX lire(const QStringList& noms, Questions& q);
    void apprendre(const ElementAX& e, Questions& q);
    void annonce(const QString& bus, const QString& chemin);
    struct Retenue;
    const Retenue* retenue(const ElementAX& e, const QStringList& noms);
    std::shared_ptr<Questions> poserLesEnfants(const ElementAX& e);
    void retenir(const ElementAX& e, const QStringList& noms, const ReponseAX& r, const Pose& pose);

    struct Avance {
        QStringList noms;
        std::shared_ptr<Questions> questions;
        Pose pose;
        bool enfantsSeuls = false;  // la relecture des enfants d'un élément retenu
    };

    QDBusConnection session_;
    int delaiMs_;
    int fraicheurMs_;
    QString nom_;
    bool connecte_ = false;
    std::shared_ptr<ConnexionDirecte> directe_;
    QHash<QString, Avance> avance_;
    QElapsedTimer horloge_;

    struct Retenue {
        QStringList noms;
        ReponseAX reponse;
        QList<ElementAX> enfants;
        qint64 lue = 0;  // ms de `horloge_`
    };
    // Par application (nom unique sur le bus) : les réponses retenues par
    // chemin, et le parent de chaque enfant qu'elles nomment.
    struct Memoire {
        QHash<QString, Retenue> reponses;
        QHash<QString, QString> parents;
    };
    QHash<QString, Memoire> memoire_;
    // Ce qui ne change pas d'un élément (« bus|chemin ») : ses interfaces, et
    // s'il ne connaît pas l'identifiant accessible.
    struct Structure {
        QStringList interfaces;
        bool sansIdentifiant = false;
    };
    QHash<QString, Structure> structures_;
    QHash<QString, quint64> annonces_;
    // Depuis quand les annonces arrivent (ms de `horloge_`), ou -1.
    qint64 inscrit_ = -1;
};

}  // namespace Plateforme
