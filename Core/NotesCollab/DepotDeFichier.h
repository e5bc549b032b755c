#pragma once
// L'envoi d'un fichier choisi sur le disque pour le joindre à une note : au
// plus 100 Mo (104 857 600 octets passent, un de plus est refusé sans rien
// envoyer), sous son nom et le type MIME de son extension. Et les types de
// fichiers qu'une note accepte, pour la boîte de choix.

#include "Core/API/API.h"
#include "Core/API/Familles/Notes.h"
#include "Core/Modeles/NotesCollab/FichiersDeNote.h"

#include <QtCore/QObject>
#include <QtCore/QSet>
#include <QtCore/QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <stdexcept>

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

// Les lots de fichiers choisis pour les propriétés « fichier » d'une note, un
// par clé. Ils vivent auprès du bloc des propriétés, pas dans une rangée : le
// bloc refait ses rangées après chaque fichier joint, et le lot va quand même
// jusqu'au dernier ; la rangée refaite le retrouve par sa clé.
class LotsDeFichiers final : public QObject {
    Q_OBJECT
public:
    using Envoyer = std::function<QCoro::Task<bool>(API::IntentionPropriete)>;
    explicit LotsDeFichiers(QObject* parent = nullptr) : QObject(parent) {}
    bool enCours(const QString& cle) const { return enCours_.contains(cle); }
    // Chaque fichier envoyé puis joint, l'un après l'autre : ajouté à une propriété
    // multiple, posé sinon. Un envoi échoué (dit par un toast, sauf annulation) ou
    // une intention refusée (`envoyer` l'a dit) arrête le lot ; les fichiers
    // joints avant restent. Un lot à la fois par clé.
    QCoro::Task<> deposer(QString cle, bool multiple, QStringList chemins, std::function<API*()> api, Envoyer envoyer);
    // Une autre note : les lots en cours s'arrêtent là, sans rien joindre de plus.
    void oublier();

signals:
    void change(const QString& cle);

private:
    QSet<QString> enCours_;
    int generation_ = 0;
};

namespace FichiersDeNote {
// Le type MIME annoncé pour un fichier, par son extension ; "application/octet-stream" sans type connu.
QString typeAnnonce(const QString& chemin);
// Les types MIME des extensions acceptées, dans leur ordre, sans doublon ni type inconnu.
QStringList types();
}  // namespace FichiersDeNote
