#pragma once
// Ce que partagent les familles d'opérations : le délai d'un transfert entier,
// le chemin d'une note, une requête d'une seule valeur, un texte UTF-8 (vide
// s'il n'en est pas un).

#include "Core/API/API.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringDecoder>

namespace AidesDesFamilles {

// Le plus long qu'un transfert entier (un fichier, une transcription) peut prendre.
inline constexpr qint64 transfertEntierMs = 900 * 1000;

inline QString cheminNote(const QString& id, const QString& suite = {}) {
    return QStringLiteral("/api/assistant/notes/") + API::segment(id) + suite;
}

// "?nom=valeur" ; hors des coroutines : g++ 12 y trébuche sur les listes d'initialisation.
inline QString requeteUnique(const QString& nom, const QString& valeur) {
    return API::requete({{nom, valeur}});
}

inline QString texteUtf8OuVide(const QByteArray& octets) {
    QStringDecoder decodeur(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString texte = decodeur.decode(octets);
    return decodeur.hasError() ? QString() : texte;
}

}  // namespace AidesDesFamilles
