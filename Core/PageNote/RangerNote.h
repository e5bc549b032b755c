#pragma once
// Le déplacement d'une note dans un dossier (ou hors de tout dossier) : la
// demande au service sans bail, la confirmation qu'il peut demander et la
// réponse rendue à l'appelant.

#include "Core/Editeur/RangementDeNote.h"
#include "Core/Modeles/Notes/RangementRendu.h"

#include <QtCore/QPointer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class API;

namespace RangerNote {

// Range la note `id` dans `vers` (absent : hors de son dossier). Un refus qui
// porte une confirmation servie va à `attente`, dont `confirmer` relance avec
// `confirme` ; une annulation se tait ; un autre échec se dit en message.
// `fin` reçoit la réponse d'un rangement fait.
QCoro::Task<> lancer(QString id, std::optional<QString> vers, QPointer<API> api,
                     std::function<void(RangementAConfirmer)> attente, bool confirme,
                     std::function<QCoro::Task<>(RangementRendu)> fin);

}  // namespace RangerNote
