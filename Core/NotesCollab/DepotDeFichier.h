#pragma once
// L'envoi d'un fichier choisi sur le disque pour le joindre à une note : au
// plus 100 Mo (104 857 600 octets passent, un de plus est refusé sans rien
// envoyer), sous son nom et le type MIME de son extension. Et les types de
// fichiers qu'une note accepte, pour la boîte de choix.

#include "Core/Modeles/NotesCollab/FichiersDeNote.h"

#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <stdexcept>

class API;
class QObject;

// Un fichier refusé avant tout envoi ; son texte est la phrase.
class RefusDeFichier : public std::runtime_error {
public:
    explicit RefusDeFichier(const QString& phrase) : std::runtime_error(phrase.toStdString()), phrase_(phrase) {}
    const QString& phrase() const { return phrase_; }

private:
    QString phrase_;
};

namespace DepotDeFichier {
inline constexpr qint64 tailleMax = 100LL * 1024 * 1024;
// Lève RefusDeFichier au-delà de `tailleMax` ; une taille illisible n'arrête rien.
QCoro::Task<FichierDepose> deposer(QString chemin, API* api, QObject* proprietaire);
}  // namespace DepotDeFichier

namespace FichiersDeNote {
// Le type MIME annoncé pour un fichier, par son extension ; "application/octet-stream" sans type connu.
QString typeAnnonce(const QString& chemin);
// Les types MIME des extensions acceptées, dans leur ordre, sans doublon ni type inconnu.
QStringList types();
}  // namespace FichiersDeNote
