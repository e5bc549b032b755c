#pragma once
// La page « Mes fichiers » sans affichage : les documents produits, 30 par
// page dans l'ordre servi, le total, la suite, les téléchargements de chaque
// rangée (gardés par identifiant : une relecture ne les perd pas) et la
// suppression, suivie d'une relecture quoi qu'il arrive.
//
// Les lectures qui se chevauchent : une relecture remplace celle qui court
// (annulée) ; « Afficher plus » ne part pas tant qu'une lecture court et
// n'allonge que la liste d'où il part ; les rangées sont dédoublonnées par `id`.

#include "Core/Annulation.h"
#include "Core/Chargement.h"
#include "Core/Modeles/Models/GeneratedFile.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

class Session;

class FichiersModele final : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 taillePage = 30;
    using Liste = QList<GeneratedFile>;

    explicit FichiersModele(Session& session, QObject* parent = nullptr);

    Session& session() const { return session_; }
    const Chargement<Liste>& etat() const { return etat_; }
    qint64 total() const { return total_; }
    bool suiteEnCours() const { return suiteEnCours_; }
    bool lectureEnCours() const { return lectureEnCours_; }
    // « Afficher plus » se montre : moins de fichiers chargés que le total.
    bool resteAAfficher() const;

    // `suite` : la page suivante, ajoutée à la liste montrée.
    QCoro::Task<> charger(bool suite);
    // Inerte pendant une autre lecture ou sans liste montrée.
    QCoro::Task<> afficherPlus();
    // Après confirmation ; l'échec ne se dit pas ; la liste est relue ensuite.
    QCoro::Task<> supprimer(GeneratedFile fichier);

    // Un téléchargement à la fois par fichier ; le PDF seulement s'il en a un.
    void telecharger(const GeneratedFile& fichier, bool pdf);
    bool telechargement(const QString& id) const { return telechargements_.contains(id); }
    bool pdfEnCours(const QString& id) const { return telechargements_.value(id, false); }

    // « 0 fichier », « 1 fichier », « 12 fichiers ».
    static QString compte(qint64 n);
    // Origine, date lisible, taille, joints par « · ».
    static QString meta(const GeneratedFile& f, const QDateTime& maintenant);

signals:
    void etatChange();
    void suiteChange();
    void telechargementChange(const QString& id);
    // Un fichier téléchargé, à proposer à l'enregistrement.
    void fichierPret(const QString& chemin);

private:
    QCoro::Task<> mener(GeneratedFile fichier, bool pdf);

    Session& session_;
    Chargement<Liste> etat_ = Chargement<Liste>::enCours();
    qint64 total_ = 0;
    bool suiteEnCours_ = false;
    bool lectureEnCours_ = false;
    int derniere_ = 0;
    QHash<QString, bool> telechargements_;  // id → PDF
    Annulation::Remplacable lectures_{this};
};
