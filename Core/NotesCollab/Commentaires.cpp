#include "Core/NotesCollab/Commentaires.h"

namespace Commentaires {

QList<FilDeCommentaires> filsDu(const CommentairesVue& vue, const QString& bloc) {
    QList<FilDeCommentaires> r;
    for (const auto& f : vue.fils)
        if (f.bloc == bloc)
            r.append(f);
    return r;
}

}  // namespace Commentaires

void CommentairesDeNoteModele::poserLeResume(const std::optional<CommentairesDeNote>& resume, const QString& noteId) {
    if (noteId == noteId_ && resume == resume_)
        return;
    noteId_ = noteId;
    resume_ = resume;
    emit change();
}

void CommentairesDeNoteModele::commenter(const std::optional<QString>& bloc) {
    cible_ = bloc ? CibleDeCommentaire::duBloc(*bloc) : CibleDeCommentaire::note();
    if (!bloc)
        filMisEnAvant_.reset();
    ++compteur_;
    demande_ = DemandeDeCommentaire{compteur_, cible_, std::nullopt, false, true};
    emit change();
}

const QMap<QString, qint64>& CommentairesDeNoteModele::compteurs() const {
    static const QMap<QString, qint64> aucun;
    return resume_ ? resume_->compteurs : aucun;
}

void CommentairesDeNoteModele::mettreEnAvant(const QString& fil) {
    filMisEnAvant_ = fil;
}
