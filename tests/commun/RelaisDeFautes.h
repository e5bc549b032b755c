#pragma once
// Un relais HTTP sur la boucle locale, entre un client (le client du service
// dans le processus de test, ou le vrai programme pointé sur son port) et la
// doublure : il passe les requêtes, ou les fait mal tourner selon la phase en
// cours (attente, refus imposé, connexion remise à zéro, réponse tronquée,
// corps énorme, UTF-8 invalide, types JSON faux), sur toutes les routes ou sur
// celles d'un préfixe. Il tourne sur son propre fil : un test qui bloque sa
// boucle (une lecture du bus d'accessibilité) ne le fige pas.

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QList>
#include <QtCore/QMutex>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QUrl>

#include <memory>

class QThread;

namespace Tests {

struct PhaseDeFaute {
    enum class Genre {
        passer,        // la requête va à la doublure, sa réponse revient telle quelle
        retarder,      // de même, après `delaiMs`
        repondre,      // `statut` et `corps` à la place de la doublure, qui ne voit rien
        couper,        // la connexion remise à zéro (RST), rien n'est passé
        tronquer,      // passée ; de sa réponse, l'en-tête et `octets` du corps, puis la fin de la connexion
        enorme,        // `statut` et un corps JSON de `octets` octets, servi au fil de l'eau
        utf8Invalide,  // passée ; chaque texte de sa réponse JSON porte des octets qui ne sont pas de l'UTF-8
        mauvaisTypes,  // passée ; chaque valeur de sa réponse JSON change de type (texte ↔ nombre…)
    };
    Genre genre = Genre::passer;
    qint64 dureeMs = 0;  // dans un programme, la durée de la phase
    int delaiMs = 0;
    int statut = 200;
    QByteArray corps;
    QByteArray typeDeContenu = "application/json";
    qint64 octets = 0;
    bool parMorceaux = false;  // enorme : sans longueur annoncée, par morceaux
    // Préfixes des chemins touchés ; vide : toutes les routes. Les autres passent.
    QStringList routes;

    static PhaseDeFaute passer(qint64 dureeMs = 0);
    static PhaseDeFaute retarder(int delaiMs, qint64 dureeMs = 0);
    static PhaseDeFaute repondre(int statut, QByteArray corps, QByteArray type = "application/json",
                                 qint64 dureeMs = 0);
    static PhaseDeFaute couper(qint64 dureeMs = 0);
    static PhaseDeFaute tronquer(qint64 octets, qint64 dureeMs = 0);
    static PhaseDeFaute enorme(qint64 octets, int statut = 200, bool parMorceaux = false, qint64 dureeMs = 0);
    static PhaseDeFaute utf8Invalide(qint64 dureeMs = 0);
    static PhaseDeFaute mauvaisTypes(qint64 dureeMs = 0);
    PhaseDeFaute surLesRoutes(QStringList prefixes) const;

    // Les cinq pannes d'une minute : 8 s d'attente, un 500 en JSON, un 503
    // d'un serveur frontal (HTML), les connexions remises à zéro, les corps
    // tronqués ; `dureeMs` chacune.
    static QList<PhaseDeFaute> pannesDUneMinute(qint64 dureeMs = 12000);
    static const QByteArray corps500;
    static const QByteArray page503;

    static const char* nom(Genre genre);
};

class RelaisDeFautes {
public:
    // Écoute déjà au retour, sur un port libre de 127.0.0.1, devant `cible`.
    explicit RelaisDeFautes(const QUrl& cible);
    ~RelaisDeFautes();
    RelaisDeFautes(const RelaisDeFautes&) = delete;
    RelaisDeFautes& operator=(const RelaisDeFautes&) = delete;

    QString base() const;  // "http://127.0.0.1:PORT"

    // Une phase tenue jusqu'à la suivante (le programme en cours oublié).
    void poser(PhaseDeFaute phase);
    // Ces phases l'une après l'autre à partir de maintenant, chacune `dureeMs` ; puis tout passe.
    void programmer(QList<PhaseDeFaute> phases);
    // Le programme en cours est fini (ou il n'y en a pas).
    bool programmeFini() const;

    struct Passage {
        qint64 ms = 0;  // depuis le début du dernier programme (sans programme : la création du relais)
        QByteArray methode;
        QByteArray chemin;
        PhaseDeFaute::Genre genre = PhaseDeFaute::Genre::passer;
        int statut = 0;  // d'un refus imposé ou d'un corps énorme
    };
    // Chaque requête reçue, dans l'ordre, et le sort qu'elle a eu.
    QList<Passage> passages() const;
    // Combien de requêtes ont eu ce sort.
    int nombre(PhaseDeFaute::Genre genre) const;

    struct Etat;

private:
    std::unique_ptr<Etat> etat_;
    QThread* fil_ = nullptr;
    QObject* ecoute_ = nullptr;
    quint16 port_ = 0;
};

}  // namespace Tests
