/*
 * Keeps a comment draft and its chosen people in step, searches names for the mention being typed
 * and hands the finished draft to the host's callback. Edits and picks both pass through
 * poserLeTexte, which prunes the choices before it restarts the search. The coroutines look again
 * at whether the object still exists after waiting, since it can be destroyed meanwhile.
 */
#include "Core/NotesCollab/ComposeurDeCommentaire.h"

#include "Core/API/API.h"
#include "Core/Annulation.h"
#include "Core/Issue.h"
#include "Core/NotesCollab/Mentions.h"

#include <QtCore/QSet>

EtatDuComposeur::EtatDuComposeur(QString noteId, Envoi envoyer, std::function<API*()> api, QObject* parent)
    : QObject(parent),
      noteId_(std::move(noteId)),
      envoyer_(std::move(envoyer)),
      api_(std::move(api)),
      recherche_(new Annulation::Remplacable(this)) {}

EtatDuComposeur::~EtatDuComposeur() {
    delete recherche_;
}

void EtatDuComposeur::amorcer(const QString& texte, const QList<MentionDeCommentaire>& mentions) {
    if (amorce_)
        return;
    amorce_ = true;
    texte_ = texte;
    choisies_ = mentions;
    emit change();
}

void EtatDuComposeur::poserLeTexte(const QString& texte) {
    if (texte == texte_)
        return;
    texte_ = texte;
    const QStringList encore = CommentairesNote::mentionsAEnvoyer(texte_, choisies_);
    const QSet<QString> cles(encore.begin(), encore.end());
    // Fewer keys than choices means that a name was erased or damaged in the text, or that the
    // limit in mentionsAEnvoyer was reached; those people leave the choices, so typing the name
    // again by hand does not bring them back.
    if (cles.size() != choisies_.size()) {
        QList<MentionDeCommentaire> gardees;
        for (const auto& m : choisies_)
            if (cles.contains(m.cle))
                gardees.append(m);
        choisies_ = gardees;
    }
    emit change();
    chercher();
}

QList<PersonneMentionnable> EtatDuComposeur::suggestions() const {
    // Tested against the current text on each call, so results stored for a mention that has since
    // ended are not shown.
    if (!CommentairesNote::mentionEnCours(texte_, choisies_))
        return {};
    return suggestions_.mid(0, suggestionsMontrees);
}

void EtatDuComposeur::chercher() {
    // The previous search is cancelled before anything else, so a keystroke that ends the mention
    // also stops the pending lookup.
    recherche_->annuler();
    const auto mention = CommentairesNote::mentionEnCours(texte_, choisies_);
    if (!mention) {
        if (!suggestions_.isEmpty()) {
            suggestions_.clear();
            emit change();
        }
        return;
    }
    lancerEnFond(rechercher(mention->requete, recherche_->nouveau()));
}

QCoro::Task<> EtatDuComposeur::rechercher(QString q, QObject* tache) {
    QPointer<EtatDuComposeur> moi(this);
    QPointer<QObject> encore(tache);
    // Une attente interrompue se voit au test qui suit.
    co_await essayer(Annulation::attendre(tache, attenteDeRecherche));
    // The task pointer is null once its search was replaced; no request leaves in that case.
    API* api = moi && encore && moi->api_ ? moi->api_() : nullptr;
    if (!api)
        co_return;
    auto lu = co_await essayer(api->personnesMentionnables(tache, noteId_, q));
    if (!moi || !encore || lu.annulee())
        co_return;
    // A failed search empties the list, whereas a cancelled one returned above and leaves it to
    // its successor.
    suggestions_ = lu ? *lu : QList<PersonneMentionnable>{};
    emit change();
}

void EtatDuComposeur::choisir(const PersonneMentionnable& personne) {
    const auto mention = CommentairesNote::mentionEnCours(texte_, choisies_);
    if (!mention)
        return;
    const QString texte = CommentairesNote::poserLaMention(texte_, *mention, personne.nom);
    // The person must be in the choices before poserLeTexte runs: mentionEnCours then recognises
    // "@Marie Roy " as settled and no new search starts for it.
    if (std::none_of(choisies_.begin(), choisies_.end(),
                     [&](const MentionDeCommentaire& m) { return m.cle == personne.cle; }))
        choisies_.append({personne.cle, personne.nom});
    suggestions_.clear();
    poserLeTexte(texte);
}

QCoro::Task<> EtatDuComposeur::partir() {
    if (!valide() || enCours_ || !envoyer_)
        co_return;
    // Raised before the first suspension, so a second call during the send returns at the guard
    // above.
    enCours_ = true;
    emit change();
    const QStringList cles = CommentairesNote::mentionsAEnvoyer(texte_, choisies_);
    QPointer<EtatDuComposeur> moi(this);
    auto envoi = envoyer_(texte_.trimmed(), cles);
    const bool fait = co_await envoi;
    if (!moi)
        co_return;
    if (fait) {
        recherche_->annuler();
        texte_.clear();
        choisies_.clear();
        suggestions_.clear();
    }
    enCours_ = false;
    emit change();
}
