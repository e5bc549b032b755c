#pragma once
// Le client des rapports de plantage : une piste de miettes, des sections de
// contexte, et, au lancement suivant un plantage, l'événement du plantage
// remis au crochet puis envoyé à l'adresse des rapports. Les filtres passent
// sur chaque miette avant qu'elle soit gardée et sur chaque événement avant
// qu'il parte.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QVariantMap>

#include <functional>
#include <optional>

namespace Plateforme {

struct Miette {
    QString niveau;  // "info", "warning", "error"…
    QString categorie;
    QString type;
    std::optional<QVariantMap> donnees;
    QDateTime instant;
    bool operator==(const Miette&) const = default;
};

struct ExceptionRapportee {
    QString type;                   // "SIGSEGV", le type d'une exception C++…
    std::optional<QString> valeur;  // son texte
    QString mecanisme;              // "signal", ou mecanismeException
    bool operator==(const ExceptionRapportee&) const = default;
};

// Une exception C++ que rien n'a rattrapée : son texte peut désigner des objets.
inline constexpr const char* mecanismeException = "exception";

struct EvenementRapporte {
    QString id;  // 32 chiffres hexadécimaux
    QDateTime instant;
    QString niveau;
    QString environnement;
    std::optional<QVariantMap> requete;
    std::optional<QVariantMap> utilisateur;
    QMap<QString, QVariantMap> contexte;  // sections nommées
    QList<ExceptionRapportee> exceptions;
    QList<Miette> miettes;
};

enum class FinPrecedente { inconnue, normale, plantage };

struct ReglagesDeRapports {
    QString adresse;  // vide : rien n'est envoyé
    QString environnement;
    std::function<std::optional<Miette>(Miette)> filtreMiette;
    std::function<EvenementRapporte(EvenementRapporte)> filtreEvenement;
    // Appelé au plus une fois par lancement, après `demarrer`, peut-être sur un autre fil.
    std::function<void(FinPrecedente, std::optional<EvenementRapporte>)> crochetPrecedent;
};

class ClientDeRapports {
public:
    virtual ~ClientDeRapports() = default;

    virtual void demarrer(ReglagesDeRapports reglages) = 0;
    virtual void ajouterMiette(Miette miette) = 0;
    // Pour les événements à venir.
    virtual void poserContexte(const QString& section, const QVariantMap& valeurs) = 0;

    static ClientDeRapports& courant();
    static void installer(ClientDeRapports* client);  // nullptr : celui du système
};

// Le client du système : plantages pris sur les signaux fatals et les
// exceptions non rattrapées, écrits dans `dossier` (0700, fichiers 0600),
// envoyés au lancement suivant.
class ClientDeRapportsLinux final : public ClientDeRapports {
public:
    // Sans dossier : celui des données de l'application, sous "plantages".
    explicit ClientDeRapportsLinux(QString dossier = {});
    ~ClientDeRapportsLinux() override;

    void demarrer(ReglagesDeRapports reglages) override;
    void ajouterMiette(Miette miette) override;
    void poserContexte(const QString& section, const QVariantMap& valeurs) override;

    // La sortie normale du programme (appelée aussi à la sortie du processus).
    void terminer();

    static constexpr int miettesGardees = 100;

private:
    struct Etat;
    Etat* etat_;
};

// La doublure : retient tout, n'envoie rien ; les tests jouent le lancement précédent.
class ClientDeRapportsEnMemoire final : public ClientDeRapports {
public:
    void demarrer(ReglagesDeRapports reglages) override;
    void ajouterMiette(Miette miette) override;
    void poserContexte(const QString& section, const QVariantMap& valeurs) override;

    // Ce qu'un événement emporterait maintenant, filtré.
    EvenementRapporte evenement(QList<ExceptionRapportee> exceptions = {}) const;
    void jouerLancementPrecedent(FinPrecedente fin, std::optional<EvenementRapporte> evenement);

    ReglagesDeRapports reglages;
    bool demarre = false;
    QList<Miette> miettes;
    QMap<QString, QVariantMap> contexte;
};

}  // namespace Plateforme
