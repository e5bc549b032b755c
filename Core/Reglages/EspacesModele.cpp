/*
 * Keeps the list of spaces and the switch between them, and creates a new one from a typed name.
 * The list is replaced by a read, by the answer to a switch, or by poser. Creation is a separate
 * model that hands the list it receives to its callback, then asks to be closed.
 */
#include "Core/Reglages/EspacesModele.h"

#include "Core/API/API.h"
#include "Core/Comptes/ComptesModele.h"
#include "Core/Issue.h"
#include "Core/Session/Session.h"

#include <QtCore/QTextBoundaryFinder>

EspacesModele::EspacesModele(Session& session, QObject* parent) : QObject(parent), session_(&session) {}

bool EspacesModele::estActif(const QString& id) const {
    // Until a list has been loaded there is no value, so no space counts as active.
    const Espaces* e = etat_.valeur();
    return e && e->actif && *e->actif == id;
}

QString EspacesModele::role(const QString& role) {
    if (role == u"owner")
        return QStringLiteral("Propriétaire");
    if (role == u"admin")
        return QStringLiteral("Administrateur");
    if (role == u"member")
        return QStringLiteral("Contributeur");
    if (role == u"consumer")
        return QStringLiteral("Membre");
    return role;
}

QString EspacesModele::initiale(const QString& nom) {
    if (nom.isEmpty())
        return {};
    // Cutting at a grapheme boundary keeps a letter and its combining accent together: "e"
    // followed by a combining acute takes two units, not one. If no boundary is found, the whole
    // name is used.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, nom);
    const qsizetype fin = graphemes.toNextBoundary();
    return nom.left(fin > 0 ? fin : nom.size()).toUpper();
}

QCoro::Task<> EspacesModele::charger() {
    if (!session_)
        co_return;
    QPointer<EspacesModele> moi(this);
    // The number is taken before the request leaves, so that poserLecture can place this read
    // among the others when its answer arrives.
    const int numero = tickets_.prendre();
    auto lu = co_await essayer(session_->api().get<Espaces>(this, chemin));
    if (!moi || lu.annulee())
        co_return;
    if (Comptes::poserLecture(tickets_, numero, etat_, lu))
        emit change();
}

QCoro::Task<> EspacesModele::basculer(QString id) {
    // L'espace actif, ou un passage déjà en cours : rien ne part.
    if (!session_ || estActif(id) || enCours_)
        co_return;
    QPointer<EspacesModele> moi(this);
    enCours_ = id;
    emit change();
    auto lu = co_await essayer(session_->basculerEspace(id));
    if (!moi)
        co_return;
    // Released before the outcome is examined, so a cancelled or failed switch also lets another
    // one start.
    enCours_.reset();
    // The answer to the switch is itself the new list; no further read is needed here.
    if (lu)
        etat_ = Chargement<Espaces>::pret(std::move(*lu));
    else if (!lu.annulee())
        Comptes::poser(lu.texte().value_or(QString()), Toasts::Nature::erreur);
    emit change();
}

void EspacesModele::poser(Espaces espaces) {
    etat_ = Chargement<Espaces>::pret(std::move(espaces));
    emit change();
}

// ---- NouvelEspaceModele ----

NouvelEspaceModele::NouvelEspaceModele(Session& session, Cree cree, QObject* parent)
    : QObject(parent), session_(&session), cree_(std::move(cree)) {}

void NouvelEspaceModele::definirNom(QString nom) {
    if (nom == nom_)
        return;
    nom_ = std::move(nom);
    emit change();
}

bool NouvelEspaceModele::actionActive() const {
    return !nom_.trimmed().isEmpty() && !envoi_;
}

QCoro::Task<> NouvelEspaceModele::creer() {
    if (envoi_ || !session_)
        co_return;
    const QString nom = nom_.trimmed();
    if (nom.isEmpty())
        co_return;
    QPointer<NouvelEspaceModele> moi(this);
    // Set before the suspension, so a second call returns at the top and actionActive turns false.
    envoi_ = true;
    erreur_.reset();
    emit change();
    auto lu = co_await essayer(session_->creerEspace(nom));
    if (!moi)
        co_return;
    if (lu) {
        // The callback receives the list before fermer is emitted, so its owner is up to date when
        // the sheet closes.
        if (cree_)
            cree_(std::move(*lu));
        emit fermer();
    } else if (!lu.annulee()) {
        erreur_ = lu.texte();
    }
    // Checked again because the callback or a slot connected to fermer may have destroyed this
    // model.
    if (!moi)
        co_return;
    envoi_ = false;
    emit change();
}
