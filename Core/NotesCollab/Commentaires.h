#pragma once
// La cible d'un commentaire qu'on commence (la note entière, ou un bloc avec
// son aperçu), et les fils servis d'un bloc.

#include "Core/Modeles/NotesCollab/CommentairesVue.h"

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
