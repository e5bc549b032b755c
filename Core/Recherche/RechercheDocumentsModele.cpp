/*
 * Turns a question, the chosen facet values and a depth into a search request, runs it and keeps
 * its outcome. Changes of question or depth pass through relancer, which waits before calling
 * chercher; the first appearance and the removal of a filter go to chercher without that wait.
 * chercher is where results, failures and the preview flag are written, and the token it takes
 * decides whether an answer may still be applied. Two replaceable owners carry the work in flight,
 * one for the wait and one for the request, so a new search does not depend on the wait that led
 * to it.
 */
#include "Core/Recherche/RechercheDocumentsModele.h"

#include "Core/API/API.h"
#include "Core/Annulation.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Issue.h"
#include "Core/Recherche/FiltresDeRecherche.h"

const QList<RechercheDocumentsModele::Profondeur>& RechercheDocumentsModele::profondeurs() {
    static const QList<Profondeur> liste = {
        {10, QStringLiteral("Ciblé")}, {25, QStringLiteral("Standard")}, {50, QStringLiteral("Approfondi")}};
    return liste;
}

RechercheDocumentsModele::RechercheDocumentsModele(API& api, QObject* parent)
    : QObject(parent),
      api_(&api),
      filtres_(new FiltresDeRecherche(&api, this)),
      attente_(new Annulation::Remplacable(this)),
      requete_(new Annulation::Remplacable(this)) {}

// Both owners go in the destructor body, while the model's other members still exist and before
// ~QObject deletes the remaining children.
RechercheDocumentsModele::~RechercheDocumentsModele() {
    delete attente_;
    delete requete_;
}

QString RechercheDocumentsModele::questionCoupee(const QString& question) {
    qsizetype debut = 0;
    qsizetype fin = question.size();
    const auto blanc = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (debut < fin && blanc(question[debut]))
        ++debut;
    // Stopping at debut keeps an all-blank question from crossing over: for two spaces debut
    // reaches 2, fin stays at 2 and the result is empty. Line breaks are not trimmed.
    while (fin > debut && blanc(question[fin - 1]))
        --fin;
    return question.mid(debut, fin - debut);
}

API::DemandeRecherche RechercheDocumentsModele::demande(const QString& question, const QList<FiltreFacette>& filtres,
                                                        int profondeur) {
    const QString q = questionCoupee(question);
    // The depth gives way to the fixed limit only when nothing at all is asked. A blank question
    // with no filter at depth 50 gives "browse" with limit 15; the same question with one filter
    // stays in "browse" but with limit 50.
    const bool derniers = q.isEmpty() && filtres.isEmpty();
    API::DemandeRecherche d;
    if (!q.isEmpty())
        d.query = q;
    d.mode = q.isEmpty() ? QStringLiteral("browse") : QStringLiteral("relevance");
    if (!filtres.isEmpty())
        d.filters = filtres;
    d.limit = derniers ? kLimiteDesDerniers : profondeur;
    d.offset = 0;
    return d;
}

QString RechercheDocumentsModele::compteur(const ResultatsRecherche& r) {
    // Without a total, what is counted is the passages received in this answer, hence the
    // different noun.
    if (!r.total) {
        const auto n = r.results.size();
        return n == 1 ? QStringLiteral("1 passage trouvé") : QStringLiteral("%1 passages trouvés").arg(n);
    }
    return *r.total == 1 ? QStringLiteral("1 document") : QStringLiteral("%1 documents").arg(*r.total);
}

QString RechercheDocumentsModele::detailSources(const ResultatsRecherche& r) {
    const auto s = r.sources.size();
    if (s == 0)
        return {};
    return s == 1 ? QStringLiteral("1 base") : QStringLiteral("%1 bases").arg(s);
}

void RechercheDocumentsModele::definirQuestion(const QString& question) {
    if (question == question_)
        return;
    question_ = question;
    emit change();
    relancer();
}

void RechercheDocumentsModele::definirProfondeur(int profondeur) {
    if (profondeur == profondeur_)
        return;
    profondeur_ = profondeur;
    emit change();
    relancer();
}

void RechercheDocumentsModele::relancer() {
    // Une nouvelle frappe remplace l'attente en cours : seule la dernière aboutit.
    QObject* proprietaire = attente_->nouveau();
    // The lambda captures nothing and takes its pointers as parameters: these are copied into the
    // coroutine frame, whereas captures would vanish with the temporary lambda at the end of the
    // statement, before the wait is over.
    QPointer<RechercheDocumentsModele> moi(this);
    [](QPointer<RechercheDocumentsModele> moi, QObject* proprietaire) -> QCoro::Task<> {
        QPointer<QObject> garde(proprietaire);
        co_await essayer(Annulation::attendre(proprietaire, kAttenteMs));
        // The wait can end because its owner was replaced or because the model is gone, so both
        // are checked before searching.
        if (moi && garde)
            co_await moi->chercher();
    }(moi, proprietaire);
}

QCoro::Task<> RechercheDocumentsModele::chercher() {
    if (!api_)
        co_return;
    QPointer<RechercheDocumentsModele> moi(this);
    const qint64 jeton = ++jeton_;
    // La requête précédente est interrompue : sa réponse ne viendra pas.
    QObject* proprietaire = requete_->nouveau();
    const auto filtres = filtres_->filtresDeRequete();
    // Same test as in demande, recorded at departure so that the flag describes the search now
    // running.
    estApercu_ = questionCoupee(question_).isEmpty() && filtres.isEmpty();
    etat_ = Chargement<ResultatsRecherche>::enCours();
    emit change();
    auto lu = co_await essayer(api_->rechercher(proprietaire, demande(question_, filtres, profondeur_)));
    // moi comes first because jeton_ can only be read on a living model. A superseded answer
    // leaves etat_ alone, since it now belongs to the later search.
    if (!moi || lu.annulee() || jeton != moi->jeton_)
        co_return;
    if (lu) {
        etat_ = Chargement<ResultatsRecherche>::pret(std::move(*lu));
    } else {
        bool toast = false;
        etat_ = etat_.apresEchec(lu.texte().value_or(QString()), &toast);
        if (toast)
            Comptes::poser(lu.texte().value_or(QString()), Toasts::Nature::erreur);
    }
    emit change();
}

QCoro::Task<> RechercheDocumentsModele::apparaitre() {
    QPointer<RechercheDocumentsModele> moi(this);
    // The facets load in the background, so the search does not wait for them. A state that
    // already holds a value is not read again.
    if (!filtres_->etat().valeur())
        lancerEnFond(filtres_->charger());
    if (moi && !etat_.valeur())
        co_await chercher();
}

void RechercheDocumentsModele::retirerFiltre(const ChoixFacette& choix) {
    // basculer toggles, so without this test a value that is no longer active would be added
    // instead of removed.
    if (filtres_->actif(choix.key, choix.value))
        filtres_->basculer(choix.key, choix.value);
    lancerEnFond(chercher());
}
