#pragma once
// Les textes français des valeurs servies : dates, tailles, montants, titres.
// Locale "fr_FR" ; les dates se lisent et se montrent dans le fuseau de
// l'appareil (Plateforme::Fuseau).

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>
#include <utility>

namespace Format {

enum class EtatConversation { enCours, echec, nonLu, repos };
std::optional<EtatConversation> etatConversation(const QString& brut);
QString brut(EtatConversation etat);

struct Section {
    QString cle;
    QString titre;
    bool operator==(const Section&) const = default;
};

std::optional<QDateTime> date(const std::optional<QString>& iso);
// Le jour de l'horloge du programme, dans son fuseau.
QDate aujourdhui();
QString quand(const std::optional<QString>& iso, const QDateTime& maintenant);
QString quandInfobulle(const std::optional<QString>& iso, const QDateTime& maintenant);
QString jourEnChiffres(const std::optional<QString>& iso);
// Relative à l'instant courant de l'horloge du programme.
Section sectionDate(const std::optional<QString>& iso);

QString co2(double grammes);
QString km(double kilometres);
QString euros(double montant, int decimales);
QString coutEur(double cout);
QString attente(double millisecondes);
QString libelleDuChrono(const std::optional<QString>& attenteDuModele, bool reprise);
QString jetons(long long n);
QString octets(long long n);
QString formatFichier(const QString& format);
QString initialeProjet(const QString& nom);
QString glypheProjet(const std::optional<QString>& icone, const QString& nom);
// Le glyphe d'un en-tête de projet : rien pour une icône absente ou sans caractère à elle.
std::optional<QString> glypheDEnTete(const std::optional<QString>& icone);
QString fenetre(long long n);
QString titreProvisoire(const QString& premierMessage);

// Vrai quand un des scalaires du texte est un pictogramme (propriété Emoji
// au-delà de l'ASCII, cabochon U+20E3, indicateurs régionaux).
bool contientPictogramme(const QString& texte);

}  // namespace Format
