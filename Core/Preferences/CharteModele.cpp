/*
 * Holds the three editable fields of the charter next to the served charter they override. A
 * served charter fills the fields at most once, and typing blocks that filling. Saving and erasing
 * run as background coroutines that copy what they need first, then touch the model again only
 * through a guarded pointer. Both finish by awaiting the caller's apres on success, and show a
 * toast on failure.
 */
#include "Core/Preferences/CharteModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Personnalites.h"
#include "Core/Apparence/ThemeServi.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

CharteModele::CharteModele(Session& session, std::optional<CharteLivrables> charte, Apres apres, QObject* parent)
    : QObject(parent), session_(&session), charte_(std::move(charte)), apres_(std::move(apres)) {
    remplir();
}

void CharteModele::remplir() {
    // If the screen opens without a charter and the user types an accent, tape_ is set, and the
    // charter that arrives later changes only the inherited values.
    if (!charte_ || rempli_ || tape_)
        return;
    rempli_ = true;
    const auto& o = charte_->override;
    // An override may lack its palette, its footer or one single value, and each gap becomes an
    // empty field, which means inherited.
    primaire_ = o && o->palette ? o->palette->primary.value_or(QString()) : QString();
    accent_ = o && o->palette ? o->palette->accent.value_or(QString()) : QString();
    pied_ = o && o->footer ? o->footer->text.value_or(QString()) : QString();
}

void CharteModele::definirCharte(std::optional<CharteLivrables> charte) {
    charte_ = std::move(charte);
    remplir();
    emit change();
}

void CharteModele::definirPrimaire(QString t) {
    if (t == primaire_)
        return;
    primaire_ = std::move(t);
    tape_ = true;
    emit change();
}

void CharteModele::definirAccent(QString t) {
    if (t == accent_)
        return;
    accent_ = std::move(t);
    tape_ = true;
    emit change();
}

void CharteModele::definirPied(QString t) {
    if (t == pied_)
        return;
    pied_ = std::move(t);
    tape_ = true;
    emit change();
}

QString CharteModele::heritePrimaire() const {
    return charte_ ? charte_->base.palette.primary : QString();
}

QString CharteModele::heriteAccent() const {
    return charte_ ? charte_->base.palette.accent : QString();
}

QString CharteModele::heritePied() const {
    // The conditional yields a temporary optional, kept alive by the const reference until the
    // function returns.
    const auto& t = charte_ ? charte_->base.footer.text : std::nullopt;
    return t ? *t : QStringLiteral("—");
}

QColor CharteModele::apercu(const QString& valeur, const QString& herite) {
    return couleurHex(valeur.isEmpty() ? herite : valeur);
}

QCoro::Task<> CharteModele::rafraichir() {
    if (apres_)
        co_await apres_();
}

void CharteModele::enregistrer() {
    if (!charte_ || !session_)
        return;
    envoi_ = true;
    emit change();
    // The current override goes along with the fields, so that what this editor does not show can
    // be kept.
    lancerEnFond(envoyer(API::EcrireCharte::depuisChamps(primaire_, accent_, pied_, charte_->override)));
}

QCoro::Task<> CharteModele::envoyer(ChartePosee style) {
    QPointer<CharteModele> garde(this);
    QPointer<Session> session = session_;
    // This copy keeps the callback usable after the await, even if the model has been destroyed
    // meanwhile.
    const Apres apres = apres_;
    QCoro::Task<> tache = session->api().enregistrerCharte(session, std::move(style));
    const auto issue = co_await essayer(std::move(tache));
    if (issue) {
        if (apres)
            co_await apres();
    } else {
        Toasts::partage().poserErreur(issue.texte());
    }
    if (garde) {
        envoi_ = false;
        emit change();
    }
}

void CharteModele::effacer() {
    if (!charte_ || !session_)
        return;
    lancerEnFond(oublier());
}

QCoro::Task<> CharteModele::oublier() {
    QPointer<CharteModele> garde(this);
    QPointer<Session> session = session_;
    const Apres apres = apres_;
    QCoro::Task<> tache = session->api().effacerCharte(session);
    const auto issue = co_await essayer(std::move(tache));
    if (!issue) {
        Toasts::partage().poserErreur(issue.texte());
        co_return;
    }
    // The fields are emptied by hand because a reread charter no longer fills them: rempli_ or
    // tape_ is already set once a charter is held.
    if (garde) {
        primaire_.clear();
        accent_.clear();
        pied_.clear();
        emit change();
    }
    if (apres)
        co_await apres();
}
