#pragma once
// La page « Ma mémoire » sans affichage : les faits que l'assistant a
// retenus, et l'oubli de l'un d'eux (sans confirmation), suivi d'une relecture
// quoi qu'il arrive. La lecture la plus récente l'emporte : une relecture
// lancée avant un oubli ne remontre pas, en répondant tard, le fait oublié.

#include "Core/API/Familles/Actions.h"
#include "Core/Annulation.h"
#include "Core/Chargement.h"

#include <QtCore/QObject>

#include <qcoro/qcorotask.h>

class Session;

class MemoireModele final : public QObject {
    Q_OBJECT
public:
    static inline const QString desactivee = QStringLiteral("La mémoire est désactivée pour votre organisation.");
    static inline const QString rienRetenu = QStringLiteral("L'assistant n'a encore rien retenu de vos échanges.");
    static inline const QString explication = QStringLiteral(
        "L'assistant écrit ces faits tout seul, au fil de vos échanges, pour s'en souvenir plus tard. "
        "Ils ne sont partagés avec personne, à la différence de la mémoire d'équipe d'un projet. "
        "Un clic droit sur une entrée permet de l'oublier.");

    explicit MemoireModele(Session& session, QObject* parent = nullptr);

    const Chargement<API::Memories>& etat() const { return etat_; }
    // Activée seulement quand le service le dit ; absente compte pour non.
    static bool activee(const API::Memories& m) { return m.enabled.value_or(false); }

    QCoro::Task<> charger();
    QCoro::Task<> oublier(MemoryEntry entree);

signals:
    void etatChange();

private:
    Session& session_;
    Chargement<API::Memories> etat_ = Chargement<API::Memories>::enCours();
    int derniere_ = 0;
    Annulation::Remplacable lectures_{this};
};
