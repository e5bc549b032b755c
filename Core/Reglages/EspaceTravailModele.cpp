/*
 * Describes the entries of a conversation's workspace and carries the calls that list, download
 * and remove them. charger is what fills the list; retirer ends by calling it, so the model does
 * not edit the list itself. The listing request is owned by the model, whereas downloads and
 * removals are owned by the session, which is why their results are handled even when the model
 * may be gone.
 */
#include "Core/Reglages/EspaceTravailModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/EspaceDeTravail.h"
#include "Core/Apparence/Format.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

namespace {
const QString cheminEspace = QStringLiteral("/api/assistant/workspace");
}

// An unknown kind falls back to "Texte" and an unknown origin adds nothing. Kind "json" with
// origin "tool" gives "Données · résultat d'un outil".
QString EspaceTravail::nature(const EntreeEspace& e) {
    QString n;
    if (e.kind == u"attachment")
        n = QStringLiteral("Pièce jointe");
    else if (e.kind == u"file")
        n = QStringLiteral("Fichier produit");
    else if (e.kind == u"json")
        n = QStringLiteral("Données");
    else
        n = QStringLiteral("Texte");
    if (e.origin == u"model")
        n += QStringLiteral(" · écrit par l'assistant");
    else if (e.origin == u"code")
        n += QStringLiteral(" · écrit par un script");
    else if (e.origin == u"tool")
        n += QStringLiteral(" · résultat d'un outil");
    return n;
}

QString EspaceTravail::description(const EntreeEspace& e) {
    return e.bytes >= 1 ? nature(e) + QStringLiteral(" · ") + Format::octets(e.bytes) : nature(e);
}

bool EspaceTravail::avecVignette(const EntreeEspace& e) {
    return e.kind == u"file" && e.vignetteUrl.has_value();
}

EspaceTravailModele::EspaceTravailModele(Session& session, QString conversationId, QObject* parent)
    : QObject(parent), session_(&session), conversationId_(std::move(conversationId)) {}

QCoro::Task<> EspaceTravailModele::charger() {
    if (!session_)
        co_return;
    QPointer<EspaceTravailModele> garde(this);
    const QString chemin = cheminEspace + QStringLiteral("?conversationId=") + conversationId_;
    auto lu = co_await essayer(session_->api().get<API::EspaceTravail>(this, chemin));
    if (!garde || lu.annulee())
        co_return;
    if (lu) {
        etat_ = Chargement<QList<EntreeEspace>>::pret(std::move(lu->entries));
        emit etatChange();
        co_return;
    }
    bool enToast = false;
    // apresEchec yields the next state and says whether the failure goes to a toast; etatChange is
    // emitted only when it does not.
    etat_ = etat_.apresEchec(lu.texte().value_or(QString()), &enToast);
    if (enToast)
        Toasts::partage().poserErreur(lu.texte());
    else
        emit etatChange();
}

// nom is taken by value so that the coroutine frame holds its own copy across the suspension.
QCoro::Task<> EspaceTravailModele::partager(QString nom) {
    QPointer<EspaceTravailModele> garde(this);
    QPointer<Session> session = session_;
    if (!session)
        co_return;
    // Le téléchargement appartient à la session : il va au bout, feuille fermée ou non.
    auto copie = co_await essayer(session->api().telechargerEntree(session, conversationId_, std::move(nom)));
    if (copie.annulee())
        co_return;
    // The failure is handled before garde is tested, so the toast appears even if the model has
    // been destroyed; only partage_ and the signal need it alive.
    if (!copie) {
        Toasts::partage().poserErreur(copie.texte());
        co_return;
    }
    if (!garde)
        co_return;
    partage_ = *copie;
    emit aPartager(*copie);
}

QCoro::Task<> EspaceTravailModele::retirer(QString nom) {
    QPointer<EspaceTravailModele> garde(this);
    QPointer<Session> session = session_;
    if (!session)
        co_return;
    // The body copies conversationId_ before the suspension, while the model is known to exist.
    API::RetraitEntree corps{conversationId_, std::move(nom)};
    auto fait = co_await essayer(session->api().sendVoid(session, cheminEspace, "DELETE", corps));
    if (fait.annulee())
        co_return;
    if (!fait) {
        Toasts::partage().poserErreur(fait.texte());
        co_return;
    }
    // La rangée part quand la liste relue arrive.
    if (garde)
        co_await garde->charger();
}
