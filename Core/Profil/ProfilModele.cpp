/*
 * Loads the profile into a loading state, keeps the two typed names apart from it, and sends
 * changes of name, consent and photo. Each write runs as a background coroutine whose answer is a
 * whole profile; montrer puts it into etat_ and passes it to ProfilPublie. After each co_await a
 * QPointer tells whether the model still lives before its members are touched, while toasts are
 * posted either way. Reads go through one replaceable owner, so a new read or the end of the
 * session cancels the pending one.
 */
#include "Core/Profil/ProfilModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/Compte.h"
#include "Core/Apparence/Toasts.h"
#include "Core/ConnexionSociale/FournisseurDeConnexion.h"
#include "Core/Issue.h"
#include "Core/Modeles/Texte/Caracteres.h"
#include "Core/Profil/ProfilPublie.h"
#include "Core/Session/Session.h"
#include "Plateforme/Fichiers/ChoixDePhotos.h"

namespace {

const QString cheminDuProfil = QStringLiteral("/api/assistant/me/profil");

void toast(const QString& texte, Toasts::Nature nature) {
    Toasts::partage().poser({.texte = texte, .nature = nature});
}

}  // namespace

// The model is the context object of this connection, so Qt drops it with the model and the lambda
// cannot run on a destroyed lecture_.
ProfilModele::ProfilModele(Session& session, QObject* parent) : QObject(parent), session_(&session) {
    // La session finie, la lecture en vol est abandonnée : son refus ne se montre pas.
    connect(&session, &Session::sessionFinie, this, [this] { lecture_.annuler(); });
}

void ProfilModele::definirPrenom(QString prenom) {
    if (prenom == prenom_)
        return;
    prenom_ = std::move(prenom);
    emit champsChanges();
}

void ProfilModele::definirNom(QString nom) {
    if (nom == nom_)
        return;
    nom_ = std::move(nom);
    emit champsChanges();
}

bool ProfilModele::identiteModifiee() const {
    const Profil* p = profil();
    if (!p)
        return false;
    // Only the typed side is trimmed: with "Ana" in the profile, typing "Ana " is no change and
    // enregistrer sends nothing.
    return !Caracteres::equivalents(Caracteres::sansEspaces(prenom_), QStringView(p->prenom)) ||
           !Caracteres::equivalents(Caracteres::sansEspaces(nom_), QStringView(p->nom));
}

QString ProfilModele::compteExterne() const {
    const Profil* p = profil();
    // An absent or empty list of linked providers falls back to a generic phrase, which keeps the
    // sentence built by noteConnexion complete.
    if (p && p->fournisseursRelies && !p->fournisseursRelies->isEmpty())
        return *p->fournisseursRelies;
    return QStringLiteral("un compte externe");
}

QList<FournisseurDeConnexion> ProfilModele::fournisseursOfferts(const Profil* p) {
    // Un profil qui n'en dit rien : tous ; sinon ceux que la connexion offre.
    if (!p || (!p->googleDisponible && !p->microsoftDisponible && !p->appleDisponible))
        return Fournisseurs::tous();
    // Reached as soon as one flag holds a value, even false. Three flags set to false therefore
    // give an empty list, not the full one, and noteConnexion then uses its shorter sentence.
    QList<FournisseurDeConnexion> offerts;
    for (const FournisseurDeConnexion f : Fournisseurs::tous()) {
        const std::optional<bool>& d = f == FournisseurDeConnexion::google      ? p->googleDisponible
                                       : f == FournisseurDeConnexion::microsoft ? p->microsoftDisponible
                                                                                : p->appleDisponible;
        // Once one provider is described, an unset flag counts as not offered: google true,
        // microsoft unset and apple false give google alone.
        if (d.value_or(false))
            offerts.append(f);
    }
    return offerts;
}

QString ProfilModele::noteConnexion() const {
    const Profil* p = profil();
    const QList<FournisseurDeConnexion> offerts = fournisseursOfferts(p);
    const QString deuxFacteurs =
        offerts.isEmpty()
            ? QStringLiteral("La double authentification se règle sur le portail web.")
            : QStringLiteral(
                  "La double authentification se règle sur le portail web, et ne couvre pas la connexion avec ") +
                  Fournisseurs::phrase(offerts, QStringLiteral("ou")) + u'.';
    // The comparison holds only when the optional contains false; an unset value keeps the
    // ordinary note.
    if (p && p->aUnMotDePasse == false)
        return QStringLiteral("Ce compte se connecte avec ") + compteExterne() +
               QStringLiteral(". Définir un mot de passe vous donne un second chemin, indépendant d'un tiers. ") +
               deuxFacteurs;
    return deuxFacteurs;
}

QString ProfilModele::initiales(const Profil& profil) {
    QString s;
    for (const QString* partie : {&profil.prenom, &profil.nom})
        s += Caracteres::premiersCaracteres(*partie, 1);
    // The address serves only when both names gave nothing: "Ana" with an empty surname stays "A".
    if (s.isEmpty())
        s = Caracteres::premiersCaracteres(profil.email, 1);
    return s.toUpper();
}

bool ProfilModele::feuilleDeChangement() const {
    const Profil* p = profil();
    return !(p && p->aUnMotDePasse == false);
}

void ProfilModele::montrer(Profil profil) {
    // La barre latérale et les autres écrans suivent le nom et la photo rendus.
    ProfilPublie::partage().publier(profil);
    // The move comes after publier, which still needs the full profile. Slots connected directly
    // to publie therefore run before etat_ changes.
    etat_ = Chargement<Profil>::pret(std::move(profil));
    emit etatChange();
}

void ProfilModele::adopter(Profil profil) {
    montrer(std::move(profil));
}

QCoro::Task<> ProfilModele::charger() {
    if (!session_ || session_->sansSession())
        co_return;
    QPointer<ProfilModele> garde(this);
    // The new owner replaces that of the read before it, whose coroutine then leaves through the
    // annulee test below without touching the state.
    QCoro::Task<Profil> tache = session_->api().get<Profil>(lecture_.nouveau(), cheminDuProfil);
    auto lu = co_await essayer(std::move(tache));
    if (!garde || lu.annulee())
        co_return;
    if (lu) {
        // The names are copied before montrer moves the profile out of lu. Text typed while the
        // read was running is replaced here.
        prenom_ = lu->prenom;
        nom_ = lu->nom;
        emit champsChanges();
        montrer(std::move(*lu));
        co_return;
    }
    bool enToast = false;
    // apresEchec works from the current state and says through enToast where the failure is shown.
    // When it goes to a toast, etatChange is not emitted.
    etat_ = etat_.apresEchec(lu.texte().value_or(QString()), &enToast);
    if (enToast)
        Toasts::partage().poserErreur(lu.texte());
    else
        emit etatChange();
}

void ProfilModele::enregistrer() {
    if (!identiteModifiee() || enCours_ || !session_)
        return;
    // Raised before the launch, so a second call returns at the test above until enregistrerNoms
    // lowers it. The names are passed by value, and typing during the request does not alter what
    // is sent.
    enCours_ = true;
    emit champsChanges();
    lancerEnFond(enregistrerNoms(prenom_, nom_));
}

QCoro::Task<> ProfilModele::enregistrerNoms(QString prenom, QString nom) {
    QPointer<ProfilModele> garde(this);
    QPointer<Session> session = session_;
    API::PatchProfil patch{std::move(prenom), std::move(nom), std::nullopt};
    QCoro::Task<Profil> tache = session->api().enregistrerProfil(session, std::move(patch));
    auto rendu = co_await essayer(std::move(tache));
    if (rendu) {
        toast(QStringLiteral("Profil enregistré."), Toasts::Nature::succes);
        if (garde)
            montrer(std::move(*rendu));
    } else {
        Toasts::partage().poserErreur(rendu.texte());
    }
    // Lowered after success and failure alike, otherwise no later save could start. The answer
    // does not rewrite prenom_ or nom_: text typed meanwhile stays, and identiteModifiee now
    // compares it with the profile just returned.
    if (garde) {
        enCours_ = false;
        emit champsChanges();
    }
}

void ProfilModele::basculerMarketing(bool actif) {
    const Profil* p = profil();
    if (!p || !session_)
        return;
    // p points into etat_, which montrer replaces. The former consent and the copy must be taken
    // before that call, and p must not be used after it.
    const std::optional<bool> avant = p->marketingOptin;
    Profil copie = *p;
    copie.marketingOptin = actif;
    montrer(std::move(copie));
    lancerEnFond(envoyerMarketing(actif, avant));
}

QCoro::Task<> ProfilModele::envoyerMarketing(bool actif, std::optional<bool> avant) {
    QPointer<ProfilModele> garde(this);
    QPointer<Session> session = session_;
    // The two empty name fields leave names typed but not yet saved out of this request.
    API::PatchProfil patch{std::nullopt, std::nullopt, actif};
    QCoro::Task<Profil> tache = session->api().enregistrerProfil(session, std::move(patch));
    auto rendu = co_await essayer(std::move(tache));
    if (rendu) {
        if (garde)
            montrer(std::move(*rendu));
        co_return;
    }
    // Seul le consentement revient : un nom ou une photo arrivés entre-temps restent.
    if (garde && profil()) {
        Profil montre = *profil();
        montre.marketingOptin = avant;
        montrer(std::move(montre));
    }
    Toasts::partage().poserErreur(rendu.texte());
}

void ProfilModele::photoChoisie(const QString& element) {
    // An empty optional never equals a string, so the first choice passes even if its identifier
    // is empty.
    if (choixPhoto_ == element || !session_)
        return;
    choixPhoto_ = element;
    auto lu = Plateforme::ChoixDePhotos::courant().lire(element);
    if (lu.erreur) {
        toast(*lu.erreur, Toasts::Nature::erreur);
        return;
    }
    // Neither error nor bytes: there is nothing to send, and the method ends without a toast.
    if (!lu.octets)
        return;
    lancerEnFond(televerser(std::move(*lu.octets)));
}

QCoro::Task<> ProfilModele::televerser(QByteArray octets) {
    QPointer<ProfilModele> garde(this);
    QPointer<Session> session = session_;
    QCoro::Task<Profil> tache = session->api().televerserAvatar(
        session, std::move(octets), QStringLiteral("image/jpeg"), QStringLiteral("avatar.jpg"));
    auto rendu = co_await essayer(std::move(tache));
    if (!rendu) {
        Toasts::partage().poserErreur(rendu.texte());
        co_return;
    }
    toast(QStringLiteral("Photo mise à jour."), Toasts::Nature::succes);
    if (garde)
        montrer(std::move(*rendu));
}
