/*
 * Reads and writes a note's comments, along with the e-mail settings that go with them. Most
 * addresses extend cheminCommentaires; resolving a thread and the general preferences use paths of
 * their own. For a new comment, DemandeDeCommentaire::pour settles the target, then commenterNote
 * posts the request as it stands. Calls about one note return a decoded CommentairesVue, except
 * the search for people to mention, which returns a list.
 */
#include "Core/API/Familles/Commentaires.h"
#include "Core/API/Familles/AidesDesFamilles.h"

using AidesDesFamilles::requeteUnique;

namespace {

QString cheminCommentaires(const QString& id) {
    return QStringLiteral("/api/assistant/notes/") + API::segment(id) + QStringLiteral("/commentaires");
}

const QString cheminPreferences = QStringLiteral("/api/assistant/notes/preferences");

}  // namespace

API::DemandeDeCommentaire API::DemandeDeCommentaire::pour(const QString& texte, const QStringList& mentions,
                                                          const std::optional<QString>& fil,
                                                          const std::optional<QString>& bloc) {
    DemandeDeCommentaire d;
    d.texte = texte;
    d.mentions = mentions;
    // The else keeps the two targets exclusive: fil "f1" with bloc "b2" sets fil alone. Without
    // fil, a bloc of "" sets neither, which means the whole note.
    if (fil)
        d.fil = fil;
    else if (bloc && !bloc->isEmpty())
        d.bloc = bloc;
    return d;
}

QCoro::Task<CommentairesVue> API::commentairesNote(QObject* proprietaire, QString id, bool marquer) {
    QString chemin = cheminCommentaires(id);
    // Only false is spelled out, as ".../commentaires?vu=0"; true uses the bare path.
    if (!marquer)
        chemin += requeteUnique(QStringLiteral("vu"), QStringLiteral("0"));
    co_return co_await get<CommentairesVue>(proprietaire, chemin);
}

QCoro::Task<CommentairesVue> API::commenterNote(QObject* proprietaire, QString id, DemandeDeCommentaire demande) {
    const Reponse r =
        co_await runAvecReponse(proprietaire, request(cheminCommentaires(id), "POST", encoderCorps(demande)));
    co_return decoderReponse<CommentairesVue>(r.corps);
}

QCoro::Task<CommentairesVue> API::modifierCommentaire(QObject* proprietaire, QString id, QString commentaire,
                                                      QString texte, QStringList mentions) {
    const ModificationDeCommentaire corps{texte, mentions};
    // The slash is added outside segment, which receives the comment's id alone, so the separator
    // is not treated as part of the id.
    co_return co_await send<CommentairesVue>(proprietaire, cheminCommentaires(id) + u'/' + segment(commentaire),
                                             "PATCH", corps);
}

QCoro::Task<CommentairesVue> API::supprimerCommentaire(QObject* proprietaire, QString id, QString commentaire) {
    co_return co_await send<CommentairesVue>(proprietaire, cheminCommentaires(id) + u'/' + segment(commentaire),
                                             "DELETE");
}

QCoro::Task<CommentairesVue> API::resoudreFil(QObject* proprietaire, QString id, QString fil, bool resolu) {
    // The path is written out because cheminCommentaires already ends in "/commentaires", whereas
    // threads sit beside it under "/fils/".
    co_return co_await send<CommentairesVue>(
        proprietaire, QStringLiteral("/api/assistant/notes/") + segment(id) + QStringLiteral("/fils/") + segment(fil),
        "PATCH", DemandeDeResolution{resolu});
}

QCoro::Task<QList<PersonneMentionnable>> API::personnesMentionnables(QObject* proprietaire, QString id, QString q) {
    // Trimming comes before the emptiness test, so "  " counts as no search and leaves the query
    // out, while " mar " sends "?q=mar".
    const QString rogne = q.trimmed();
    QString chemin = cheminCommentaires(id) + QStringLiteral("/mentionnables");
    if (!rogne.isEmpty())
        chemin += requeteUnique(QStringLiteral("q"), rogne);
    const auto reponse = co_await get<PersonnesMentionnables>(proprietaire, chemin);
    co_return reponse.personnes;
}

// Applies to the one note named in the path, unlike reglerPreferencesDeNotes, whose address names
// no note.
QCoro::Task<CommentairesVue> API::abonnementDeNote(QObject* proprietaire, QString id, bool emails) {
    co_return co_await send<CommentairesVue>(proprietaire, cheminCommentaires(id) + QStringLiteral("/abonnement"),
                                             "PATCH", DemandeDAbonnement{emails});
}

QCoro::Task<PreferencesDeNotes> API::preferencesDeNotes(QObject* proprietaire) {
    co_return co_await get<PreferencesDeNotes>(proprietaire, cheminPreferences);
}

QCoro::Task<PreferencesDeNotes> API::reglerPreferencesDeNotes(QObject* proprietaire, bool emailsDeCommentaires) {
    co_return co_await send<PreferencesDeNotes>(proprietaire, cheminPreferences, "PATCH",
                                                DemandeDePreferences{emailsDeCommentaires});
}

// Les codecs JSON des enregistrements de l'en-tête, compilés ici une fois.
QUOREL_JSON_CODEC(API::DemandeDeCommentaire)
QUOREL_JSON_CODEC(API::ModificationDeCommentaire)
QUOREL_JSON_CODEC(API::DemandeDeResolution)
QUOREL_JSON_CODEC(API::DemandeDAbonnement)
QUOREL_JSON_CODEC(API::DemandeDePreferences)
