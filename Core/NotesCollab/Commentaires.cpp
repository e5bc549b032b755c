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
