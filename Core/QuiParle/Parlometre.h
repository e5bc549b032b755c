#pragma once
// Le contrôleur de la lecture pendant un enregistrement : une échéance toutes
// les 0,5 s nourrit la machine du sondage, dont il exécute les effets par le
// client du service ; à l'arrêt, il rend la chronologie de qui parle.
// Les réponses d'un sondage arrêté (autre `seance`) sont laissées de côté.

#include "Core/QuiParle/ClientLecteur.h"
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
    };
    static constexpr qint64 PERIODE_MS = 500;

    explicit Parlometre(Branchements b);

    void demarrer(std::function<double()> horloge);
    std::optional<ChronologieQuiParle> collecter(double fin);
    void reprendreLaLecture();

    const EtatQuiParle& etat() const { return etat_; }
    const std::optional<QString>& titreCollecte() const { return titreCollecte_; }
    bool sonde() const { return minuteur_ != nullptr; }

signals:
    void etatChange();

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

    Branchements b_;
    EtatQuiParle etat_;
    std::function<double()> horloge_;
    std::unique_ptr<Plateforme::Echeance> minuteur_;
    SondageQuiParle::Etat sondage_;
    qint64 seance_ = 0;
    std::optional<QString> titreCollecte_;
};
