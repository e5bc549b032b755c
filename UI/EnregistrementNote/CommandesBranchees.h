#pragma once
// Les commandes de la barre d'enregistrement sur le vrai contrôleur des
// réunions : ce que la couture de l'application ne porte pas (démarrage,
// préparation, micro, alertes, erreur, remèdes).

#include "Core/FilDeDiscussion/FilDeDiscussion.h"
#include "UI/EnregistrementNote/EnregistrementNote.h"

#include <QtCore/QPointer>

class Session;
namespace Enregistrement {
class Enregistreur;
}

class CommandesBranchees final : public CommandesDEnregistrement {
    Q_OBJECT
public:
    // Le contrôleur et la session restent à l'appelant.
    CommandesBranchees(Enregistrement::Enregistreur& reel, Session* session, QObject* parent = nullptr);
    ValeursDuDemarrage valeurs() const override;
    QCoro::Task<> preparer() override;
    QCoro::Task<> demarrer(DemandeDeDemarrage demande) override;
    void agir(Captation::ActionAlerte action) override;
    void oublierLInterruption() override;
    QUuid inscrireTitre(const QString& noteId, std::function<QCoro::Task<>()> enregistrer) override;
    void retirerTitre(const QUuid& cle) override;
    // Ce que les fils de discussion lisent du vrai enregistreur : la note qu'il
    // enregistre et sa transcription en direct (rien une fois l'enregistreur parti).
    static DirectDeLEnregistreur directDe(Enregistrement::Enregistreur& reel);

private:
    Enregistrement::Enregistreur& reel_;
    QPointer<Session> session_;
};
