#include "Core/Preferences/PreferencesModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Personnalites.h"
#include "Core/Annulation.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

namespace {

// Les consignes tapées et pas encore enregistrées, gardées au-delà de l'écran :
// revenir sur « Mes préférences » les retrouve tant que le service sert encore
// le texte d'où elles partent. La fin de la session les oublie.
struct Brouillon {
    QPointer<Session> session;
    QString espace;
    QString base;
    QString texte;
    QMetaObject::Connection fin;
};

std::optional<Brouillon>& brouillon() {
    static std::optional<Brouillon> b;
    return b;
}

void oublierLeBrouillon() {
    auto& b = brouillon();
    if (b)
        QObject::disconnect(b->fin);
    b.reset();
}

QString espaceDe(const Session& session) {
    return session.boot() ? session.boot()->org.id : QString();
}

}  // namespace

PreferencesModele::PreferencesModele(Session& session, QObject* parent) : QObject(parent), session_(&session) {}

void PreferencesModele::definirPrompt(QString prompt) {
    if (prompt == prompt_)
        return;
    prompt_ = std::move(prompt);
    retenirLeBrouillon();
    emit promptChange();
}

void PreferencesModele::retenirLeBrouillon() {
    if (!session_ || !etat_.valeur())
        return;
    auto& b = brouillon();
    if (prompt_ == promptInitial_) {
        if (b && b->session == session_)
            oublierLeBrouillon();
        return;
    }
    if (!b || b->session != session_) {
        oublierLeBrouillon();
        b = Brouillon{session_, {}, {}, {}, {}};
        b->fin = connect(session_, &Session::sessionFinie, session_, [] { oublierLeBrouillon(); });
    }
    b->espace = espaceDe(*session_);
    b->base = promptInitial_;
    b->texte = prompt_;
}

std::optional<QString> PreferencesModele::brouillonPour(const QString& servi) const {
    const auto& b = brouillon();
    if (!session_ || !b || b->session != session_ || b->espace != espaceDe(*session_) || b->base != servi)
        return std::nullopt;
    return b->texte;
}

std::optional<CharteLivrables> PreferencesModele::charte() const {
    const DonneesPreferences* d = etat_.valeur();
    return d ? d->charte : std::nullopt;
}

QCoro::Task<> PreferencesModele::charger() {
    if (!session_)
        co_return;
    QPointer<PreferencesModele> garde(this);
    // Les deux lectures partent ensemble ; la charte cesse avec une consigne illisible.
    auto* lecteurDeCharte = new QObject(this);
    QPointer<QObject> proprietaireCharte(lecteurDeCharte);
    QCoro::Task<CharteLivrables> charte = session_->api().charteLivrables(lecteurDeCharte);
    QCoro::Task<PromptPersonnel> consigne = session_->api().promptPersonnel(this);
    auto lu = co_await essayer(std::move(consigne));
    if (!garde || lu.annulee()) {
        co_return;
    }
    if (!lu) {
        delete proprietaireCharte.data();
        co_await essayer(std::move(charte));
        if (!garde)
            co_return;
        bool enToast = false;
        etat_ = etat_.apresEchec(lu.texte().value_or(QString()), &enToast);
        if (enToast)
            Toasts::partage().poserErreur(lu.texte());
        else
            emit etatChange();
        co_return;
    }
    // La référence suit le service ; un champ changé par l'utilisateur reste.
    const bool garderLeChamp = prompt_ != promptInitial_;
    promptInitial_ = lu->prompt;
    if (!garderLeChamp)
        prompt_ = brouillonPour(lu->prompt).value_or(lu->prompt);
    emit promptChange();
    auto luCharte = co_await essayer(std::move(charte));
    if (!garde)
        co_return;
    delete proprietaireCharte.data();
    DonneesPreferences d{lu->prompt, luCharte ? std::optional(std::move(*luCharte)) : std::nullopt};
    etat_ = Chargement<DonneesPreferences>::pret(std::move(d));
    retenirLeBrouillon();
    emit etatChange();
}

void PreferencesModele::enregistrerPrompt() {
    if (!session_)
        return;
    if (envoi_) {
        encore_ = true;
        return;
    }
    envoi_ = true;
    lancerEnFond(envoyer());
}

QCoro::Task<> PreferencesModele::envoyer() {
    QPointer<PreferencesModele> garde(this);
    QPointer<Session> session = session_;
    bool encore = true;
    while (encore && garde && session) {
        encore_ = false;
        const QString envoye = prompt_;
        QCoro::Task<> tache = session->api().enregistrerPrompt(session, envoye);
        const auto issue = co_await essayer(std::move(tache));
        if (!garde)
            co_return;
        if (issue) {
            promptInitial_ = envoye;
            enregistre_ = true;
            retenirLeBrouillon();
            emit promptChange();
        } else {
            Toasts::partage().poserErreur(issue.texte());
        }
        // Le second enregistrement part après le premier, avec le texte d'alors.
        encore = encore_ && prompt_ != promptInitial_;
    }
    if (garde)
        envoi_ = false;
}
