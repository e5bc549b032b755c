#pragma once
// Le contrôleur de la lecture pendant un enregistrement : une échéance toutes
// les 0,5 s nourrit la machine du sondage, dont il exécute les effets par le
// client du service ; à l'arrêt, il rend la chronologie de qui parle.
// Les réponses d'un sondage arrêté (autre `seance`) sont laissées de côté.

#include "Core/QuiParle/ClientLecteur.h"
#include "Core/QuiParle/NomsEnDirect.h"
#include "Core/QuiParle/ReglageQuiParle.h"
#include "Core/QuiParle/SondageQuiParle.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <functional>
#include <memory>

class Session;

class Parlometre final : public QObject {
    Q_OBJECT
public:
    struct Branchements {
        ClientLecteur* client = nullptr;
        std::function<bool()> actif;           // l'option active et disponible
        std::function<QStringList()> suivies;  // les clés des applications suivies
        std::function<Lecteur::NiveauDAcces()> niveau;
        std::function<std::optional<QByteArray>()> regles;  // en cache
        std::function<std::optional<QByteArray>()> mots;    // en cache
        // Les noms en direct : la réponse du service, ou son statut HTTP d'échec (0 : pas de statut).
        struct ReponseDesNoms {
            std::optional<QByteArray> corps;
            int statut = 0;
        };
        // Absent : la demande part par la session donnée au départ.
        std::function<QCoro::Task<ReponseDesNoms>(QByteArray corps)> demanderLesNoms;
    };
    static constexpr qint64 PERIODE_MS = 500;

    explicit Parlometre(Branchements b);

    // Les branchements du processus : le client partagé, les réglages et caches
    // de l'option ; `suivies` donne les clés des applications que suit
    // l'enregistrement en cours.
    static Branchements branchementsDuProcessus(std::function<QStringList()> suivies);
    // Le contrôleur de l'application, posé au lancement (aucun : rien n'est lu).
    static Parlometre* partage();
    static void installer(Parlometre* parlometre);

    ClientLecteur& client() const { return *b_.client; }

    void demarrer(std::function<double()> horloge, Session* session = nullptr);
    // Les tours en direct de l'enregistrement, posés par l'enregistreur après le départ.
    void poserLesParoles(std::function<QList<NomsEnDirect::Parole>()> paroles) { paroles_ = std::move(paroles); }
    std::optional<ChronologieQuiParle> collecter(double fin);
    void reprendreLaLecture();
    // La réponse du service à une demande d'autorisation (rien : pas de réponse).
    void noterLaDemande(std::optional<bool> accord);
    // Le service retire sa sonde locale quand le niveau d'après n'en veut pas.
    QCoro::Task<> retirerLaSonde(Lecteur::NiveauDAcces avant, Lecteur::NiveauDAcces apres);
    // Relit le document de lecture servi, le découpe, le garde et l'applique.
    QCoro::Task<> rafraichirLesRegles(Session* session);

    const EtatQuiParle& etat() const { return etat_; }
    const std::optional<QString>& titreCollecte() const { return titreCollecte_; }
    const NomsEnDirect::Noms& nomsEnDirect() const { return nomsEnDirect_; }
    bool demandeSansAccord() const { return demandeSansAccord_; }
    bool sonde() const { return minuteur_ != nullptr; }

signals:
    void etatChange();
    void nomsChanges();
    void demandeSansAccordChange();

private:
    void demarrerLeSondage();
    void arreterLeSondage();
    void programmer();
    void echeance();
    void appliquer(const QList<SondageQuiParle::Effet>& effets);
    void recevoir(const SondageQuiParle::Evenement& e);
    void publier(const EtatQuiParle& e);
    QCoro::Task<> ouvrir(QStringList applications, qint64 seance);
    QCoro::Task<> observer(double periode, qint64 seance);
    void appliquerDuDirect(const QList<NomsEnDirect::Effet>& effets);
    void publierLesNoms(const NomsEnDirect::Noms& noms);
    QCoro::Task<> demanderLesNoms(std::optional<QByteArray> corps, QList<NomsEnDirect::Parole> paroles, qint64 seance);

    Branchements b_;
    EtatQuiParle etat_;
    bool demandeSansAccord_ = false;
    QPointer<Session> session_;
    std::function<double()> horloge_;
    std::unique_ptr<Plateforme::Echeance> minuteur_;
    SondageQuiParle::Etat sondage_;
    qint64 seance_ = 0;
    std::optional<QString> titreCollecte_;
    NomsEnDirect::Etat direct_;
    std::function<QList<NomsEnDirect::Parole>()> paroles_;
    QList<NomsEnDirect::Parole> parolesLues_;
    std::optional<QByteArray> corpsCompose_;
    NomsEnDirect::Noms nomsRecus_;
    NomsEnDirect::Noms nomsEnDirect_;
};

// La lecture des intervenants que ramasse l'enregistreur à l'arrêt : pose
// `collecter` et `titreCollecte` de ses services (ou de toute structure qui
// porte ces membres) sur ce contrôleur ; parti, il ne rend rien. Et
// `lectureDisponible`, la disponibilité de l'option au dépôt.
template <typename Services>
void brancherLaLecture(Services& services, Parlometre& parlometre) {
    const QPointer<Parlometre> p = &parlometre;
    services.collecter = [p](double fin) -> std::optional<ChronologieQuiParle> {
        if (!p)
            return std::nullopt;
        return p->collecter(fin);
    };
    services.titreCollecte = [p]() -> std::optional<QString> {
        if (!p)
            return std::nullopt;
        return p->titreCollecte();
    };
    services.lectureDisponible = [] { return ReglageQuiParle::disponible(); };
}
