#pragma once
// L'académie : la page des parcours et de leurs vidéos, la page d'une vidéo,
// la réponse à un relevé de lecture et le relevé lui-même. Le service décrit
// tout (titres, états et leurs libellés, phrases d'avancement, cadence des
// relevés) ; la lecture de ces enregistrements n'échoue jamais : une clé
// absente, nulle ou d'un autre type prend sa valeur par défaut.

#include "Core/Json/Json.h"

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

struct AvancementAcademie {
    qint64 vues = 0;
    qint64 total = 0;
    double pourcentage = 0;
    QString phrase;
    bool operator==(const AvancementAcademie&) const = default;
};

struct RepriseAcademie {
    QString videoId;
    QString titre;
    QString parcours;
    QString libelle;
    bool operator==(const RepriseAcademie&) const = default;
};

struct CarteDeVideoAcademie {
    QString id;
    QString titre;
    QString description;
    std::optional<QString> duree;  // un texte vide servi reste présent
    QString etat;
    QString libelleEtat;
    double part = 0;
    QString version;
    std::optional<QString> vignette;  // un texte vide devient absent
    bool operator==(const CarteDeVideoAcademie&) const = default;
};

struct ParcoursAcademie {
    QString id;
    QString titre;
    QString description;
    AvancementAcademie avancement;
    QList<CarteDeVideoAcademie> videos;  // sans les cartes à l'identifiant vide
    bool operator==(const ParcoursAcademie&) const = default;
};

struct VueAcademie {
    QString lieu = QStringLiteral("assistant");
    QString titre = QStringLiteral("Académie");  // un titre vide devient « Académie »
    QString intro;
    AvancementAcademie avancement;
    std::optional<RepriseAcademie> reprendre;  // absent quand son videoId est vide
    QList<ParcoursAcademie> parcours;
    std::optional<QString> vide;
    bool operator==(const VueAcademie&) const = default;
};

struct VoisineAcademie {
    QString id;
    QString titre;
    bool operator==(const VoisineAcademie&) const = default;
};

struct LectureAcademie {
    QString url;  // absolue ou relative au service
    QString typeContenu;
    std::optional<QString> sousTitres;
    bool operator==(const LectureAcademie&) const = default;
};

struct VueProgressionAcademie {
    QString videoId;
    QString etat;         // vide : inchangé
    QString libelleEtat;  // vide : inchangé
    double part = 0;
    std::optional<QString> phrase;
    std::optional<QString> marquerVue;  // absent : plus de contrôle « vue »
    AvancementAcademie avancementParcours;
    bool operator==(const VueProgressionAcademie&) const = default;
};

struct VueVideoAcademie {
    QString id;
    QString titre;
    QString description;
    VoisineAcademie parcours;
    std::optional<QString> duree;
    QString version;
    QString etat;
    QString libelleEtat;
    double part = 0;
    std::optional<LectureAcademie> lecture;  // absente quand son url est vide
    std::optional<QString> indisponible;
    std::optional<QString> vignette;
    double positionS = 0;
    std::optional<double> dureeS;
    QString transcription;
    QString libelleTranscription;
    std::optional<VoisineAcademie> precedente;  // absente quand son id est vide
    std::optional<VoisineAcademie> suivante;
    std::optional<QString> marquerVue;
    double cadenceS = 15;  // une valeur qui n'est pas > 0 devient 15

    // Applique la réponse à un relevé : état et libellé quand ils sont servis,
    // part et contrôle « vue » toujours.
    void poser(const VueProgressionAcademie& reponse);

    bool operator==(const VueVideoAcademie&) const = default;
};

// Une plage lue, [debut, fin] en secondes du média ; écrite comme une liste de deux nombres.
struct PlageDeLecture {
    double debut = 0;
    double fin = 0;
    bool operator==(const PlageDeLecture&) const = default;
};

// Le relevé de lecture envoyé par le lecteur.
struct CorpsLectureAcademie {
    QList<PlageDeLecture> plages;
    double position = 0;
    std::optional<double> duree;
    std::optional<bool> declaration;  // vrai ou absent, jamais faux
    bool operator==(const CorpsLectureAcademie&) const = default;
};
QUOREL_JSON(CorpsLectureAcademie, plages, position, duree, declaration)
QUOREL_JSON_EXTERNE(CorpsLectureAcademie)

template <>
struct Json::Codec<PlageDeLecture> {
    static void encoder(Valeur& v, const PlageDeLecture& x);
    static void decoder(const Valeur& v, PlageDeLecture& x);
};

#define QUOREL_ACADEMIE_LU_(T)                      \
    template <>                                     \
    struct Json::Codec<T> {                         \
        static void decoder(const Valeur& v, T& x); \
    };
QUOREL_ACADEMIE_LU_(AvancementAcademie)
QUOREL_ACADEMIE_LU_(RepriseAcademie)
QUOREL_ACADEMIE_LU_(CarteDeVideoAcademie)
QUOREL_ACADEMIE_LU_(ParcoursAcademie)
QUOREL_ACADEMIE_LU_(VueAcademie)
QUOREL_ACADEMIE_LU_(VoisineAcademie)
QUOREL_ACADEMIE_LU_(LectureAcademie)
QUOREL_ACADEMIE_LU_(VueProgressionAcademie)
QUOREL_ACADEMIE_LU_(VueVideoAcademie)
#undef QUOREL_ACADEMIE_LU_

namespace Academie {

// L'identifiant d'une vidéo posé comme un seul segment de chemin.
QString segment(const QString& id);

// L'adresse absolue du média (résolue contre `base` quand elle est relative),
// seulement en http ou https.
std::optional<QUrl> adresseDeLecture(const LectureAcademie& lecture, const QUrl& base);

}  // namespace Academie
