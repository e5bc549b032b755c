#pragma once
// Le fil d'activité d'une note, page par page : la première page relue se
// fusionne devant ce qui est montré, une page plus ancienne s'ajoute derrière
// sur demande. Les lectures de la première page sont numérotées : la réponse
// d'une lecture partie avant une autre déjà appliquée est laissée de côté (une
// page plus ancienne ne repasse jamais devant une plus récente).

#include "Core/Comptes/ComptesModele.h"
#include "Core/Modeles/NotesCollab/HistoriqueDeNote.h"

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

#include <optional>

class API;

// L'état d'un chargement d'historique : en cours, prêt, ou échoué avec son message.
struct ChargementHistorique {
    enum class Cas { chargement, pret, echec };
    Cas cas = Cas::chargement;
    QString message;

    static ChargementHistorique chargement() { return {}; }
    static ChargementHistorique pret() { return {Cas::pret, {}}; }
    static ChargementHistorique echec(QString message) { return {Cas::echec, std::move(message)}; }
    bool operator==(const ChargementHistorique&) const = default;
};

class ActiviteDeNoteModele final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QList<EvenementDActivite>& evenements() const { return evenements_; }
    const std::optional<QString>& suite() const { return suite_; }
    const ChargementHistorique& etat() const { return etat_; }
    bool plusEnCours() const { return plusEnCours_; }
    const std::optional<QString>& erreurSuite() const { return erreurSuite_; }
    const std::optional<QString>& note() const { return note_; }

    // La première page du fil de cette note, fusionnée devant ce qui est montré.
    QCoro::Task<> charger(QString note, API* api);
    // La page plus ancienne suivante, ajoutée derrière ; une seule à la fois.
    QCoro::Task<> plus(API* api);

signals:
    void change();

private:
    QList<EvenementDActivite> evenements_;
    std::optional<QString> suite_;
    ChargementHistorique etat_;
    bool plusEnCours_ = false;
    std::optional<QString> erreurSuite_;
    std::optional<QString> note_;
    Comptes::Tickets lectures_;
};
