#pragma once
// La recherche dans les documents des bases de l'espace, sans vue : sans
// question ni valeur choisie, les derniers documents (15) ; sinon les passages,
// autant que la profondeur en demande. Une frappe ou un changement de
// profondeur relance la recherche 0,25 s après le dernier, sur l'horloge du
// programme ; l'apparition, le rafraîchissement, « Réessayer », le retrait
// d'une puce et la fermeture de la feuille des filtres la lancent tout de
// suite. Chaque recherche prend un jeton et interrompt la précédente : seule
// la réponse, ou l'échec, de la dernière s'applique.

#include "Core/API/Familles/Recherche.h"
#include "Core/Chargement.h"
#include "Core/Modeles/Recherche/ResultatsRecherche.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

class API;
class FiltresDeRecherche;
namespace Annulation {
class Remplacable;
}

class RechercheDocumentsModele final : public QObject {
    Q_OBJECT
public:
    static constexpr int kAttenteMs = 250;
    static constexpr int kLimiteDesDerniers = 15;
    struct Profondeur {
        int valeur;
        QString nom;
    };
    static const QList<Profondeur>& profondeurs();

    explicit RechercheDocumentsModele(API& api, QObject* parent = nullptr);
    ~RechercheDocumentsModele() override;

    const QString& question() const { return question_; }
    int profondeur() const { return profondeur_; }
    const Chargement<ResultatsRecherche>& etat() const { return etat_; }
    // La dernière recherche partie est la liste des derniers documents.
    bool estApercu() const { return estApercu_; }
    FiltresDeRecherche& filtres() const { return *filtres_; }
    qint64 jeton() const { return jeton_; }

    void definirQuestion(const QString& question);
    void definirProfondeur(int profondeur);
    // Une recherche tout de suite.
    QCoro::Task<> chercher();
    // La première apparition : les facettes et la recherche, chacune si elle n'est pas prête.
    QCoro::Task<> apparaitre();
    // Retire la puce de cette valeur et cherche tout de suite.
    void retirerFiltre(const ChoixFacette& choix);

    // La demande d'une question, de valeurs choisies et d'une profondeur.
    static API::DemandeRecherche demande(const QString& question, const QList<FiltreFacette>& filtres, int profondeur);
    static QString questionCoupee(const QString& question);
    static QString compteur(const ResultatsRecherche& r);
    static QString detailSources(const ResultatsRecherche& r);

signals:
    void change();

private:
    void relancer();

    QPointer<API> api_;
    FiltresDeRecherche* filtres_;
    QString question_;
    int profondeur_ = 25;
    Chargement<ResultatsRecherche> etat_ = Chargement<ResultatsRecherche>::enCours();
    bool estApercu_ = false;
    qint64 jeton_ = 0;
    Annulation::Remplacable* attente_;
    Annulation::Remplacable* requete_;
};
