#pragma once
// Le rangement de la note montrée par l'éditeur : le libellé de sa capsule,
// le menu des dossiers, la demande au service, la confirmation qu'il peut
// demander, et la note mise à jour avec la réponse.

#include "Core/Apparence/ElementMenu.h"
#include "Core/Modeles/Notes/NoteDetail.h"
#include "Core/Modeles/Notes/RangementRendu.h"
#include "Core/Modeles/Notes/VueNotes.h"
#include "Core/Modeles/NotesCollab/ConfirmationServie.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;
class NoteEditeurModele;

// Un rangement qui attend la confirmation de l'utilisateur.
struct RangementAConfirmer {
    QString id;
    ConfirmationServie confirmation;
    std::function<void()> confirmer;
};

// Le menu des dossiers d'une note rangée dans `dossier` : en sortir, chacun des
// `chemins` (celui de la note coché), ou la ligne d'aide quand il n'y en a aucun.
ElementsMenu menuDesDossiers(const std::optional<QString>& dossier, const QList<CheminDossier>& chemins,
                             const QString& aide, const std::function<void(std::optional<QString>)>& ranger);

namespace RangerNote {

// Range la note `id` dans `vers` (absent : hors de son dossier), sans bail. Un
// refus qui porte une confirmation servie va à `attente`, dont `confirmer`
// relance avec `confirme` ; une annulation se tait ; un autre échec se dit en
// message. `fin` reçoit la réponse d'un rangement fait.
QCoro::Task<> lancer(QString id, std::optional<QString> vers, QPointer<API> api,
                     std::function<void(RangementAConfirmer)> attente, bool confirme,
                     std::function<QCoro::Task<>(RangementRendu)> fin);

}  // namespace RangerNote

class RangementDeNote final : public QObject {
    Q_OBJECT
public:
    static inline const QString aucunDossier = QStringLiteral("Aucun dossier : créez-en un depuis la liste.");

    RangementDeNote(API* api, NoteEditeurModele* editeur, QObject* parent = nullptr);

    // Les dossiers où la note peut aller, dans l'ordre de la page.
    void poserChemins(QList<CheminDossier> chemins) { chemins_ = std::move(chemins); }
    // « Dossier : … . Ranger la note ailleurs ».
    QString libelle() const;
    ElementsMenu elements();
    // Range la note dans ce dossier, ou hors de tout dossier ; rien quand elle y est déjà.
    QCoro::Task<> ranger(std::optional<QString> dans);

    const std::optional<RangementAConfirmer>& aConfirmer() const { return aConfirmer_; }
    void oublierLaConfirmation();

signals:
    void confirmationDemandee();

private:
    QCoro::Task<> envoyer(QString id, std::optional<QString> dans, bool confirme);
    QCoro::Task<> mettreAJour(QString id, std::optional<QString> dans, std::optional<NoteDetail> rendue);

    QPointer<API> api_;
    QPointer<NoteEditeurModele> editeur_;
    QList<CheminDossier> chemins_;
    std::optional<RangementAConfirmer> aConfirmer_;
};
