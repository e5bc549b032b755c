#pragma once
// La décision sur un lien cliqué dans le mode lecture d'une note, et la lecture
// réduite des adresses web sur laquelle elle repose.

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>
#include <variant>

struct AdresseWeb {
    QString schema;
    QString hote;
    qint64 port = 0;
    QString chemin;
    std::optional<QString> requete;
    std::optional<QString> fragment;
    bool identifiants = false;
    QString origine() const;
    QString href() const;
    bool operator==(const AdresseWeb&) const = default;
};

struct LectureDAdresse {
    struct Autre {
        bool operator==(const Autre&) const = default;
    };
    struct Illisible {
        bool operator==(const Illisible&) const = default;
    };
    enum class JeuEncode { chemin, requete, fragment };

    std::variant<Illisible, Autre, AdresseWeb> cas;

    static LectureDAdresse lire(QStringView adresse);
    static QString resoudre(QStringView chemin);
    static QString encoder(QStringView texte, JeuEncode jeu);
    static QStringView signes(JeuEncode jeu);
};

struct CibleDeLienDeLecture {
    struct Note {
        QString id;
        std::optional<QString> bloc;
        bool operator==(const Note&) const = default;
    };
    struct Fichier {
        QString id;
        bool operator==(const Fichier&) const = default;
    };
    struct Externe {
        QString url;
        bool operator==(const Externe&) const = default;
    };
    struct Ancre {
        bool operator==(const Ancre&) const = default;
    };
    struct Refus {
        bool operator==(const Refus&) const = default;
    };
    std::variant<Refus, Note, Fichier, Externe, Ancre> cas;
    bool operator==(const CibleDeLienDeLecture&) const = default;
};

CibleDeLienDeLecture cibleDeLienDeLecture(QStringView lien, QStringView page);
std::optional<QString> idDeNoteDuChemin(QStringView chemin);
std::optional<QString> blocDuFragment(const std::optional<QString>& fragment);
std::optional<QString> idDeFichierDuChemin(QStringView chemin);

namespace LectureDeNote {
// Le message "error" d'un corps de réponse JSON, s'il y en a un.
std::optional<QString> phraseDuServeur(const QString& corps);
}  // namespace LectureDeNote
