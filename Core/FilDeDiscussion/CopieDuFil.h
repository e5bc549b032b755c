#pragma once
// La copie mise en forme d'une réponse : le service convertit son Markdown, le
// HTML et le texte obtenus vont au presse-papiers ; sans texte converti, ou si
// la demande échoue, le Markdown même y va en texte brut. Rien n'est montré.
// La demande appartient à qui la porte (la session) : elle va au bout même si
// la rangée s'en va.

#include <QtCore/QObject>
#include <QtCore/QString>

#include <qcoro/qcorotask.h>

class API;

namespace CopieDuFil {
QCoro::Task<> copierAvecMiseEnForme(API& api, QObject* proprietaire, QString texte);
}  // namespace CopieDuFil
