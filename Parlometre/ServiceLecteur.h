#pragma once
// L'état du service de lecture et ses opérations : la séance ouverte, les
// applications suivies, les interrupteurs levés, le tampon des relevés. Tout
// s'y fait sur un seul fil (« fr.quorel.lecteur.ax ») ; seul le drapeau
// d'arrêt se lit d'ailleurs.

#include "LecteurCommun/MotsDInterface.h"
#include "LecteurCommun/ProtocoleLecteur.h"
#include "Parlometre/ArbreAX.h"
#include "Parlometre/RegistreDArmement.h"
#include "Parlometre/SondeLocale.h"

#include <QtCore/QMap>
#include <QtCore/QSet>

#include <atomic>
#include <functional>

namespace Lecteur {

struct Suivi {
    QString paquet;
    ApplicationLisible application;
    QList<ArbreAX::Cible> cibles;
    bool aRelancer = false;
};

struct Seance {
    std::int64_t jeton = 0;
    QList<Suivi> suivis;
    std::optional<ReglesDeLecture> regles;
    NiveauDAcces niveau = NiveauDAcces::aucun;
    std::optional<MotsDInterface> mots;
    QSet<std::int32_t> armes;
    QMap<std::int32_t, qint64> tentatives;  // ms, horloge murale
    qint64 derniereRecherche = 0;
};

struct MatiereDeReleve {
    ObservationVisio observation;
    std::optional<ArbreApplication> arbre;
    qint64 lectureMs = 0;
    QString application;
    std::optional<QString> jeu;
    std::optional<ProcessusCible> processus;
};

class EtatDuService {
public:
    struct Horloges {
        std::function<qint64()> murale;    // ms depuis 1970, pour les intervalles de 2 s
        std::function<qint64()> monotone;  // ns, pour les budgets et les durées
    };

    // Où la sonde vit : sa racine (vide : pas de sonde), le dossier personnel et
    // les dossiers gardés où elle ne doit jamais aboutir.
    struct EmplacementDeSonde {
        QString racine;
        QString maison;
        QStringList gardes;
        static EmplacementDeSonde xdg();
    };

    EtatDuService(Plateforme::Accessibilite& ax, const Plateforme::ProcessusSysteme& systeme, Processus processus,
                  RegistreDArmement registre, std::optional<QByteArray> reglesEmbarquees, Horloges horloges,
                  EmplacementDeSonde emplacement = {});

    std::atomic<bool> arret{false};

    ReponseAutorisation autorisation();
    ReponseAutorisation demanderLAccord();
    ReponseSeance ouvrir(const QByteArray& demande, std::int64_t jeton);
    MatiereDeReleve observer(std::int64_t periodeMs, std::int64_t jeton);
    void relever(const MatiereDeReleve& m);
    ReponseReleves prendreLesReleves(std::int64_t jeton);
    QStringList fermer(std::optional<std::int64_t> jeton);
    QStringList reconcilier(const QSet<QString>& adopter);

    bool seanceOuverte() const { return seance_.has_value(); }
    const SondeLocale* sonde() const { return sonde_.get(); }
    static double budget(std::int64_t periodeMs);

private:
    enum class EtatClient { arme, nonArme, inconnu };

    ReponseSeance ouvrirSeance(const DemandeSeance& d, std::int64_t jeton);
    MatiereDeReleve observerUne(const ArbreAX::Cible& c, const ApplicationLisible& a, qint64 echeanceNs);
    void armer(const ArbreAX::Cible& c, const QString& cle);
    void armerSiDu(const ArbreAX::Cible& c, const QString& cle);
    void retenir(const Armement& a, const ArbreAX::Cible& c);
    void elaguerLesValidees();
    void oublierLesMorts();
    void chercherLesAbsents();
    bool vivant(std::int32_t pid, std::uint64_t debut) const;
    EtatClient etatClient();
    QList<ArbreAX::Cible> cibles(const Processus::Recherche& r, const QString& paquet);
    ReleveExpurge fabriquer(const MatiereDeReleve& m, const Seance& s, const std::optional<ArbreApplication>& arbre);

    Plateforme::Accessibilite& ax_;
    const Plateforme::ProcessusSysteme& systeme_;
    Processus processus_;
    RegistreDArmement registre_;
    std::optional<QByteArray> reglesEmbarquees_;
    Horloges horloges_;

    std::optional<Seance> seance_;
    QList<std::pair<Armement, ArbreAX::Cible>> validees_;
    std::optional<TamponDeReleves> releves_;
    QMap<QString, std::uint64_t> empreintes_;
    EmplacementDeSonde emplacement_;
    std::unique_ptr<SondeLocale> sonde_;
};

}  // namespace Lecteur
