/*
 * Drives a discussion screen: it joins the thread, the composer's text and attachments, and what
 * the session has set aside for the next screen. paraitre() collects those deposits, then opens
 * the thread; a message waiting to be sent is announced only after that opening, and the view
 * fetches it with prendreLeMessage(). Titles, breadcrumbs and welcome lines are computed on demand
 * from the thread and the session, so the constructor's signal wiring is what keeps them current.
 * Sending empties the composer and gives the content back if it fails.
 */
#include "Core/Conversations/EcranDeDiscussion.h"

#include "Core/Apparence/Format.h"
#include "Core/Apparence/Marque.h"
#include "Core/Apparence/Toasts.h"
#include "Core/Issue.h"
#include "Core/Modeles/RecetteEnAttente/RecetteEnAttente.h"
#include "Core/Session/Session.h"

#include <utility>

// conversationId is copied into the thread, not moved, because nouveau_ still has to test it.
// nouveau_ records how the screen was opened.
EcranDeDiscussion::EcranDeDiscussion(Session& session, std::optional<QString> conversationId,
                                     std::optional<QString> projetId, std::optional<QString> questionInitiale,
                                     QList<PieceJointe> piecesInitiales, QObject* parent)
    : QObject(parent),
      session_(&session),
      fil_(new FilDeDiscussion(conversationId, std::nullopt, std::move(projetId), this)),
      pieces_(new PiecesDuComposeur(this)),
      questionInitiale_(std::move(questionInitiale)),
      piecesInitiales_(std::move(piecesInitiales)),
      nouveau_(!conversationId) {
    // Un refus de pièce se dit en message d'erreur ; les autres pièces restent.
    connect(pieces_, &PiecesDuComposeur::refuse, this, [](const QString& texte) { Toasts::partage().poserErreur(texte); });
    // The title and header can change from the thread or from the session's lists, so both sources
    // are relayed. A getter that starts reading new state needs its signal added here.
    for (auto signal : {&FilDeDiscussion::detailChange, &FilDeDiscussion::conversationIdChange}) {
        connect(fil_, signal, this, &EcranDeDiscussion::titreChange);
        connect(fil_, signal, this, &EcranDeDiscussion::enteteChange);
    }
    for (auto signal : {&Session::conversationsChangees, &Session::projetsChanges}) {
        connect(&session, signal, this, &EcranDeDiscussion::titreChange);
        connect(&session, signal, this, &EcranDeDiscussion::enteteChange);
    }
    for (auto signal : {&FilDeDiscussion::detailChange, &FilDeDiscussion::conversationIdChange,
                        &FilDeDiscussion::provisoireChange, &FilDeDiscussion::reglagesChange})
        connect(fil_, signal, this, &EcranDeDiscussion::accueilChange);
    connect(&session, &Session::bootChange, this, &EcranDeDiscussion::accueilChange);
    connect(&session, &Session::bootChange, this, &EcranDeDiscussion::enteteChange);
}

void EcranDeDiscussion::definirSaisie(QString texte) {
    if (texte == saisie_)
        return;
    saisie_ = std::move(texte);
    emit saisieChangee();
}

QString EcranDeDiscussion::titre() const {
    const auto& id = fil_->conversationId();
    // A new screen loses this title as soon as its thread receives an identifier.
    if (nouveau_ && !id)
        return QStringLiteral("Nouvelle conversation");
    // The loaded detail comes first, then the session's list, which can name the thread before its
    // detail arrives. An empty title counts as none in both.
    if (fil_->detail() && fil_->detail()->title && !fil_->detail()->title->isEmpty())
        return *fil_->detail()->title;
    if (session_ && id)
        for (const ConversationSummary& c : session_->conversations())
            if (c.id == *id)
                return c.title && !c.title->isEmpty() ? *c.title : QStringLiteral("Discussion");
    return QStringLiteral("Discussion");
}

std::optional<Projet> EcranDeDiscussion::projet() const {
    // Without a session, or for a project it does not know, the header falls back to its
    // projectless form.
    return session_ ? session_->projetConnu(fil_->projetDuFil()) : std::nullopt;
}

QList<EcranDeDiscussion::MietteDuFil> EcranDeDiscussion::filDuFil() const {
    using V = MietteDuFil::Vers;
    if (const auto p = projet())
        return {{QStringLiteral("Projets"), V::projets, {}}, {p->name, V::projet, p->id}};
    return {{QStringLiteral("Discussions"), V::discussions, {}}};
}

std::optional<QString> EcranDeDiscussion::aideDuFil() const {
    if (const auto p = projet()) {
        const qsizetype n = p->kbIds.size();
        // The plural starts at two: 0 gives "0 base", 1 gives "1 base" and 2 gives "2 bases".
        return p->name + QStringLiteral(" · ") + QString::number(n) + QStringLiteral(" base") +
               (n >= 2 ? QStringLiteral("s") : QString());
    }
    if (fil_->detail() && session_)
        return QStringLiteral("Modèle : ") + session_->nomModele(fil_->detail()->model);
    return std::nullopt;
}

std::optional<QString> EcranDeDiscussion::glyphe() const {
    const auto p = projet();
    return p ? Format::glypheDEnTete(p->icon) : std::nullopt;
}

std::optional<QColor> EcranDeDiscussion::filet() const {
    const auto p = projet();
    std::optional<QColor> c = p ? Marque::couleurProjet(p->color) : std::nullopt;
    // Only a colour that was found is softened; no project or no known colour leaves the line
    // absent.
    if (c)
        c->setAlphaF(0.35);
    return c;
}

void EcranDeDiscussion::renommer(const QString& titre) {
    if (peutRenommer())
        lancerEnFond(fil_->renommer(titre));
}

std::optional<LienVersLaNote> EcranDeDiscussion::lienNote() const {
    if (!fil_->detail())
        return std::nullopt;
    auto lien = LienVersLaNote::depuis(fil_->detail()->ancre);
    // A screen reached from the note itself does not offer a link back to that same note.
    if (lien && noteDeLaPorte_ == lien->noteId)
        return std::nullopt;
    return lien;
}

void EcranDeDiscussion::definirNoteDeLaPorte(std::optional<QString> noteId) {
    if (noteId == noteDeLaPorte_)
        return;
    noteDeLaPorte_ = std::move(noteId);
    // lienNote() depends on this value, so the header has to be read again.
    emit enteteChange();
}

bool EcranDeDiscussion::accueilMontre() const {
    // A provisional exchange is enough to hide the welcome, even before the thread has an
    // identifier.
    return !fil_->conversationId() && !fil_->detail() && !fil_->provisoire();
}

EcranDeDiscussion::Accueil EcranDeDiscussion::accueil() const {
    // Both the session and its boot data may be absent; avecBoot guards each dereference below,
    // and the totals then show 0.
    const Session::OptionBoot* boot = session_ ? &session_->boot() : nullptr;
    const bool avecBoot = boot && boot->has_value();
    auto sur = [](qsizetype n, qsizetype total) { return QString::number(n) + QStringLiteral(" sur ") + QString::number(total); };
    const ReglagesDeSaisie& r = fil_->reglages();
    Accueil a;
    a.titre = avecBoot && (*boot)->welcome && !(*boot)->welcome->isEmpty() ? *(*boot)->welcome
                                                                          : QStringLiteral("Posez votre question.");
    // The model chosen in the settings wins over the one recorded in the thread.
    std::optional<QString> modele = r.modele;
    if (!modele && fil_->detail())
        modele = fil_->detail()->model;
    QString valeur = session_ ? session_->nomModele(modele) : QStringLiteral("—");
    if (const auto niveau = fil_->reflexion())
        valeur += QStringLiteral(" · ") + *niveau;
    a.modele = {QStringLiteral("Modèle"), valeur};
    // Ticked out of available: 2 ticked among 5 reads "2 sur 5".
    a.bases = {QStringLiteral("Bases de connaissance"),
               sur(r.basesCochees.size(), avecBoot ? (*boot)->resources.kb.size() : 0)};
    a.connecteurs = {QStringLiteral("Connecteurs"),
                     sur(r.connexionsCochees.size(), avecBoot ? (*boot)->resources.connections.size() : 0)};
    // The account line exists only when the boot data describes an account; its services are
    // counted only in the "connecte" state.
    if (avecBoot && (*boot)->resources.compte) {
        const RessourceCompte& c = *(*boot)->resources.compte;
        a.compte = LigneDAccueil{c.libelle, c.etat == u"connecte" ? sur(r.servicesCoches.size(), c.services.size())
                                                                  : QStringLiteral("À connecter")};
    }
    return a;
}

void EcranDeDiscussion::paraitre() {
    // La question et les pièces de départ, une seule fois par écran.
    if (!paru_) {
        paru_ = true;
        // Text already in the field wins over the initial question, which is discarded either way
        // by the reset below.
        if (questionInitiale_ && saisie_.isEmpty())
            definirSaisie(*questionInitiale_);
        questionInitiale_.reset();
        for (PieceJointe& p : piecesInitiales_)
            pieces_->ajouter(std::move(p));
        piecesInitiales_.clear();
    }
    if (!session_)
        return;
    // The recipe goes first because it writes into the field, and a draft or message is looked for
    // next. Opening comes last, since it carries away the message just collected.
    prendreLaRecette();
    prendreLeBrouillonOuLeMessage();
    // The exchange empties message_ while the thread opens, so prendreLeMessage() returns nothing
    // until ouvrir() puts it back.
    lancerEnFond(ouvrir(std::exchange(message_, std::nullopt)));
}

void EcranDeDiscussion::disparaitre() {
    if (fil_->demarre())
        fil_->quitter();
}

void EcranDeDiscussion::prendreLaRecette() {
    // A recipe goes only to a screen opened without a conversation; otherwise it stays in the
    // session for another one.
    if (!nouveau_ || !session_->recetteADeposer())
        return;
    const RecetteEnAttente r = *session_->recetteADeposer();
    // Copied first, then removed from the session, so the next screen to appear does not take it
    // again.
    session_->definirRecetteADeposer(std::nullopt);
    fil_->recettesConnues().insert(r.id, r);
    // The key has the same form as the marker placed in the text, "_recette:" followed by the
    // identifier, so the citation finds its title.
    titresCitations_.insert(QStringLiteral("_recette:") + r.id, RecetteAttente::titreDePastille(r.libelle));
    emit titresCitationsChanges();
    // Une recette déjà écrite dans le composeur l'emporte.
    if (!RecetteAttente::duTexte(saisie_).recette)
        definirSaisie(QStringLiteral("[[kb:_recette:") + r.id + QStringLiteral("]] ") + saisie_);
}

void EcranDeDiscussion::prendreLeBrouillonOuLeMessage() {
    if (!nouveau_) {
        const auto& b = session_->brouillonADeposer();
        // A draft is taken only by the conversation it names; for any other it stays in the
        // session.
        if (b && b->conversationId == fil_->conversationId()) {
            const QString texte = b->texte;
            session_->definirBrouillonADeposer(std::nullopt);
            // The draft has already left the session at this point, so when the field holds text
            // the draft is dropped and only the focus remains.
            if (saisie_.isEmpty())
                definirSaisie(texte);
            focusComposeur_ = true;
        }
        return;
    }
    focusComposeur_ = true;
    if (const auto m = session_->messageAEnvoyer()) {
        session_->definirMessageAEnvoyer(std::nullopt);
        message_ = *m;
        // A message about to leave by itself does not need the composer focused.
        focusComposeur_ = false;
    }
}

QCoro::Task<> EcranDeDiscussion::ouvrir(std::optional<QString> message) {
    // The screen may be destroyed while the thread opens; moi is tested before any member is used
    // again.
    QPointer<EcranDeDiscussion> moi(this);
    co_await fil_->ouvrirLeFil(session_);
    if (!moi || !message)
        co_return;
    // Stored before the signal, because a listener may call prendreLeMessage() directly from its
    // slot.
    message_ = std::move(message);
    emit messageAEnvoyer();
}

std::optional<QString> EcranDeDiscussion::prendreLeMessage() {
    // Reading empties the slot, so a second call gets nothing and the message cannot leave twice.
    return std::exchange(message_, std::nullopt);
}

bool EcranDeDiscussion::envoyer() {
    // Attachments alone are enough to send; blank text without any is refused, as is a second send
    // during the first.
    if (fil_->envoi() || (saisie_.trimmed().isEmpty() && pieces_->pieces().isEmpty()))
        return false;
    const QString texte = saisie_;
    // Takes the attachments out of the composer, which is why both failure paths below have to put
    // them back.
    QList<PieceJointe> pieces = pieces_->prendre();
    QPointer<EcranDeDiscussion> moi(this);
    // The callback hands text and attachments back after a failed send. It may run after the
    // screen is gone, hence the weak pointer captured instead of this.
    const bool pris = fil_->envoyer(texte, pieces, std::nullopt, std::nullopt, std::nullopt, nullptr,
                                    [moi](const QString& t, const QList<PieceJointe>& rendues) {
                                        if (!moi)
                                            return;
                                        // Text typed since the send is kept, and the returned text
                                        // is then not restored.
                                        if (moi->saisie_.isEmpty())
                                            moi->definirSaisie(t);
                                        for (const PieceJointe& p : rendues)
                                            moi->pieces_->ajouter(p);
                                    });
    // Refused at once: the field was not yet cleared, so only the attachments need to go back.
    if (!pris) {
        for (PieceJointe& p : pieces)
            pieces_->ajouter(std::move(p));
        return false;
    }
    // Cleared only once the thread has accepted the send, so a refusal leaves the text in place.
    definirSaisie(QString());
    return true;
}
