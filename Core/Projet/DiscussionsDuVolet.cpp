/*
 * Holds a paged, searchable list of a project's conversations and groups it by date. charger
 * counts the reads in flight and gives each full reload a new generation_, so an answer from an
 * older generation never reaches items_. definirRecherche puts a pause before the reload, and
 * jeton_ lets only the latest keystroke through. supprimer takes the row out at once, puts it back
 * on failure, and ends with a full reload.
 */
#include "DiscussionsDuVolet.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Projets.h"
#include "Core/Annulation.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Issue.h"
#include "Core/Projet/SuppressionDeConversation.h"
#include "Core/Projet/VoletCentral.h"
#include "Core/Session/Session.h"

#include <QtCore/QPointer>

DiscussionsDuVolet::DiscussionsDuVolet(Session& session, QString projetId, QObject* parent)
    : QObject(parent), session_(session), projetId_(std::move(projetId)) {}

QList<DiscussionsDuVolet::Section> DiscussionsDuVolet::sections() const {
    QList<Section> l;
    for (const ConversationSummary& c : items_) {
        const Format::Section s = Format::sectionDate(std::optional<QString>(c.derniereActivite()));
        // The search covers all sections, not just the last one: rows with keys A, B, A give two
        // sections, A holding two rows. Sections keep the order in which their keys first appear.
        auto it = std::find_if(l.begin(), l.end(), [&](const Section& x) { return x.cle == s.cle; });
        if (it == l.end()) {
            l.append({s.cle, s.titre, {}});
            // append may move the list's storage, so the iterator is taken again.
            it = l.end() - 1;
        }
        it->items << c;
    }
    return l;
}

std::optional<QString> DiscussionsDuVolet::aide() const {
    return Volet::compte(int(total_), QStringLiteral("discussion"));
}

QString DiscussionsDuVolet::texteVide() const {
    return recherche_.isEmpty() ? QStringLiteral("Aucune discussion dans ce projet.")
                                : QStringLiteral("Aucun résultat. La recherche ne porte que sur les titres.");
}

QCoro::Task<> DiscussionsDuVolet::charger(bool suite) {
    // The offset of a next page is the number of rows held. Two such reads started at 20 rows
    // would both ask for offset 20 and add the same page twice.
    if (suite && chargement_ > 0)
        co_return;
    QPointer<DiscussionsDuVolet> garde(this);
    if (!suite)
        ++generation_;
    // A next page keeps the current generation, so a reload started while it runs makes its answer
    // obsolete.
    const int generation = generation_;
    ++chargement_;
    emit change();
    const qint64 offset = suite ? items_.size() : 0;
    QCoro::Task<API::PageConversationsProjet> lecture =
        session_.api().conversationsProjet(this, projetId_, offset, recherche_);
    auto lu = co_await essayer(std::move(lecture));
    if (!garde)
        co_return;
    // A count, not a flag, because reloads may overlap. It goes down before the generation test so
    // that discarded answers are counted out too.
    --chargement_;
    if (generation != generation_) {
        // Une lecture plus récente est partie : cette réponse ne compte plus.
        emit change();
        co_return;
    }
    if (lu) {
        QList<ConversationSummary> nouvelles;
        for (const ConversationProjet& c : lu->items) {
            ConversationSummary s;
            s.id = c.id;
            s.title = c.title;
            s.updatedAt = c.updatedAt;
            s.lastMessageAt = c.lastMessageAt;
            s.origin = c.origin;
            s.projectId = projetId_;
            nouvelles << s;
        }
        items_ = suite ? items_ + nouvelles : nouvelles;
        total_ = lu->total;
        premiereFaite_ = true;
    } else if (lu.echouee()) {
        Comptes::poser(lu.texte().value_or(QString()), Toasts::Nature::erreur);
    }
    emit change();
}

void DiscussionsDuVolet::definirRecherche(const QString& texte) {
    if (texte == recherche_)
        return;
    recherche_ = texte;
    const int jeton = ++jeton_;
    QPointer<DiscussionsDuVolet> garde(this);
    // The pointer and the token are parameters, not captures: parameters are copied into the
    // coroutine frame, whereas captures would die with the temporary lambda at the first
    // suspension.
    lancerEnFond([](QPointer<DiscussionsDuVolet> moi, int jeton) -> QCoro::Task<> {
        // Une pause interrompue vaut une pause finie.
        QCoro::Task<> pause = Annulation::attendre(moi.data(), 250);
        co_await essayer(std::move(pause));
        // Typing "a" then "ab" makes tokens 1 and 2; when the first pause ends, 1 no longer equals
        // 2 and only the second reloads.
        if (moi && moi->jeton_ == jeton)
            co_await moi->charger(false);
    }(garde, jeton));
}

QCoro::Task<> DiscussionsDuVolet::supprimer(QString id) {
    QPointer<DiscussionsDuVolet> garde(this);
    const qsizetype place = [&] {
        for (qsizetype i = 0; i < items_.size(); ++i)
            if (items_[i].id == id)
                return i;
        return qsizetype(-1);
    }();
    if (place < 0)
        co_return;
    const ConversationSummary retiree = items_[place];
    items_.removeAt(place);
    emit change();
    QCoro::Task<bool> suppression = Projets::supprimerConversation(QPointer<Session>(&session_), id);
    const bool fait = co_await std::move(suppression);
    if (!garde)
        co_return;
    // A reload during the wait may have brought the row back, and inserting it again would
    // duplicate it. The list may also have shrunk: with place 5 and 3 rows left, min gives 3, the
    // end of the list.
    if (!fait && std::none_of(items_.begin(), items_.end(), [&](const ConversationSummary& c) { return c.id == id; }))
        items_.insert(std::min(place, items_.size()), retiree);
    emit change();
    // The removal above leaves total_ unchanged; a successful reload renews it together with the
    // rows.
    co_await charger(false);
}
