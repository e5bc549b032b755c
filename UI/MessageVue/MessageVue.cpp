/*
 * Builds one message of the thread, either as a question made of stacked pieces or as a reply made
 * of a body and a footer, and decides when its actions are visible. The constructor picks the side
 * once; mettreAJour then refreshes a reply in place and refuses anything else. Hover, keyboard
 * focus, the shared revelation and the screen reader each change one state, then call voiler,
 * which reads them all through actionsVisibles. The revelation object holds a single id, so
 * revealing one message hides the actions of the one revealed before, unless another reason keeps
 * them visible.
 */
#include "UI/MessageVue/MessageVue.h"

#include "Core/Apparence/SourceImage.h"
#include "Core/Modeles/NotesCollab/CitationToken.h"
#include "Core/Session/Session.h"
#include "UI/Composants/ImagesDuMessage.h"
#include "UI/MessageVue/CorpsDeReponse.h"
#include "UI/MessageVue/PiecesDuFil.h"
#include "UI/MessageVue/PastilleJointe.h"
#include "UI/MessageVue/PiedDeReponse.h"
#include "UI/Theme.h"

#include <QtGui/QGuiApplication>
#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>

// ---- RevelationDuFil ----

void RevelationDuFil::definir(std::optional<QString> id) {
    // No signal for an unchanged id: each connected message would otherwise start a fade for
    // nothing.
    if (id == revele_)
        return;
    revele_ = std::move(id);
    emit changee();
}

// ---- MessageVue ----

bool MessageVue::blanc(const QString& texte) {
    return texte.trimmed().isEmpty();
}

MessageVue::MessageVue(Message message, ContexteDuMessage contexte, VarianteDuFil variante, Session* session,
                       RevelationDuFil* revelation, QWidget* parent)
    : QWidget(parent),
      message_(std::move(message)),
      contexte_(std::move(contexte)),
      variante_(variante),
      revelation_(revelation),
      lecteur_(QAccessible::isActive()),
      session_(session) {
    setAttribute(Qt::WA_Hover);
    if (estUneQuestion())
        construireQuestion(session);
    else
        construireReponse(session);
    // The revelation is optional; without it, basculer does nothing and the other reasons still
    // show the actions.
    if (revelation_)
        connect(revelation_, &RevelationDuFil::changee, this, [this] { voiler(fonduDeRevelation); });
    // Le focus clavier dans la rangée montre ses actions, comme le survol.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* maintenant) {
        const bool dedans = maintenant && (maintenant == this || isAncestorOf(maintenant));
        // focusChanged fires for the whole application, so only an entry into this message or an
        // exit from it starts a fade. Moving between two of its buttons changes nothing.
        if (dedans != focusDedans_) {
            focusDedans_ = dedans;
            voiler(fonduDeSurvol);
        }
    });
    // Comes after the construction, since the actions must exist, and without a duration, so the
    // first state is set at once.
    voiler();
}

void MessageVue::construireQuestion(Session* session) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    rangee_ = new RangeeDeQuestion(session, this);
    pile->addWidget(rangee_);

    if (message_.images && !message_.images->isEmpty()) {
        QList<SourceImage> sources;
        // A path starting with "data:" carries the image itself; the others are treated as remote.
        for (const ImageDeMessage& i : *message_.images)
            sources.append(i.path.startsWith(u"data:") ? SourceImage::donnees(i.path) : SourceImage::distante(i.path));
        auto* images = new ImagesDuMessage(sources, rangee_);
        if (session)
            images->utiliser(&session->api());
        rangee_->ajouter(images);
    }
    if (message_.attachments)
        for (const PieceJointeMessage& piece : *message_.attachments)
            rangee_->ajouter(new PastilleJointe(piece, contexte_.couleurProjet, rangee_));
    if (message_.recette) {
        recette_ = new CarteDeRecette(*message_.recette, variante_, rangee_->largeur(), rangee_);
        rangee_->ajouter(recette_);
    }
    // With a recipe, the bubble shows the recipe's text in place of the content. A blank text
    // gives no bubble, so bulle_ can stay null.
    const QString texte = message_.recette ? message_.recette->texte : message_.content;
    if (!blanc(texte)) {
        bulle_ = new BulleQuestion(texte, contexte_.citations, rangee_->largeur(), rangee_);
        connect(bulle_, &BulleQuestion::lienActive, this, &MessageVue::lienActive);
        rangee_->ajouter(bulle_);
    }
    if (contexte_.attente) {
        attente_ = new AttenteDeQuestion(*contexte_.attente, contexte_.attenteEnVol, contexte_.prendreMaintenant,
                                         contexte_.retirerDeLAttente, rangee_);
        // Remontée de 2 points vers la bulle.
        rangee_->ajouter(attente_, 4);
    }
    std::function<void()> reprendre;
    // The callback and the message are copied into the closure, which therefore does not depend on
    // this object's fields.
    if (contexte_.reprendre)
        reprendre = [r = contexte_.reprendre, m = message_] { r(m); };
    actionsQ_ = new ActionsDeQuestion(message_.content, std::move(reprendre), rangee_);
    rangee_->ajouter(actionsQ_);
    // The recipe card and the bubble got their column width at construction; they must be told
    // when the row changes it.
    connect(rangee_, &RangeeDeQuestion::largeurChangee, this, [this](double largeur) {
        if (recette_)
            recette_->definirColonne(largeur);
        if (bulle_)
            bulle_->definirColonne(largeur);
    });
}

void MessageVue::construireReponse(Session* session) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);

    // The frame has no parent until it is handed to the body. It stays the same from one update to
    // the next: only its contents are rebuilt.
    piedCadre_ = new QWidget;
    auto* piedPile = new QVBoxLayout(piedCadre_);
    piedPile->setContentsMargins(0, 0, 0, 0);
    piedPile->setSpacing(0);
    construirePied();
    corps_ =
        new CorpsDeReponse(contenu(message_, contexte_), variante_, session, contexte_.ouvrirSource, piedCadre_, this);
    connect(corps_, &CorpsDeReponse::lienActive, this, &MessageVue::lienActive);
    pile->addWidget(corps_);
}

ContenuDeReponse MessageVue::contenu(const Message& m, const ContexteDuMessage& contexte) {
    ContenuDeReponse c;
    c.activite = m.activity;
    // The body receives the text with its citations rendered, whereas the footer works from the
    // raw content. The waiting fields keep their defaults, so no waiting line is requested here.
    c.texte = CitationToken::render(m.content, contexte.citations);
    c.sources = m.sources.value_or(QList<SourceKb>{});
    c.fichiers = m.files;
    return c;
}

void MessageVue::construirePied() {
    // Le pied : la ligne d'actions (pour une réponse qui a un texte), puis l'avis de limite.
    auto* piedPile = static_cast<QVBoxLayout*>(piedCadre_->layout());
    // The two parts are independent: a reply with a blank text can still show its limit notice,
    // and pied_ then stays null.
    if (!blanc(message_.content)) {
        std::function<void()> ajouter;
        if (contexte_.ajouterALaNote)
            ajouter = [a = contexte_.ajouterALaNote, t = message_.content] { a(t); };
        pied_ = new PiedDeReponse(message_.content, message_.footprint, contexte_.projet, std::move(ajouter),
                                  contexte_.signalement, contexte_.signaler, variante_, session_, piedCadre_);
        piedPile->addWidget(pied_);
    }
    if (message_.avisDeLimite && AvisDeLimiteVue::montre(*message_.avisDeLimite)) {
        avis_ = new AvisDeLimiteVue(*message_.avisDeLimite, contexte_.poursuivre, piedCadre_);
        piedPile->addWidget(avis_);
    }
}

bool MessageVue::mettreAJour(const Message& m, ContexteDuMessage contexte) {
    if (estUneQuestion() || m.estDeLUtilisateur() || m.id != message_.id)
        return false;
    // Compared before message_ and contexte_ are overwritten. Callbacks cannot be compared with
    // each other, so only their presence counts.
    const bool memePied = m.content == message_.content && m.footprint == message_.footprint &&
                          m.avisDeLimite == message_.avisDeLimite && contexte.projet == contexte_.projet &&
                          contexte.signalement == contexte_.signalement &&
                          bool(contexte.ajouterALaNote) == bool(contexte_.ajouterALaNote) &&
                          bool(contexte.poursuivre) == bool(contexte_.poursuivre);
    message_ = m;
    contexte_ = std::move(contexte);
    if (!memePied) {
        // Each pointer is cleared before the deletion: construirePied does not assign a part that
        // is no longer shown, and a focus change during the deletion would reach voiler through
        // actions().
        delete std::exchange(pied_, nullptr);
        delete std::exchange(avis_, nullptr);
        construirePied();
        // The new footer knows nothing of the current visibility, so it is applied to it without a
        // fade.
        voiler();
    }
    corps_->mettreAJour(contenu(message_, contexte_));
    return true;
}

QWidget* MessageVue::actions() const {
    // A question sets actionsQ_ and a reply sets pied_, so at most one of them exists. The result
    // is null for a reply with a blank text, which voiler accepts.
    return actionsQ_ ? static_cast<QWidget*>(actionsQ_) : pied_;
}

bool MessageVue::actionsVisibles() const {
    if (survole_ || focusDedans_)
        return true;
    if (revelation_ && revelation_->revele() == message_.id)
        return true;
    return lecteur_;
}

void MessageVue::basculer() {
    if (!revelation_)
        return;
    // If this message is the revealed one, the id is cleared; otherwise it replaces whichever was
    // there.
    revelation_->definir(revelation_->revele() == message_.id ? std::nullopt
                                                               : std::optional<QString>(message_.id));
}

void MessageVue::definirLecteurDEcran(bool actif) {
    lecteur_ = actif;
    voiler();
}

void MessageVue::voiler(int duree) {
    QWidget* a = actions();
    if (!a)
        return;
    // Hors écran ou mouvement réduit : d'un coup.
    if (duree <= 0 || Theme::mouvementReduit() || !isVisible())
        Revelee::appliquer(a, actionsVisibles());
    else
        Revelee::fondre(a, actionsVisibles(), duree);
}

void MessageVue::enterEvent(QEnterEvent* e) {
    QWidget::enterEvent(e);
    survole_ = true;
    voiler(fonduDeSurvol);
}

void MessageVue::leaveEvent(QEvent* e) {
    QWidget::leaveEvent(e);
    survole_ = false;
    // Leaving does not always hide: focus, revelation or a screen reader can still keep the
    // actions visible.
    voiler(fonduDeSurvol);
}
