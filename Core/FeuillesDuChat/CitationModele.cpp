/*
 * Searches the documents a chat can cite and turns a picked one into a `Citation`. Typing goes
 * through `definirRequete` and a delayed `retenir`, opening goes through `ouvrir`, and both end in
 * `chercher`, which asks the service and fills the list. The counters `jeton_`, `recherche_` and
 * `liste_` decide after each wait whether a result still matters. `change` is emitted when a
 * search starts and again when its result is applied.
 */
#include "Core/FeuillesDuChat/CitationModele.h"

#include "Core/API/Familles/Recherche.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Modeles/Recherche/SourceKb.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>

namespace {

// Les séparateurs d'espace d'Unicode et la tabulation ; pas les fins de ligne.
bool estEspaceCoupe(QChar c) {
    // Line ends fail this test, so `texteCherche` leaves them at the ends of the text.
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

}  // namespace

CitationModele::CitationModele(Session& session, QString requeteInitiale, QStringList bases, QObject* parent)
    : QObject(parent), session_(session), requeteInitiale_(std::move(requeteInitiale)), bases_(std::move(bases)) {}

// Cuts by index and copies once. "  a b " gives `debut` 2 and `fin` 5, hence "a b": inner spaces
// stay. On blank text the first loop reaches `fin`, and the absent result makes `chercher` browse
// without a query.
std::optional<QString> CitationModele::texteCherche(const QString& requete) {
    qsizetype debut = 0;
    qsizetype fin = requete.size();
    while (debut < fin && estEspaceCoupe(requete[debut]))
        ++debut;
    while (fin > debut && estEspaceCoupe(requete[fin - 1]))
        --fin;
    if (debut == fin)
        return std::nullopt;
    return requete.mid(debut, fin - debut);
}

std::optional<Citation> CitationModele::citation(const DocumentTrouve& d) {
    const QString base = blancsCoupes(d.knowledgeBase);
    const auto present = [](const std::optional<QString>& x) { return x && !x->isEmpty(); };
    std::optional<QString> ref;
    // The prefix decides which identifier is tried first; the other is the fallback. An empty
    // string counts as absent, and the fallback itself may be empty, hence the test after. The cut
    // copy serves this test only: the citation carries `knowledgeBase` as received.
    if (base.startsWith(u"mes-notes-"))
        ref = present(d.documentId) ? d.documentId : d.externalId;
    else
        ref = present(d.externalId) ? d.externalId : d.documentId;
    if (!ref || ref->isEmpty())
        return std::nullopt;
    return Citation{d.knowledgeBase, *ref, d.document, std::nullopt};
}

void CitationModele::ouvrir() {
    if (premiereFaite_)
        return;
    // Un texte de départ change la requête : sa recherche retenue suit celle
    // qui part tout de suite.
    if (requeteInitiale_ != requete_) {
        requete_ = requeteInitiale_;
        lancerEnFond(retenir(++jeton_));
    }
    emit change();
    lancerEnFond(chercher(false));
}

void CitationModele::definirRequete(const QString& texte) {
    if (texte == requete_)
        return;
    requete_ = texte;
    emit change();
    lancerEnFond(retenir(++jeton_));
}

QCoro::Task<> CitationModele::retenir(int jeton) {
    QPointer<CitationModele> garde(this);
    co_await essayer(Annulation::attendre(this, delaiDeFrappeMs));
    // Typing "a" then "ab" within 250 ms takes two tokens; the first wait wakes to a newer
    // `jeton_` and stops, so one search leaves. `garde` comes first because the object may have
    // died during the wait.
    if (garde && jeton == jeton_)
        co_await chercher(false);
}

QCoro::Task<> CitationModele::chercher(bool suite) {
    QPointer<CitationModele> garde(this);
    // Une page suivante allonge la liste montrée ; une nouvelle recherche remplace (et annule) celles qui courent.
    const int numero = suite ? liste_ : ++recherche_;
    const qsizetype depart = suite ? items_.size() : 0;
    if (!suite)
        suites_.annuler();
    QObject* proprietaire = suite ? suites_.nouveau() : recherches_.nouveau();
    chargement_ = true;
    emit change();
    API::DemandeRecherche demande;
    demande.query = texteCherche(requete_);
    demande.mode = QStringLiteral("browse");
    demande.sort = API::TriRecherche{QStringLiteral("created"), QStringLiteral("desc")};
    if (!bases_.isEmpty())
        demande.kbSlugs = bases_;
    demande.limit = taillePage;
    demande.offset = depart;
    auto lu = co_await essayer(session_.api().rechercher(proprietaire, std::move(demande)));
    if (!garde)
        co_return;
    // Dépassée : une recherche plus récente est partie, ou la liste allongée n'est plus celle-là.
    const bool aJour =
        suite ? (numero == liste_ && depart == items_.size() && recherche_ == liste_) : numero == recherche_;
    // With list 1 shown and its next page pending, a new search sets `recherche_` to 2, so the
    // late page is dropped instead of being added to a list about to be replaced.
    if (!aJour)
        co_return;
    if (lu) {
        QList<DocumentTrouve> gardes;
        for (DocumentTrouve& d : lu->results) {
            const std::optional<QString>& id = d.externalId ? d.externalId : d.documentId;
            if (id && !id->isEmpty())
                gardes << std::move(d);
        }
        if (suite)
            items_ << gardes;
        else
            items_ = std::move(gardes);
        liste_ = numero;
        encore_ = lu->hasMore.value_or(false);
        erreur_.reset();
        // Once a list has been received, a later failure only shows a toast and keeps that list;
        // before that, the error is stored in `erreur_`.
        premiereFaite_ = true;
    } else if (premiereFaite_) {
        if (lu.echouee())
            Toasts::partage().poserErreur(lu.texte());
    } else {
        erreur_ = lu.texte();
    }
    chargement_ = false;
    emit change();
}
