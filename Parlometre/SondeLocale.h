#pragma once
// La sonde locale : au niveau « mesure », un journal d'une ligne JSON par
// observation et, à ses déclencheurs, des relevés bruts (arbres non expurgés),
// dans un dossier privé sous le cache XDG, borné en octets, en nombre et en âge.
// Rien n'en sort par le protocole.

#include "LecteurCommun/Observation.h"

#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QSet>

#include <functional>
#include <memory>

namespace Lecteur {

enum class MotifDeReleveBrut { cle, structure, tronque, textes };
QString texteDe(MotifDeReleveBrut m);

struct FichierDeSonde {
    QString nom;
    std::int64_t octets = 0;
    double age = 0;  // secondes ; NaN quand l'heure de modification est illisible
};

struct LigneDeSonde {
    QString t;
    std::optional<QString> application;
    std::optional<QString> jeu;
    QString regime;
    QList<PresentVisio> presents;
    std::optional<QString> aveugle;
    std::int64_t lectureMs = 0;
    std::optional<std::int64_t> fabricationMs;
    std::int64_t noeuds = 0;
    bool tronque = false;
    std::optional<QString> releve;
    std::optional<QString> motif;
    std::optional<std::int64_t> rang;
};

class SondeLocale {
public:
    // `racine` : le dossier de la sonde (« …/fr.quorel.assistant.Parlometre/sonde »).
    static std::unique_ptr<SondeLocale> creer(const QString& racine, const QString& maison,
                                              const QStringList& dossiersGardes,
                                              std::function<double()> tempsDepuisDemarrage);
    static QString racineXdg();
    static void elaguer(const QString& racine, const QString& maison, const QStringList& dossiersGardes);
    static void retirer(const QString& racine);

    std::optional<MotifDeReleveBrut> motif(const ArbreApplication& arbre, const QString& cle,
                                           const std::optional<QString>& aveugle, bool cleNeuve, bool bouge);
    std::optional<QString> relever(const ArbreApplication& arbre, const QString& paquet, const QString& cle,
                                   const QDateTime& maintenant = QDateTime::currentDateTimeUtc());
    void noter(const LigneDeSonde& ligne, const QDateTime& maintenant = QDateTime::currentDateTimeUtc());

    static QString instant(const QDateTime& d);
    static QString nomDuJournal(const QDateTime& d);
    static QString nomDuReleve(const QDateTime& d, const QString& cle);
    static QString cleDeFichier(const QString& cle);
    static bool estDeLaSonde(const QString& nom);
    static QStringList aRetirer(const QList<FichierDeSonde>& fichiers, double ageMax, std::int64_t tailleMax);
    static std::optional<QString> dossierSur(const QString& racine, const QString& maison,
                                             const QStringList& dossiersGardes);

    std::int64_t ecrits() const { return ecrits_; }
    int releves() const { return releves_; }

private:
    SondeLocale(QString dossier, std::function<double()> temps);
    bool reserver(std::int64_t n);
    bool ecrire(const QByteArray& donnees, const QString& nom, bool ajout);

    QString dossier_;
    std::function<double()> temps_;
    std::int64_t ecrits_ = 0;
    int releves_ = 0;
    bool tailleDite_ = false, relevesDits_ = false, echecDit_ = false;
    QSet<QString> structures_, ecrans_;
    int juges_ = 0, parTextes_ = 0;
    std::optional<double> dernierParTextes_;
    QMap<QString, std::pair<QString, QString>> formes_;
};

}  // namespace Lecteur
