#pragma once
// Les fichiers d'une discussion (joints, ou produits par l'assistant) que
// l'assistant relit à chaque tour : la liste lue au service, le
// téléchargement d'un fichier pour le partager, et son retrait, qui relit la
// liste. Téléchargements et retraits vont à leur terme même si la feuille se
// ferme ; leurs échecs passent en toast.

#include "Core/Chargement.h"
#include "Core/Modeles/Models/EntreeEspace.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

class Session;

namespace EspaceTravail {
// « Pièce jointe », « Fichier produit », « Données » ou « Texte », puis l'origine.
QString nature(const EntreeEspace& e);
// La nature, puis « · » et la taille quand le fichier a au moins un octet.
QString description(const EntreeEspace& e);
// La vignette servie ne vaut que pour un fichier produit.
bool avecVignette(const EntreeEspace& e);
}  // namespace EspaceTravail

class EspaceTravailModele final : public QObject {
    Q_OBJECT
public:
    EspaceTravailModele(Session& session, QString conversationId, QObject* parent = nullptr);

    const QString& conversationId() const { return conversationId_; }
    const Chargement<QList<EntreeEspace>>& etat() const { return etat_; }
    // Le dernier fichier téléchargé pour le partage.
    const std::optional<QUrl>& partage() const { return partage_; }

    QCoro::Task<> charger();
    QCoro::Task<> partager(QString nom);
    QCoro::Task<> retirer(QString nom);

signals:
    void etatChange();
    // Un téléchargement abouti : la feuille de partage s'ouvre sur cette copie.
    void aPartager(const QUrl& copie);

private:
    QPointer<Session> session_;
    QString conversationId_;
    Chargement<QList<EntreeEspace>> etat_ = Chargement<QList<EntreeEspace>>::enCours();
    std::optional<QUrl> partage_;
};
