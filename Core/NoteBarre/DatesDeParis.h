#pragma once
// Les dates des en-têtes de note, à l'heure murale de Paris quel que soit le
// fuseau de la machine, avec des noms de jours et de mois français fixes ;
// les morceaux de la ligne de méta. Fonctions pures de leurs arguments.

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>
#include <QtCore/QTimeZone>

#include <optional>
#include <vector>

namespace NoteBarre {

const QTimeZone& fuseauParis();

// Une date murale lue dans un texte ; mois et jour ne sont pas vérifiés.
struct Mur {
    int annee = 0;
    int mois = 0;
    int jour = 0;
    std::optional<QString> heure;  // "HH:MM"
    bool operator==(const Mur&) const = default;
};

enum class TonDeMeta { normal, succes };

struct MorceauDeMeta {
    QString texte;
    TonDeMeta ton = TonDeMeta::normal;
    bool operator==(const MorceauDeMeta&) const = default;
};

QString rognerJS(const QString& texte);
// Les groupes de la première correspondance (0 : toute la correspondance).
std::optional<std::vector<std::optional<QString>>> groupes(const QRegularExpression& motif, const QString& texte);
// "AAAA-MM-JJTHH:MM" à Paris, ou le texte tel quel.
QString enParis(const QString& instant);
std::optional<Mur> mur(const QString& texte);
// 0 (dimanche) à 6 (samedi) ; le mois et le jour débordent sur leurs voisins.
int jourDeSemaine(int annee, int mois, int jour);
// "jeudi 12 mars", ou vide sans date lisible.
QString jourDeLEvenement(const QString& texte);
QString jourCivilParis(const QDateTime& date);

QList<MorceauDeMeta> metaDeNote(const std::optional<QString>& docDate, const std::optional<QString>& debut,
                                double duree, int sessions, bool enregistrementEnCours, const QDateTime& maintenant);

}  // namespace NoteBarre
