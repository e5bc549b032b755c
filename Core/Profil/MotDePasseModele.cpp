/*
 * Drives the password form, whose wording and request both depend on whether the account already
 * has a password. valider starts a background request only when the new password is long enough
 * and none is running. The result then goes to the session copy and to the caller's callback,
 * whether or not the form still exists. Only the last steps, which touch the form, need it alive.
 */
#include "Core/Profil/MotDePasseModele.h"

#include "Core/API/API.h"
#include "Core/Issue.h"
#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Profil/CopieDeSession.h"
#include "Core/Session/Session.h"

MotDePasseModele::MotDePasseModele(Session& session, bool aUnMotDePasse, QString compteExterne, Fait fait,
                                   QObject* parent)
    : QObject(parent),
      session_(&session),
      aUnMotDePasse_(aUnMotDePasse),
      compteExterne_(std::move(compteExterne)),
      fait_(std::move(fait)) {}

QString MotDePasseModele::titre() const {
    return aUnMotDePasse_ ? QStringLiteral("Changer le mot de passe") : QStringLiteral("Définir un mot de passe");
}

QString MotDePasseModele::sousTitre() const {
    if (aUnMotDePasse_)
        return QStringLiteral("Saisissez le mot de passe actuel, puis le nouveau.");
    return QStringLiteral("Il permettra de vous connecter avec votre adresse e-mail, sans passer par ") +
           compteExterne_ + u'.';
}

QString MotDePasseModele::actionTitre() const {
    return aUnMotDePasse_ ? QStringLiteral("Changer le mot de passe") : QStringLiteral("Définir le mot de passe");
}

void MotDePasseModele::definirAncien(QString ancien) {
    if (ancien == ancien_)
        return;
    ancien_ = std::move(ancien);
    emit change();
}

void MotDePasseModele::definirNouveau(QString nouveau) {
    if (nouveau == nouveau_)
        return;
    nouveau_ = std::move(nouveau);
    emit change();
}

int MotDePasseModele::caracteres(const QString& texte) {
    // Counts perceived characters, not UTF-16 units: four emojis of two units each count as 4,
    // below the minimum of 8, though QString::size() gives 8.
    return int(Caracteres::nombreDeCaracteres(texte));
}

void MotDePasseModele::valider() {
    if (!actionActive() || !session_)
        return;
    envoi_ = true;
    emit change();
    lancerEnFond(envoyer());
}

QCoro::Task<> MotDePasseModele::envoyer() {
    QPointer<MotDePasseModele> garde(this);
    QPointer<Session> session = session_;
    // Copied with fait because both are needed after the await, when the model may be gone.
    const bool changement = aUnMotDePasse_;
    const Fait fait = fait_;
    // Les arguments vivent hors de l'expression co_await (g++ 12 y détruit deux fois un temporaire).
    std::optional<QString> ancien;
    // When a password is being defined, ancien stays nullopt, which differs from sending an empty
    // current password.
    if (changement)
        ancien = ancien_;
    QCoro::Task<Profil> tache = session->api().changerMotDePasse(session, std::move(ancien), nouveau_);
    auto profil = co_await essayer(std::move(tache));
    if (!profil) {
        // Errors are shown inside the form rather than in a toast, so a closed form drops them.
        if (garde) {
            // Une annulation efface le message d'avant ; un échec le remplace.
            erreur_ = profil.annulee() ? std::nullopt : profil.texte();
            envoi_ = false;
            emit change();
        }
        co_return;
    }
    // Le client tient le cookie de la session neuve : les pages de l'éditeur le reçoivent.
    if (changement)
        CopieDeSession::recopier();
    // Comes before the guard check: the caller receives the new profile even if the form was
    // closed meanwhile.
    if (fait)
        fait(std::move(*profil));
    if (!garde)
        co_return;
    emit fermer();
    envoi_ = false;
    emit change();
}
