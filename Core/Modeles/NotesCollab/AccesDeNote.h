#pragma once
// Ce que la note porte des services de collaboration : fichiers joints, accès
// du lecteur, compteurs de commentaires et projet de la note.

#include "Core/Json/Json.h"
#include "Core/Modeles/Notes/PersonneDeNote.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>

// Un texte vide, manquant ou nul compte pour absent.
struct FichierJoint {
    QString url;
    QString nom;
    QString libelle;
    std::optional<QString> mention;
    bool operator==(const FichierJoint&) const = default;
};
template <>
struct Json::Codec<FichierJoint> {
    static void decoder(const Valeur& v, FichierJoint& x);
};

// Le mode d'écriture d'une note ; ses textes sont ceux du service.
enum class ModeDeNote { ecriture, commentaire, lecture };
QString texteDuMode(ModeDeNote mode);
// "ecriture" et "commentaire" exactement ; tout autre texte donne `lecture`.
ModeDeNote modeDuTexte(const QString& texte);

// Le mode annoncé à la page de l'éditeur : une lecture seule locale ne fait
// passer en lecture que le mode d'écriture.
ModeDeNote modeAnnonceALaPage(ModeDeNote role, bool lectureSeuleLocale);

// Chaque droit manquant ou nul est faux.
struct DroitsDAcces {
    bool ecrire = false;
    bool commenter = false;
    bool partager = false;
    bool ranger = false;
    bool supprimer = false;
    bool proprietes = false;
    bool synthese = false;
    bool transcription = false;
    bool reunion = false;
    bool assistant = false;
    bool assistantEcrit = false;
    bool versions = false;
    bool activiteExtraits = false;
    bool dupliquer = false;
    bool exporter = false;
    bool operator==(const DroitsDAcces&) const = default;
};
size_t qHash(const DroitsDAcces& d, size_t graine = 0);
[[maybe_unused]] inline auto champsJson(const DroitsDAcces*) {
    using D = DroitsDAcces;
    return std::tuple{Json::champDefaut("ecrire", &D::ecrire),
                      Json::champDefaut("commenter", &D::commenter),
                      Json::champDefaut("partager", &D::partager),
                      Json::champDefaut("ranger", &D::ranger),
                      Json::champDefaut("supprimer", &D::supprimer),
                      Json::champDefaut("proprietes", &D::proprietes),
                      Json::champDefaut("synthese", &D::synthese),
                      Json::champDefaut("transcription", &D::transcription),
                      Json::champDefaut("reunion", &D::reunion),
                      Json::champDefaut("assistant", &D::assistant),
                      Json::champDefaut("assistantEcrit", &D::assistantEcrit),
                      Json::champDefaut("versions", &D::versions),
                      Json::champDefaut("activiteExtraits", &D::activiteExtraits),
                      Json::champDefaut("dupliquer", &D::dupliquer),
                      Json::champDefaut("exporter", &D::exporter)};
}
QUOREL_JSON_EXTERNE(DroitsDAcces)

// Le projet par lequel l'accès vient.
struct ProjetDAcces {
    QString id;
    QString nom;
    bool operator==(const ProjetDAcces&) const = default;
};
size_t qHash(const ProjetDAcces& p, size_t graine = 0);
[[maybe_unused]] inline auto champsJson(const ProjetDAcces*) {
    return std::tuple{Json::champDefaut("id", &ProjetDAcces::id), Json::champDefaut("nom", &ProjetDAcces::nom)};
}
QUOREL_JSON_EXTERNE(ProjetDAcces)

// L'accès du lecteur à une note. `projet` illisible compte pour absent ; sans
// `mode`, le droit d'écrire donne `ecriture`, sinon `lecture` ; un bandeau vide
// est absent.
struct AccesDeNote {
    QString role = QStringLiteral("lecture");
    QString via = QStringLiteral("personne");
    std::optional<ProprietaireDeNote> proprietaire;
    bool externe = false;
    std::optional<ProjetDAcces> projet;
    DroitsDAcces droits;
    ModeDeNote mode = ModeDeNote::lecture;
    std::optional<QString> bandeau;
    bool operator==(const AccesDeNote&) const = default;

    // Le lecteur peut changer le contenu : propriétaire, ou mode d'écriture.
    bool permetDEcrire() const { return role == QLatin1String("proprietaire") || mode == ModeDeNote::ecriture; }
    // Le texte de la confirmation avant de quitter une note partagée avec soi.
    QString phraseDeSortie() const;
};
size_t qHash(const AccesDeNote& a, size_t graine = 0);
template <>
struct Json::Codec<AccesDeNote> {
    static void decoder(const Valeur& v, AccesDeNote& x);
};

struct ResumeNote;
// Une note que je partage : `partagee` vrai et aucun partage reçu d'un autre.
bool estPartageeParMoi(const ResumeNote& note);

struct CommentairesDeNote {
    qint64 ouverts = 0;
    qint64 nonLus = 0;
    QMap<QString, qint64> compteurs;
    bool operator==(const CommentairesDeNote&) const = default;
};
size_t qHash(const CommentairesDeNote& c, size_t graine = 0);
[[maybe_unused]] inline auto champsJson(const CommentairesDeNote*) {
    using C = CommentairesDeNote;
    return std::tuple{Json::champDefaut("ouverts", &C::ouverts), Json::champDefaut("nonLus", &C::nonLus),
                      Json::champDefaut("compteurs", &C::compteurs)};
}
QUOREL_JSON_EXTERNE(CommentairesDeNote)

struct ProjetDeNote {
    QString id;
    QString nom;
    QString phrase;
    std::optional<QString> icon;
    std::optional<QString> color;
    std::optional<QString> dossier;
    bool actif = true;
    bool peutRetirer = false;
    bool operator==(const ProjetDeNote&) const = default;
};
[[maybe_unused]] inline auto champsJson(const ProjetDeNote*) {
    using P = ProjetDeNote;
    return std::tuple{Json::champDefaut("id", &P::id),
                      Json::champDefaut("nom", &P::nom),
                      Json::champDefaut("phrase", &P::phrase),
                      Json::champ("icon", &P::icon),
                      Json::champ("color", &P::color),
                      Json::champ("dossier", &P::dossier),
                      Json::champDefaut("actif", &P::actif, true),
                      Json::champDefaut("peutRetirer", &P::peutRetirer)};
}
QUOREL_JSON_EXTERNE(ProjetDeNote)
