/*
 * Holds the draft of a project's settings beside the view it came from, and runs the requests that
 * save, delete, leave or change the members. Project actions go through mener and member actions
 * through menerMembre; both report failures and refresh what depends on the result. Each launch
 * raises taches_ and each normal end lowers it through tacheFinie, which lets detruireQuandLibre
 * postpone destruction until the last request has finished.
 */
#include "ReglagesProjetModele.h"

#include "Core/API/API.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Issue.h"
#include "Core/Rognage.h"
#include "Core/Session/Session.h"

#include <QtCore/QTextBoundaryFinder>

// ---- ChoixDeChamp ----

QString ChoixDeChamp::libelle(const std::optional<QString>& valeur, const QString& vide, const Choix& choix) {
    if (!valeur)
        return vide;
    // A value found in no choice, such as the id of an entry no longer offered, is shown with the
    // same label as no value.
    for (const auto& [v, l] : choix)
        if (v == *valeur)
            return l;
    return vide;
}

ElementsMenu ChoixDeChamp::elements(const std::optional<QString>& valeur, const QString& vide, const Choix& choix,
                                    std::function<void(std::optional<QString>)> choisir) {
    ElementsMenu e;
    ElementMenu aucun;
    aucun.titre = vide;
    // Ticked only when there is no value at all; an id unknown to the list leaves every entry
    // unticked.
    aucun.coche = !valeur.has_value();
    aucun.action = [choisir] { choisir(std::nullopt); };
    e << aucun << ElementMenu::separateur();
    for (const auto& [v, l] : choix) {
        ElementMenu m;
        m.titre = l;
        m.coche = valeur && *valeur == v;
        // The init capture gives the action its own copy of the id, since the menu can outlive the
        // list being walked.
        m.action = [choisir, v = v] { choisir(v); };
        e << m;
    }
    return e;
}

// ---- ReglagesProjetModele ----

ReglagesProjetModele::ReglagesProjetModele(Session& session, ProjetVue vue, Apres apres, QObject* parent)
    : QObject(parent),
      session_(&session),
      vue_(std::move(vue)),
      apres_(std::move(apres)),
      lectures_(new QObject(this)) {
    // The draft fields are copies: vue_ keeps the served values, so the subtitle goes on naming
    // the project as it was while the name is being typed.
    nom_ = vue_.project.name;
    description_ = vue_.project.description.value_or(QString());
    instructions_ = vue_.project.instructions.value_or(QString());
    modele_ = vue_.project.defaultModel;
    personnalite_ = vue_.project.personalityId;
    membres_ = vue_.members;
}

QString ReglagesProjetModele::sousTitre() const {
    return QStringLiteral("« ") + vue_.project.name +
           QStringLiteral(" » : configurez le projet et choisissez qui y a accès.");
}

bool ReglagesProjetModele::actionActive() const {
    // Trimming serves only this test: a name made of spaces blocks saving, but patch sends nom_
    // exactly as typed.
    return !rognerEspacesEtTabulations(nom_).isEmpty() && !envoi_;
}

QString ReglagesProjetModele::descriptionDeSuppression() const {
    QString d = QStringLiteral(
        "Les documents et la mémoire du projet seront perdus pour tous ses membres. Cette "
        "suppression est définitive.");
    if (vue_.notes && vue_.notes->suppression)
        d += u' ' + *vue_.notes->suppression;
    return d;
}

QString ReglagesProjetModele::descriptionDeDepart() {
    return QStringLiteral("Vous ne verrez plus ses documents ni sa mémoire. Vos conversations restent les vôtres.");
}

ChoixDeChamp::Choix ReglagesProjetModele::choixDeModeles() const {
    ChoixDeChamp::Choix c;
    if (session_ && session_->boot())
        for (const ChatModel& m : session_->boot()->models)
            c.append({m.id, m.nonEuLabel ? m.name + QStringLiteral(" · ") + *m.nonEuLabel : m.name});
    return c;
}

ChoixDeChamp::Choix ReglagesProjetModele::choixDePersonnalites() const {
    ChoixDeChamp::Choix c;
    if (session_ && session_->boot())
        for (const auto& p : session_->boot()->personalities)
            c.append({p.id, p.name});
    return c;
}

std::optional<QString> ReglagesProjetModele::avisDuModele() const {
    if (!modele_ || !session_ || !session_->boot())
        return std::nullopt;
    // The full notice is preferred and the short label is the fallback; a model with neither, or
    // one absent from the list, gives no warning.
    for (const ChatModel& m : session_->boot()->models)
        if (m.id == *modele_)
            return m.nonEuNotice ? m.nonEuNotice : m.nonEuLabel;
    return std::nullopt;
}

QList<CandidatProjet> ReglagesProjetModele::aAjouter() const {
    QList<CandidatProjet> l;
    for (const CandidatProjet& c : candidats_) {
        // Members are filtered out by memberId at each call, so the list follows every change to
        // membres_ with nothing else to keep in step.
        const bool membre = std::any_of(membres_.cbegin(), membres_.cend(),
                                        [&](const MembreProjet& m) { return m.memberId == c.memberId; });
        if (!membre)
            l << c;
    }
    return l;
}

QString ReglagesProjetModele::premiereLigne(const MembreProjet& m) const {
    if (m.userId == vue_.viewerUserId)
        return QStringLiteral("Vous");
    return m.name.value_or(m.email);
}

API::PatchProjet ReglagesProjetModele::patch() const {
    API::PatchProjet p;
    p.name = nom_;
    p.description = description_;
    p.instructions = instructions_;
    // Choosing none is an explicit change: the key is marked through aEffacer instead of merely
    // being left unset in the patch. The personality below follows the same rule.
    if (modele_)
        p.defaultModel = modele_;
    else
        p.aEffacer(API::PatchProjet::Cle::defaultModel);
    if (personnalite_)
        p.personalityId = personnalite_;
    else
        p.aEffacer(API::PatchProjet::Cle::personalityId);
    return p;
}

void ReglagesProjetModele::definirNom(const QString& texte) {
    if (texte == nom_)
        return;
    nom_ = texte;
    emit change();
}

void ReglagesProjetModele::definirDescription(const QString& texte) {
    if (texte == description_)
        return;
    description_ = texte;
    emit change();
}

void ReglagesProjetModele::definirInstructions(const QString& texte) {
    QString t = texte;
    QTextBoundaryFinder f(QTextBoundaryFinder::Grapheme, t);
    int n = 0;
    // The limit counts graphemes, not UTF-16 units, so an emoji built from several units counts
    // once and is never cut in half. With a limit of 3, "abcd" has boundaries 1, 2, 3 and is cut
    // at 3 to give "abc"; a text of exactly 3 is left whole. At the end toNextBoundary returns -1,
    // which stops the loop, as an empty text does at once.
    for (qsizetype p = f.toNextBoundary(); p > 0; p = f.toNextBoundary())
        if (++n == maxConsignes) {
            t = t.left(p);
            break;
        }
    if (t == instructions_)
        return;
    instructions_ = t;
    emit change();
}

void ReglagesProjetModele::definirModele(std::optional<QString> id) {
    modele_ = std::move(id);
    emit change();
}

void ReglagesProjetModele::definirPersonnalite(std::optional<QString> id) {
    personnalite_ = std::move(id);
    emit change();
}

void ReglagesProjetModele::ouvrirLAjout() {
    if (ajoutOuvert_)
        return;
    ajoutOuvert_ = true;
    emit change();
}

void ReglagesProjetModele::enregistrer() {
    if (!actionActive() || !session_)
        return;
    // Closes actionActive until mener has finished, so a second click cannot send the patch twice.
    envoi_ = true;
    emit change();
    const QString id = vue_.project.id;
    API::PatchProjet p = patch();
    // Counted before the launch, because the coroutine starts immediately and could reach
    // tacheFinie before lancerEnFond returns.
    ++taches_;
    lancerEnFond(mener([session = session_, id,
                        p](QObject* proprietaire) { return session->api().modifierProjet(proprietaire, id, p); },
                       false));
}

void ReglagesProjetModele::supprimer() {
    if (!session_)
        return;
    const QString id = vue_.project.id;
    ++taches_;
    // The final true marks an exit from the project: mener then skips apres_ and emits quitte
    // after fermer.
    lancerEnFond(mener([session = session_, id](QObject* p) { return session->api().supprimerProjet(p, id); }, true));
}

void ReglagesProjetModele::quitter() {
    if (!session_)
        return;
    const QString id = vue_.project.id;
    ++taches_;
    lancerEnFond(mener([session = session_, id](QObject* p) { return session->api().quitterProjet(p, id); }, true));
}

// The request function is a by-value parameter, so it stays alive in the frame throughout the
// waits. A cancelled request is neither a success nor a failure: it shows no message and goes
// straight to the final bookkeeping.
QCoro::Task<> ReglagesProjetModele::mener(std::function<QCoro::Task<>(QObject*)> requete, bool sortir) {
    QPointer<ReglagesProjetModele> garde(this);
    QPointer<Session> session = session_;
    QCoro::Task<> envoi = requete(this);
    auto fait = co_await essayer(std::move(envoi));
    // When the model is gone its counter is gone too, so the early returns rightly skip
    // tacheFinie.
    if (!garde)
        co_return;
    if (fait) {
        if (session)
            co_await essayer(session->rafraichirAmorcage());
        if (!garde)
            co_return;
        if (!sortir && apres_) {
            QCoro::Task<> relecture = apres_();
            co_await std::move(relecture);
            if (!garde)
                co_return;
        }
        // A listener may call detruireQuandLibre here. This run is still counted in taches_, so
        // the model is only detached and the lines below can go on using it.
        emit fermer();
        if (sortir)
            emit quitte();
    } else if (fait.echouee()) {
        Comptes::poser(fait.texte().value_or(QString()), Toasts::Nature::erreur);
    }
    if (!sortir) {
        envoi_ = false;
        emit change();
    }
    tacheFinie();
}

QCoro::Task<> ReglagesProjetModele::chargerMembres() {
    if (!vue_.canManage || !session_)
        co_return;
    QPointer<ReglagesProjetModele> garde(this);
    // Once detruireQuandLibre has destroyed lectures_, the model itself becomes the owner, so a
    // reread started by a member change that was still running has one as well.
    QObject* proprietaire = lectures_ ? lectures_.data() : static_cast<QObject*>(this);
    auto lu = co_await essayer(session_->api().membresProjet(proprietaire, vue_.project.id));
    // A failed reading stays silent and leaves the known members and candidates in place.
    if (!garde || !lu)
        co_return;
    membres_ = lu->members;
    candidats_ = lu->candidates;
    emit change();
}

void ReglagesProjetModele::ajouter(const CandidatProjet& candidat) {
    if (!session_)
        return;
    const QString id = vue_.project.id;
    const QString membre = candidat.memberId;
    ++taches_;
    lancerEnFond(menerMembre(
        [session = session_, id, membre](QObject* p) {
            // A member added from here is given the "read" role.
            return session->api().partagerProjet(p, id, membre, QStringLiteral("read"));
        },
        true));
}

void ReglagesProjetModele::retirer(const MembreProjet& m) {
    if (!session_)
        return;
    const QString id = vue_.project.id;
    const QString membre = m.memberId;
    ++taches_;
    lancerEnFond(menerMembre(
        [session = session_, id, membre](QObject* p) { return session->api().retirerDuProjet(p, id, membre); }, false));
}

QCoro::Task<> ReglagesProjetModele::menerMembre(std::function<QCoro::Task<>(QObject*)> requete, bool fermerLAjout) {
    QPointer<ReglagesProjetModele> garde(this);
    QCoro::Task<> envoi = requete(this);
    auto fait = co_await essayer(std::move(envoi));
    if (!garde)
        co_return;
    if (fait) {
        // The adding pane closes only on success, so a refusal leaves it open for another try; a
        // removal passes false and does not touch it.
        if (fermerLAjout) {
            ajoutOuvert_ = false;
            emit change();
        }
        co_await chargerMembres();
        // Checked again because chargerMembres waits too, and the model may have been destroyed in
        // between.
        if (garde && apres_) {
            QCoro::Task<> relecture = apres_();
            co_await std::move(relecture);
        }
    } else if (fait.echouee()) {
        Comptes::poser(fait.texte().value_or(QString()), Toasts::Nature::erreur);
    }
    if (garde)
        tacheFinie();
}

void ReglagesProjetModele::tacheFinie() {
    --taches_;
    // deleteLater rather than delete: this is called from a coroutine of the model, which must be
    // able to return before the object disappears.
    if (aDetruire_ && taches_ == 0)
        deleteLater();
}

void ReglagesProjetModele::detruireQuandLibre(ReglagesProjetModele* modele) {
    if (!modele)
        return;
    // La lecture des membres tient à la feuille : elle part avec elle.
    delete modele->lectures_.data();
    if (modele->taches_ == 0) {
        delete modele;
        return;
    }
    // Detached so that the parent's destruction no longer takes the model along with its running
    // requests. With taches_ at 2, the first end brings it to 1 and the second to 0, where
    // tacheFinie schedules the deletion.
    modele->setParent(nullptr);
    modele->aDetruire_ = true;
}
