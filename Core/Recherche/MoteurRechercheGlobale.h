#pragma once
// Le moteur de la recherche globale, sans vue. Chaque changement du texte
// tapé prend un nouveau jeton et relance deux étapes sur l'horloge du
// programme : les titres 150 ms après la frappe, le contenu 450 ms après ;
// Entrée (ou « Réessayer ») demande le contenu tout de suite. Chaque étape a
// son propriétaire remplaçable : une frappe l'annule et interrompt la requête
// en vol. Une réponse ou un échec ne s'applique que pour le jeton courant, et
// les titres ne passent jamais après le contenu du même jeton.

#include "Core/Modeles/Recherche/RechercheGlobale.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class API;
namespace Annulation {
class Remplacable;
}

class MoteurRechercheGlobale final : public QObject {
    Q_OBJECT
public:
    static constexpr int kAttenteTitresMs = 150;
    static constexpr int kAttenteContenuMs = 450;
    // Une question utilisable a au moins deux caractères.
    static constexpr int kCaracteresMinimum = 2;

    explicit MoteurRechercheGlobale(QObject* parent = nullptr);
    ~MoteurRechercheGlobale() override;

    // La dernière réponse appliquée : ce que l'écran montre.
    const std::optional<VueRechercheGlobale>& vue() const { return vue_; }
    // Le contenu est demandé pour la question courante et pas encore appliqué.
    bool contenuEnCours() const { return contenuEnCours_; }
    // Le texte du dernier échec de la question courante.
    const std::optional<QString>& echec() const { return echec_; }
    qint64 jeton() const { return jeton_; }
    const QString& question() const { return question_; }

    // Coupée, limitée à 200 caractères, et longue d'au moins deux.
    static bool utilisable(const QString& texte);

    // Le texte du champ a changé (texte brut, tel que tapé).
    void changer(const QString& texte, API* api);
    // La recherche complète tout de suite (Entrée, « Réessayer »).
    void valider(API* api);

signals:
    void change();

private:
    QCoro::Task<> lancer(EtapeRecherche etape, QString question, qint64 jeton, QPointer<API> api, int apres,
                         QObject* proprietaire);

    std::optional<VueRechercheGlobale> vue_;
    bool contenuEnCours_ = false;
    std::optional<QString> echec_;
    qint64 jeton_ = 0;
    qint64 contenuRecuPour_ = -1;
    QString question_;
    Annulation::Remplacable* tacheTitres_;
    Annulation::Remplacable* tacheContenu_;
};
