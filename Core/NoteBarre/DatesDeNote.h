#pragma once
// Les dates des en-têtes de note, à l'heure du fuseau de l'appareil (comme
// la liste, l'historique et l'horloge), avec des noms de jours et de mois
// français fixes ; les morceaux de la ligne de méta. Fonctions pures de leurs
// arguments et du fuseau courant (Plateforme::Fuseau).

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace NoteBarre {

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
// "AAAA-MM-JJTHH:MM" dans le fuseau de l'appareil, ou le texte tel quel. Sans
// zone, l'instant est en UTC ; avec un décalage, il est ramené au fuseau.
QString enHeureLocale(const QString& instant);
std::optional<Mur> mur(const QString& texte);
// 0 (dimanche) à 6 (samedi) ; le mois et le jour débordent sur leurs voisins.
int jourDeSemaine(int annee, int mois, int jour);
// "jeudi 12 mars", ou vide sans date lisible.
QString jourDeLEvenement(const QString& texte);
// Le jour de la date dans le fuseau de l'appareil, "AAAA-MM-JJ".
QString jourCivil(const QDateTime& date);

QList<MorceauDeMeta> metaDeNote(const std::optional<QString>& docDate, const std::optional<QString>& debut,
                                double duree, int sessions, bool enregistrementEnCours, const QDateTime& maintenant);

}  // namespace NoteBarre
