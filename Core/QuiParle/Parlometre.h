#pragma once
// Le contrôleur de la lecture pendant un enregistrement : une échéance toutes
// les 0,5 s nourrit la machine du sondage, dont il exécute les effets par le
// client du service ; à l'arrêt, il rend la chronologie de qui parle.
// Les réponses d'un sondage arrêté (autre `seance`) sont laissées de côté.

#include "Core/QuiParle/ClientLecteur.h"
#include "Core/QuiParle/NomsEnDirect.h"
#include "Core/QuiParle/SondageQuiParle.h"

#include <QtCore/QObject>

#include <functional>
#include <memory>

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
        std::function<QCoro::Task<ReponseDesNoms>(QByteArray corps)> demanderLesNoms;
    };
    static constexpr qint64 PERIODE_MS = 500;

    explicit Parlometre(Branchements b);

    void demarrer(std::function<double()> horloge);
    // Les tours en direct de l'enregistrement, posés par l'enregistreur après le départ.
    void poserLesParoles(std::function<QList<NomsEnDirect::Parole>()> paroles) { paroles_ = std::move(paroles); }
    std::optional<ChronologieQuiParle> collecter(double fin);
    void reprendreLaLecture();
    // Le service retire sa sonde locale quand le niveau d'après n'en veut pas.
    QCoro::Task<> retirerLaSonde(Lecteur::NiveauDAcces avant, Lecteur::NiveauDAcces apres);

    const EtatQuiParle& etat() const { return etat_; }
    const std::optional<QString>& titreCollecte() const { return titreCollecte_; }
    const NomsEnDirect::Noms& nomsEnDirect() const { return nomsEnDirect_; }
    bool sonde() const { return minuteur_ != nullptr; }

signals:
    void etatChange();
    void nomsChanges();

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
