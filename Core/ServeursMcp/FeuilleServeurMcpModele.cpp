/*
 * Holds the state of the sheet that adds or edits a connector, and turns what is typed into probes
 * and a final request. A probe of the address fills sonde_, the list of tools goes to lecture_,
 * and the derived methods compare both with the current entry to decide what is shown and whether
 * pret allows sending. The gestures raise sondeEnCours_ or occupe_ before launching a coroutine,
 * which lowers the flag and calls libere at its end. Some edits first wait in aConfirmer_ until
 * confirmer or annulerConfirmation is called.
 */
#include "FeuilleServeurMcpModele.h"

#include "Core/API/API.h"
#include "Core/API/Familles/ServeursMcp.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Issue.h"
#include "Core/Modeles/ServeursMcp/ReglesDOutils.h"
#include "Core/Modeles/ServeursMcp/SuiteDuRetour.h"
#include "Core/ServeursMcp/ModeleServeursMcp.h"
#include "Core/Session/Session.h"
#include "Plateforme/PressePapiers/PressePapiers.h"

using ServeursMcp::rogner;

namespace {

const QString oauth = QStringLiteral("oauth");

// Gives nullopt when the issue carries no API error; callers then fall back on the issue's own
// text.
std::optional<RefusDeServeur> refusDe(const Issue<>& issue) {
    if (const APIError* e = issue.erreurAPI())
        return RefusDeServeur::depuis(*e);
    return std::nullopt;
}

}  // namespace

FeuilleServeurMcpModele::FeuilleServeurMcpModele(Session& session, ModeleServeursMcp* serveurs, VueMesServeurs vue,
                                                 std::optional<VueMonServeur> serveur,
                                                 std::optional<DepartDAjout> depart, QObject* parent)
    : QObject(parent),
      session_(&session),
      serveurs_(serveurs),
      vue_(std::move(vue)),
      serveur_(std::move(serveur)),
      depart_(std::move(depart)) {
    // An existing server wins over a starting point: depart_ is emptied, so demarrer launches no
    // probe. adresse_ stays empty on an edit, which the rest of the class reads as "address
    // unchanged".
    if (serveur_) {
        depart_.reset();
        mode_ = serveur_->mode;
        nom_ = serveur_->nom;
        description_ = serveur_->description;
    } else if (depart_) {
        adresse_ = depart_->adresse;
        nom_ = depart_->nom;
    }
}

std::optional<QString> FeuilleServeurMcpModele::erreurDe(const QString& cle) const {
    const auto it = erreurs_.constFind(cle);
    if (it == erreurs_.cend())
        return std::nullopt;
    return *it;
}

// --- Les valeurs dérivées --------------------------------------------------

const VueSonde* FeuilleServeurMcpModele::verifiee() const {
    // A probe counts only for the address it was made with. After probing address A, typing B
    // gives null here, and typing A again makes the same probe valid without a new request.
    if (sonde_ && sonde_->adresse == rogner(adresse_))
        return &sonde_->vue;
    return nullptr;
}

SaisieDeMode FeuilleServeurMcpModele::saisieUtile() const {
    return ServeursMcp::saisieDuMode(modeCourant(), saisie_);
}

const LectureDOutils* FeuilleServeurMcpModele::brouillon() const {
    // The tools read belong to one address, one mode and one entry. Changing any of the three
    // hides the draft without erasing it, and going back to the same values brings it back.
    if (lecture_ && lecture_->signature == SignatureDeLecture{rogner(adresse_), mode_, saisieUtile()})
        return &*lecture_;
    return nullptr;
}

std::optional<VueSonde::Emetteur> FeuilleServeurMcpModele::emetteur() const {
    const VueSonde* v = verifiee();
    if (mode_ != oauth || v == nullptr)
        return std::nullopt;
    return v->emetteur;
}

// Without an emitter, or with one that is not a third party, there is nothing to confirm.
// Otherwise the confirmation is kept as a host and not as a yes or no: if a later probe names
// another host, the earlier agreement no longer matches. An empty host cannot satisfy the test.
bool FeuilleServeurMcpModele::emetteurOk() const {
    const auto e = emetteur();
    if (!e || !e->tiers)
        return true;
    return !e->hote.isEmpty() && emetteurConfirme_ == e->hote;
}

bool FeuilleServeurMcpModele::clientRequis() const {
    const VueSonde* v = verifiee();
    return mode_ == oauth && v != nullptr && v->clientRequis;
}

bool FeuilleServeurMcpModele::nomOk() const {
    const QString n = rogner(nom_);
    if (n.isEmpty())
        return false;
    // The limit is inclusive and counts UTF-16 units of the trimmed name: with a limit of 40, a
    // name of 40 passes and one of 41 does not. Without a served limit, a name that is not empty
    // is enough.
    if (vue_.limites && vue_.limites->nom)
        return n.size() <= *vue_.limites->nom;
    return true;
}

// Also nullopt when the current mode is unknown, so an empty answer does not prove that the entry
// is complete; pret tests modeCourant on its own for that reason.
std::optional<QString> FeuilleServeurMcpModele::manquant() const {
    const auto m = modeCourant();
    if (!m)
        return std::nullopt;
    return ServeursMcp::champManquant(*m, saisie_, clientRequis());
}

bool FeuilleServeurMcpModele::pret() const {
    if (occupe_ || sondeEnCours_ || !nomOk())
        return false;
    // An addition needs all of it: a probe that matches the address, a known mode, no missing
    // field and a confirmed emitter where one is required.
    if (ajout())
        return verifiee() != nullptr && modeCourant().has_value() && !manquant() && emetteurOk();
    // On an edit, an empty address or a mode other than oauth asks for no probe. A new address
    // under oauth does, since the emitter to confirm is known only through the probe.
    if (rogner(adresse_).isEmpty() || mode_ != oauth)
        return true;
    return verifiee() != nullptr && emetteurOk();
}

// Speaks only once the address has been verified during an addition, and only with the text served
// for the first missing field; a blank text counts as none.
std::optional<QString> FeuilleServeurMcpModele::pourquoiGrise() const {
    if (!ajout() || verifiee() == nullptr)
        return std::nullopt;
    const auto cle = manquant();
    const auto m = modeCourant();
    if (!cle || !m)
        return std::nullopt;
    for (const VueChampDeMode& c : m->champs)
        if (c.cle == *cle) {
            if (c.manquant && !rogner(*c.manquant).isEmpty())
                return c.manquant;
            return std::nullopt;
        }
    return std::nullopt;
}

// The stored identifier can stay as it is only if neither the mode nor the address changes.
// Choosing another mode, or typing a new address, makes the fields follow their own rules again in
// champFacultatif.
bool FeuilleServeurMcpModele::identifiantFacultatif() const {
    return !ajout() && mode_ == serveur_->mode && rogner(adresse_).isEmpty();
}

bool FeuilleServeurMcpModele::connexionAffichee() const {
    return !vue_.modes.isEmpty() && (verifiee() != nullptr || !ajout());
}

bool FeuilleServeurMcpModele::suiteAffichee() const {
    return ajout() && verifiee() != nullptr && modeCourant().has_value();
}

// These keys must follow what the sheet really displays: poserRefus relies on them to choose
// between an error under a field and the general error.
QStringList FeuilleServeurMcpModele::champsAffiches() const {
    QStringList cles;
    if (!vue_.modes.isEmpty())
        cles << QStringLiteral("adresse");
    if (!ajout() || suiteAffichee())
        cles << QStringLiteral("nom") << QStringLiteral("description");
    if (connexionAffichee()) {
        cles << QStringLiteral("mode");
        if (const auto m = modeCourant())
            for (const VueChampDeMode& c : m->champs)
                cles << c.cle;
        // The confirmation has a place of its own only for a third-party emitter, the same
        // condition as in emetteurOk and corps.
        if (const auto e = emetteur(); e && e->tiers)
            cles << QStringLiteral("emetteurConfirme");
    }
    return cles;
}

// --- Les textes ------------------------------------------------------------

QString FeuilleServeurMcpModele::titre() const {
    return ajout() ? QStringLiteral("Ajouter un connecteur")
                   : QStringLiteral("Modifier « ") + serveur_->nom + QStringLiteral(" »");
}

QString FeuilleServeurMcpModele::sousTitre() const {
    if (ajout())
        return QStringLiteral(
            "Quorel vérifie l'adresse, vous choisissez les outils que l'assistant peut appeler, "
            "puis vous nommez le connecteur.");
    if (vue_.modes.isEmpty())
        return QStringLiteral("Le nom et la description servent à l'assistant.");
    return QStringLiteral(
        "Le nom et la description servent à l'assistant. L'adresse et l'identifiant ne sont "
        "jamais réaffichés : laissés vides, ils restent inchangés.");
}

QString FeuilleServeurMcpModele::actionTitre() const {
    return ajout() ? QStringLiteral("Ajouter le connecteur") : QStringLiteral("Enregistrer");
}

QString FeuilleServeurMcpModele::titreDeLAdresse() const {
    return ajout() ? QStringLiteral("Adresse du serveur MCP") : QStringLiteral("Nouvelle adresse");
}

std::optional<QString> FeuilleServeurMcpModele::aideDeLAdresse() const {
    if (ajout() || !serveur_->consequences || Comptes::blanc(serveur_->consequences->aideAdresse))
        return std::nullopt;
    return serveur_->consequences->aideAdresse;
}

QString FeuilleServeurMcpModele::titreDuBoutonVerifier() const {
    return verifiee() ? QStringLiteral("Vérifier de nouveau") : QStringLiteral("Vérifier");
}

bool FeuilleServeurMcpModele::verifierPossible() const {
    return !rogner(adresse_).isEmpty() && !sondeEnCours_;
}

std::optional<QString> FeuilleServeurMcpModele::ligneReconnue() const {
    const VueSonde* v = verifiee();
    if (v == nullptr)
        return std::nullopt;
    return QStringLiteral("Serveur reconnu : ") + v->hote + QStringLiteral(". ") + v->phrase;
}

QStringList FeuilleServeurMcpModele::alertesDeLaSonde() const {
    const VueSonde* v = verifiee();
    // Once a draft matches the entry, the alerts of the probe step aside; the reading carries its
    // own.
    if (v == nullptr || brouillon() != nullptr)
        return {};
    return v->alertes;
}

QString FeuilleServeurMcpModele::titreDeLaConnexion() const {
    return ajout() ? QStringLiteral("Mode de connexion") : QStringLiteral("Mode de connexion et identifiant");
}

std::optional<QString> FeuilleServeurMcpModele::aideDeLaConnexion() const {
    if (ajout())
        return QStringLiteral("Présélectionné d'après la réponse du serveur, modifiable.");
    if (!serveur_->consequences || Comptes::blanc(serveur_->consequences->aideIdentifiant))
        return std::nullopt;
    return serveur_->consequences->aideIdentifiant;
}

std::optional<QString> FeuilleServeurMcpModele::etiquetteDuMode(const QString& code) const {
    if (ajout()) {
        const VueSonde* v = verifiee();
        if (v != nullptr && v->modePropose == code)
            return QStringLiteral("proposé");
        return std::nullopt;
    }
    if (serveur_->mode == code)
        return QStringLiteral("actuel");
    return std::nullopt;
}

// The order matters: an identifier that may stay unchanged makes even a required field optional.
// Next comes the field's own requirement, and clientId, when not marked as required, still becomes
// mandatory if the probe says that a client is needed.
bool FeuilleServeurMcpModele::champFacultatif(const VueChampDeMode& champ) const {
    if (identifiantFacultatif())
        return true;
    if (champ.requis)
        return false;
    if (champ.cle == u"clientId")
        return !clientRequis();
    return true;
}

FeuilleServeurMcpModele::PlaceDuRappel FeuilleServeurMcpModele::placeDuRappel() const {
    const VueSonde* v = verifiee();
    if (v == nullptr || !v->rappelOAuth)
        return PlaceDuRappel::aucune;
    // When a client is required, the return address comes before the fields because it is needed
    // to create that client; under oauth without this requirement it comes after them.
    if (clientRequis())
        return PlaceDuRappel::avantLesChamps;
    if (mode_ == oauth)
        return PlaceDuRappel::apresLesChamps;
    return PlaceDuRappel::aucune;
}

QString FeuilleServeurMcpModele::texteDuRappel() const {
    const VueSonde* v = verifiee();
    if (v != nullptr && !Comptes::blanc(v->aideRappel))
        return *v->aideRappel;
    if (clientRequis())
        return QStringLiteral(
            "Ce service n'accepte pas l'enregistrement automatique : créez-y un client OAuth avec "
            "l'adresse de retour ci-dessous, puis saisissez son identifiant.");
    return QStringLiteral("Si vous créez un client OAuth chez le service, déclarez-y cette adresse de retour :");
}

std::optional<QPair<QString, QUrl>> FeuilleServeurMcpModele::lienDeDocumentation() const {
    const VueSonde* v = verifiee();
    if (!clientRequis() || v == nullptr || !v->documentation)
        return std::nullopt;
    const QUrl url(v->documentation->url, QUrl::StrictMode);
    // The link comes from a server's answer, so it is kept only if it parses strictly, uses https
    // and names a host. An http address gives no link at all.
    if (!url.isValid() || url.scheme() != u"https" || url.host().isEmpty())
        return std::nullopt;
    return QPair<QString, QUrl>{v->documentation->texte, url};
}

QList<VueComportement> FeuilleServeurMcpModele::comportements() const {
    // A list that is absent and a list that is empty are treated alike: both give way to the
    // built-in one.
    if (vue_.comportements && !vue_.comportements->isEmpty())
        return *vue_.comportements;
    return ServeursMcp::comportementsDeRepli();
}

QList<VueGroupe> FeuilleServeurMcpModele::groupes() const {
    if (vue_.groupes && !vue_.groupes->isEmpty())
        return *vue_.groupes;
    return ServeursMcp::groupesDeRepli();
}

std::optional<QString> FeuilleServeurMcpModele::aideDesOutils() const {
    if (vue_.aideComportements && !vue_.aideComportements->isEmpty())
        return vue_.aideComportements;
    return vue_.aideClasses;
}

QString FeuilleServeurMcpModele::resumeDuBrouillon() const {
    const LectureDOutils* b = brouillon();
    if (b == nullptr)
        return {};
    // Only the parts that hold text are joined, so a missing summary leaves no stray space at
    // either end.
    QStringList parties;
    if (b->resume && !b->resume->isEmpty())
        parties << *b->resume;
    const QString calcule = ServeursMcp::resumeDuBrouillon(b->outils, comportements());
    if (!calcule.isEmpty())
        parties << calcule;
    return parties.join(u' ');
}

bool FeuilleServeurMcpModele::tousBloques() const {
    const LectureDOutils* b = brouillon();
    // An empty list is not "all blocked": the answer is false, as there is no tool that the user
    // could allow.
    if (b == nullptr || b->outils.isEmpty())
        return false;
    for (const VueOutil& o : b->outils)
        if (o.actif)
            return false;
    return true;
}

bool FeuilleServeurMcpModele::lecturePossible() const {
    return !sondeEnCours_ && !manquant();
}

QString FeuilleServeurMcpModele::texteTousBloques() {
    return QStringLiteral(
        "Tous les outils sont bloqués : l'assistant ne pourra rien appeler tant que vous n'en "
        "autorisez aucun (ici, ou plus tard dans « Outils »).");
}

QString FeuilleServeurMcpModele::texteSansOutilsLus() {
    return QStringLiteral("Ce serveur n'a pas rendu sa liste d'outils avec cet identifiant.");
}

CorpsDeServeur FeuilleServeurMcpModele::corps() const {
    CorpsDeServeur c;
    c.nom = nom_;
    c.description = description_;
    // Without any mode offered, the address and connection fields are not on the sheet, so the
    // body leaves them at their defaults.
    if (!vue_.modes.isEmpty()) {
        c.adresse = rogner(adresse_);
        c.mode = mode_;
        c.saisie = saisieUtile();
        // Sends the host of the current probe. envoyer builds the body after pret has accepted the
        // sheet, hence after emetteurOk has compared this host with the confirmed one.
        if (const auto e = emetteur(); e && e->tiers)
            c.emetteurConfirme = e->hote;
    }
    // Tool settings go out with an addition only, and only if the draft still matches the address,
    // mode and entry being sent.
    if (ajout())
        if (const LectureDOutils* b = brouillon())
            c.outils = ServeursMcp::outilsDeCreation(b->outils);
    return c;
}

// --- Les gestes ------------------------------------------------------------

void FeuilleServeurMcpModele::definirAdresse(const QString& texte) {
    if (texte == adresse_)
        return;
    // sonde_ and lecture_ are left in place: verifiee and brouillon compare them with the new text
    // and ignore them while it differs.
    adresse_ = texte;
    erreurs_.remove(QStringLiteral("adresse"));
    erreur_.reset();
    emit change();
}

void FeuilleServeurMcpModele::changerMode(const QString& code) {
    if (code == mode_ || occupe_)
        return;
    mode_ = code;
    // What was typed for one mode must not follow into another, where a field could bear the same
    // key; the errors tied to the old fields go too.
    saisie_.clear();
    erreurs_.clear();
    emit change();
}

void FeuilleServeurMcpModele::definirSaisie(const QString& cle, const QString& texte) {
    // The key is looked up first because value returns an empty string for an absent key; a first
    // entry that is empty is thus still recorded.
    if (saisie_.contains(cle) && saisie_.value(cle) == texte)
        return;
    saisie_.insert(cle, texte);
    emit change();
}

void FeuilleServeurMcpModele::basculerEmetteur(bool confirme) {
    const auto e = emetteur();
    if (occupe_ || !e)
        return;
    if (confirme)
        emetteurConfirme_ = e->hote;
    else
        emetteurConfirme_.reset();
    emit change();
}

void FeuilleServeurMcpModele::definirNom(const QString& texte) {
    if (texte == nom_)
        return;
    nom_ = texte;
    emit change();
}

void FeuilleServeurMcpModele::definirDescription(const QString& texte) {
    if (texte == description_)
        return;
    description_ = texte;
    emit change();
}

// Called once the sheet is ready; a prefilled address is probed without waiting for the user.
void FeuilleServeurMcpModele::demarrer() {
    if (depart_)
        verifier();
}

void FeuilleServeurMcpModele::entreeDansLAdresse() {
    // Once the address is verified, the Enter key no longer starts a probe; the button still does
    // through verifier.
    if (ajout() && verifiee() == nullptr)
        verifier();
}

void FeuilleServeurMcpModele::verifier() {
    const QString a = rogner(adresse_);
    // The flag is shared with lireLesOutils, so a probe of the address and a reading of the tools
    // cannot run together and overwrite each other's result.
    if (a.isEmpty() || sondeEnCours_ || !session_)
        return;
    sondeEnCours_ = true;
    erreur_.reset();
    erreurs_.clear();
    emit change();
    lancerEnFond(menerSonde(a));
}

QCoro::Task<> FeuilleServeurMcpModele::menerSonde(QString adresse) {
    // The model may be destroyed during the wait; the guard is tested before any member is touched
    // again.
    QPointer<FeuilleServeurMcpModele> garde(this);
    const CorpsDeSonde demande{adresse, {}, {}};
    auto rendu = co_await essayer(session_->api().sonderServeur(this, demande));
    if (!garde)
        co_return;
    if (rendu) {
        // Must be computed before sonde_ is replaced, or the comparison would always be true.
        const bool memeAdresse = sonde_ && sonde_->adresse == adresse;
        sonde_ = SondeFaite{adresse, *rendu};
        // Verifying the same address again keeps the mode, the entry, the draft and the
        // confirmation. A different address drops the confirmation, and during an addition it also
        // starts the connection choices afresh.
        if (!memeAdresse) {
            emetteurConfirme_.reset();
            if (ajout()) {
                mode_ = rendu->modePropose;
                saisie_.clear();
                // Tools returned by this first probe were read without any identifier, so their
                // signature holds the proposed mode and an empty entry, the values just given to
                // mode_ and saisie_.
                if (rendu->outils)
                    lecture_ = LectureDOutils{SignatureDeLecture{adresse, rendu->modePropose, {}}, *rendu->outils,
                                              rendu->resume, rendu->alertes};
                else
                    lecture_.reset();
                // The proposed name fills an empty field and does not replace a name already
                // typed.
                if (rogner(nom_).isEmpty() && !rendu->nomPropose.isEmpty())
                    nom_ = rendu->nomPropose;
            }
        }
    } else if (rendu.echouee()) {
        // Both are dropped before poserRefus, which looks at the fields shown: during an addition
        // only the address can remain, so a refusal about another field goes to the general error.
        // A cancelled probe skips this branch and keeps the former results.
        sonde_.reset();
        lecture_.reset();
        poserRefus(refusDe(rendu), rendu.texte().value_or(QString()), QStringLiteral("adresse"));
    }
    sondeEnCours_ = false;
    emit change();
    libere();
}

void FeuilleServeurMcpModele::lireLesOutils() {
    if (sondeEnCours_ || manquant() || !session_)
        return;
    // The signature is taken at launch. If the user edits the entry during the wait, the result is
    // stored under the old values and brouillon does not show it against the new ones.
    SignatureDeLecture signature{rogner(adresse_), mode_, saisieUtile()};
    sondeEnCours_ = true;
    erreur_.reset();
    erreurs_.clear();
    emit change();
    lancerEnFond(menerLecture(std::move(signature)));
}

QCoro::Task<> FeuilleServeurMcpModele::menerLecture(SignatureDeLecture signature) {
    QPointer<FeuilleServeurMcpModele> garde(this);
    const CorpsDeSonde demande{signature.adresse, signature.mode, signature.saisie};
    auto rendu = co_await essayer(session_->api().sonderServeur(this, demande));
    if (!garde)
        co_return;
    if (rendu) {
        if (rendu->outils) {
            lecture_ = LectureDOutils{std::move(signature), *rendu->outils, rendu->resume, rendu->alertes};
        } else {
            // The server answered without a list: the former reading goes, and the general error
            // explains it, since no field is at fault.
            lecture_.reset();
            erreur_ = texteSansOutilsLus();
        }
    } else if (rendu.echouee()) {
        lecture_.reset();
        // A refusal that names no field is put under "secret" if the current mode shows that
        // field, otherwise in the general error.
        poserRefus(refusDe(rendu), rendu.texte().value_or(QString()), QStringLiteral("secret"));
    }
    sondeEnCours_ = false;
    emit change();
    libere();
}

void FeuilleServeurMcpModele::appliquer(const QList<ReglageDOutil>& reglages) {
    // Sur le brouillon seulement : rien ne part vers le serveur.
    if (brouillon() == nullptr || occupe_)
        return;
    // lecture_ can be dereferenced because brouillon has just returned a result, which it does
    // only when lecture_ holds a value. The signature is unchanged, so the draft stays valid.
    lecture_->outils = ServeursMcp::appliquerAuBrouillon(lecture_->outils, reglages);
    emit change();
}

void FeuilleServeurMcpModele::enregistrer() {
    if (!pret())
        return;
    // An addition, or an edit for which the server described no consequences, is sent without a
    // confirmation.
    if (ajout() || !serveur_->consequences) {
        envoyer();
        return;
    }
    const VueConsequences& c = *serveur_->consequences;
    const bool sansAdresse = rogner(adresse_).isEmpty();
    // Same mode and no new address: only the name or description can matter, so it is sent
    // directly, unless a new identifier is typed, which takes the same path. Same mode with an
    // address: the text about the address is shown.
    if (mode_ == serveur_->mode) {
        if (sansAdresse) {
            envoyer();
            return;
        }
        aConfirmer_ = c.adresse;
    } else {
        // For a change of mode, the text depends on the target mode and on whether a new address
        // comes with it. A mode absent from the table has nothing to announce and is sent at once.
        const auto it = c.modes.constFind(mode_);
        if (it == c.modes.cend()) {
            envoyer();
            return;
        }
        aConfirmer_ = sansAdresse ? it->sansAdresse : it->avecAdresse;
    }
    emit change();
    emit confirmationDemandee();
}

void FeuilleServeurMcpModele::confirmer() {
    if (!aConfirmer_)
        return;
    // Emptied before sending, so a second confirmation finds nothing and returns. envoyer tests
    // pret again, as the sheet may have changed while the question was open.
    aConfirmer_.reset();
    emit change();
    envoyer();
}

void FeuilleServeurMcpModele::annulerConfirmation() {
    if (!aConfirmer_)
        return;
    aConfirmer_.reset();
    emit change();
}

void FeuilleServeurMcpModele::copierLeRappel() {
    const VueSonde* v = verifiee();
    if (v == nullptr || !v->rappelOAuth)
        return;
    Plateforme::PressePapiers::courant().ecrireTexte(*v->rappelOAuth);
    Comptes::poser(QStringLiteral("Adresse de retour copiée."), Toasts::Nature::succes);
}

void FeuilleServeurMcpModele::envoyer() {
    if (!pret() || !session_)
        return;
    // Raised only after pret, which refuses while occupe_ is true; it then blocks a second sending
    // and changes of mode.
    occupe_ = true;
    erreur_.reset();
    erreurs_.clear();
    // The body is fixed here, before the coroutine starts: text typed during the request does not
    // alter what is sent.
    CorpsDeServeur c = corps();
    QString succes;
    if (!ajout())
        succes = QStringLiteral("Connecteur modifié.");
    else if (mode_ == oauth)
        succes = QStringLiteral("Connecteur ajouté. Connectez-le pour lire ses outils.");
    else
        succes = QStringLiteral("Connecteur ajouté.");
    emit change();
    lancerEnFond(menerEnvoi(std::move(c), std::move(succes)));
}

QCoro::Task<> FeuilleServeurMcpModele::menerEnvoi(CorpsDeServeur corps, QString succes) {
    QPointer<FeuilleServeurMcpModele> garde(this);
    API& api = session_->api();
    // Copied now: it decides between editing and adding, and serves again after the waits to find
    // the server in the list read anew.
    const std::optional<QString> id = serveur_ ? std::optional<QString>(serveur_->id) : std::nullopt;
    // Choisie hors du co_await : g++ 12 détruit deux fois la tâche d'un ?: qui y est écrit.
    QCoro::Task<VueMesServeurs> envoi =
        id ? api.modifierServeur(this, *id, std::move(corps)) : api.ajouterServeur(this, std::move(corps));
    auto rendu = co_await essayer(std::move(envoi));
    if (!garde)
        co_return;
    if (rendu) {
        // The answer already holds the whole view, so the list is updated without another request.
        if (serveurs_)
            serveurs_->publier(std::move(*rendu));
        Comptes::poser(succes, Toasts::Nature::succes);
        occupe_ = false;
        emit change();
        emit fermer();
        libere();
        co_return;
    }
    if (rendu.echouee()) {
        const auto refus = refusDe(rendu);
        const QString repli = rendu.texte().value_or(QString());
        if (refus && refus->champ == u"emetteur") {
            // A refusal about the emitter withdraws the agreement: for a third party emetteurOk
            // turns false, and sending stays blocked until the user confirms again.
            emetteurConfirme_.reset();
            erreur_ =
                refus->message +
                QStringLiteral(" Relisez l'adresse avec « Vérifier » pour voir le service d'autorisation actuel.");
        } else {
            poserRefus(refus, repli, std::nullopt);
        }
        Comptes::poser(refus ? refus->message : repli, Toasts::Nature::erreur);
        emit change();
        // Status 404 or the code "outils" means that the list held here may be out of date, so it
        // is read again while occupe_ still keeps the sheet from being sent.
        if (id && refus && (refus->statut == 404 || refus->code == u"outils") && serveurs_) {
            co_await serveurs_->charger(api);
            if (!garde)
                co_return;
            const VueMesServeurs* relue = serveurs_ ? serveurs_->etat().valeur() : nullptr;
            // The sheet closes if the server is no longer in the list, and also if no list could
            // be read; if the server is still there, the sheet stays open with its error.
            if (relue == nullptr || !relue->serveur(*id)) {
                occupe_ = false;
                emit change();
                emit fermer();
                libere();
                co_return;
            }
        }
    }
    // Reached by refusals that leave the sheet open and by cancellations, which set no error.
    occupe_ = false;
    emit change();
    libere();
}

void FeuilleServeurMcpModele::poserRefus(const std::optional<RefusDeServeur>& refus, const QString& repli,
                                         const std::optional<QString>& cleParDefaut) {
    // The fields are listed at the time of the refusal. For example, a refusal about "description"
    // during an addition whose address is not verified goes to erreur_, as that field is not
    // displayed yet.
    const QStringList montres = champsAffiches();
    if (refus && refus->champ) {
        if (montres.contains(*refus->champ))
            erreurs_.insert(*refus->champ, refus->message);
        else
            erreur_ = refus->message;
        emit change();
        return;
    }
    // No field named: the message of the refusal is preferred to the fallback text, then the
    // default key is used if it is displayed.
    const QString texte = refus ? refus->message : repli;
    if (cleParDefaut && montres.contains(*cleParDefaut))
        erreurs_.insert(*cleParDefaut, texte);
    else
        erreur_ = texte;
    emit change();
}

// Callers lower their flag first, otherwise the test fails and the object stays. deleteLater is
// used because the call comes from one of this object's own coroutines, which must be able to
// finish.
void FeuilleServeurMcpModele::libere() {
    if (aDetruire_ && !sondeEnCours_ && !occupe_)
        deleteLater();
}

// Takes the model over from its caller, who must not use the pointer afterwards: an idle model is
// deleted on the spot, a busy one when its work ends.
void FeuilleServeurMcpModele::detruireQuandLibre(FeuilleServeurMcpModele* modele) {
    if (!modele)
        return;
    if (!modele->sondeEnCours_ && !modele->occupe_) {
        delete modele;
        return;
    }
    // Detached from its parent first, since a parent destroyed meanwhile would delete the model
    // and cut off the request under way; from here on libere is in charge of its deletion.
    modele->setParent(nullptr);
    modele->aDetruire_ = true;
}
