#pragma once
// La phrase que rend le service après un signalement ou un rapport.

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace PhraseServie {

// Le texte sous "phrase" quand la réponse est un objet JSON qui en porte un
// non blanc (rendu tel que reçu), sinon `repli`. N'échoue jamais.
QString lire(const QByteArray& reponse, const QString& repli);

}  // namespace PhraseServie
