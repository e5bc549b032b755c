#pragma once
// La cible d'un commentaire qu'on commence (la note entière, ou un bloc avec
// son aperçu), les fils servis d'un bloc, et ce que l'éditeur d'une note
// demande au modèle des commentaires.

#include "Core/Modeles/NotesCollab/AccesDeNote.h"
#include "Core/Modeles/NotesCollab/CommentairesVue.h"

#include <QtCore/QMap>
#include <QtCore/QObject>

#include <QtCore/QString>

#include <optional>

struct CibleDeCommentaire {
    enum class Genre { note, bloc };
    Genre genre = Genre::note;
    QString bloc;
    std::optional<QString> apercu;

    static CibleDeCommentaire note() { return {}; }
    static CibleDeCommentaire duBloc(QString id) {
        CibleDeCommentaire c;
        c.genre = Genre::bloc;
        c.bloc = std::move(id);
        return c;
    }
    static CibleDeCommentaire duBloc(QString id, QString apercu) {
        CibleDeCommentaire c = duBloc(std::move(id));
        c.apercu = std::move(apercu);
        return c;
    }
    bool operator==(const CibleDeCommentaire&) const = default;
};

namespace Commentaires {

// Les fils, ouverts et résolus, de ce bloc, dans l'ordre servi.
QList<FilDeCommentaires> filsDu(const CommentairesVue& vue, const QString& bloc);

}  // namespace Commentaires

// Une demande au panneau des commentaires : montrer une cible ou un fil, et
// commencer à écrire (`saisie`).
struct DemandeDeCommentaire {
    qint64 numero = 0;
    CibleDeCommentaire cible;
    std::optional<QString> fil;
    bool bascule = false;
    bool saisie = false;
    bool operator==(const DemandeDeCommentaire&) const = default;
};

// Ce que l'éditeur d'une note touche du modèle des commentaires : la cible,
// le fil mis en avant, les demandes numérotées et le compte des non lus.
class CommentairesDeNoteModele final : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Le résumé que porte la note chargée ; le même résumé de la même note ne change rien.
    void poserLeResume(const std::optional<CommentairesDeNote>& resume, const QString& noteId);
    // Commencer un commentaire sur ce bloc, ou sur la note entière (qui efface le fil mis en avant).
    void commenter(const std::optional<QString>& bloc);

    const CibleDeCommentaire& cible() const { return cible_; }
    const std::optional<QString>& filMisEnAvant() const { return filMisEnAvant_; }
    void mettreEnAvant(const QString& fil);
    qint64 compteurDeDemandes() const { return compteur_; }
    const std::optional<DemandeDeCommentaire>& demande() const { return demande_; }
    qint64 nonLus() const { return resume_ ? resume_->nonLus : 0; }
    const QMap<QString, qint64>& compteurs() const;
    // La note du résumé posé ("" avant le premier).
    const QString& note() const { return noteId_; }

signals:
    void change();

private:
    CibleDeCommentaire cible_;
    std::optional<QString> filMisEnAvant_;
    qint64 compteur_ = 0;
    std::optional<DemandeDeCommentaire> demande_;
    std::optional<CommentairesDeNote> resume_;
    QString noteId_;
};
